// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/start_hint.h"

#include "core/storage/preferences.h"

namespace {
const QString kSignInKept = QStringLiteral("startup/signInKept");
const QString kWelcomePassed = QStringLiteral("startup/welcomePassed");

void write(const QString &key, bool value)
{
    const auto preferences = Preferences::open();
    // Written only when it changes: most starts write nothing.
    if (!preferences->contains(key) || preferences->value(key).toBool() != value)
        preferences->setValue(key, value);
}
} // namespace

namespace StartHint {

bool signInKept()
{
    return Preferences::open()->value(kSignInKept, false).toBool();
}

void setSignInKept(bool kept)
{
    write(kSignInKept, kept);
}

std::optional<bool> welcomePassed()
{
    const QVariant value = Preferences::open()->value(kWelcomePassed);
    // No default is passed to value above, so a missing key yields an invalid QVariant, which
    // keeps "never written" apart from a stored false.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void setWelcomePassed(bool passed)
{
    write(kWelcomePassed, passed);
}

} // namespace StartHint
