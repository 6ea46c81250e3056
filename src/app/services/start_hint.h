// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

/// What the next start needs to choose its first page without the keychain:
/// whether a sign-in is kept in the keychain, and whether the welcome screen
/// has been passed. Both are plain facts kept in the preferences file (never a
/// secret) beside the keychain's own entries, written whenever those change,
/// so that the window is made and drawn before the keychain is asked; the
/// keychain's answer, once it comes, has the last word.
namespace StartHint {

/// True while the keychain holds a sign-in that outlives this run.
[[nodiscard]] bool signInKept();
void setSignInKept(bool kept);

/// Whether the welcome screen was passed; none where no start has said yet.
[[nodiscard]] std::optional<bool> welcomePassed();
void setWelcomePassed(bool passed);

} // namespace StartHint
