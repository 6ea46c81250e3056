#pragma once

#include "core/exceptions/custom_exception.h"

/// An editor's value cannot go into the working copy of the board's
/// parameter image: the image read from the board does not reach that
/// place, holds a byte that is not hexadecimal, or has no second-engine
/// image. Raised before anything is sent, so the board is left as it was.
ORV_DECLARE_CUSTOM_EXCEPTION(WorkingCopyFailure, "failures.working_copy", true)
