// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// A saved configuration that cannot be written to the connected board: its
/// text is damaged (not the saved form, an item that is not two hexadecimal
/// digits), it was saved for another model, or its images are not as long as
/// the ones read from the board. Raised before the working copy is touched,
/// so neither the working copy nor the board changes.
ORV_DECLARE_CUSTOM_EXCEPTION(InvalidSavedConfigurationFailure, "failures.invalid_saved_configuration", true)

/// An editor's value cannot go into the working copy of the board's
/// parameter image: the image read from the board does not reach that
/// place, holds a byte that is not hexadecimal, or has no second-engine
/// image. Raised before anything is sent, so the board is left as it was.
ORV_DECLARE_CUSTOM_EXCEPTION(WorkingCopyFailure, "failures.working_copy", true)
