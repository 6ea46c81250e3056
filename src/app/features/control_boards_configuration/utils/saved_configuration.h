// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class HexConfigurationCodec;

/// The form in which a board configuration is kept inside a saved entry
/// (ControlBoardEntry::configuration) and read back by the load screen:
/// {"parameters":["0a",...],"parametersM2":[...] or null}, compact, the two
/// members in this order, one two-digit lower-case text per byte.
struct SavedConfiguration {
    QStringList parameters;
    std::optional<QStringList> parametersM2;

    /// The working copy's images as they are now.
    static SavedConfiguration of(const HexConfigurationCodec &codec);

    /// The saved text.
    [[nodiscard]] QString toText() const;

    /// What a saved text holds: each member present and not null, as a list
    /// of texts (a missing or null member stays absent, and loading it keeps
    /// that image of the working copy). Throws JsonFormatError for a text
    /// that is no such object or a member of another type.
    struct Read {
        std::optional<QStringList> parameters;
        std::optional<QStringList> parametersM2;
    };
    static Read read(const QString &text);

    /// Whether `saved` may replace the images of the working copy of a
    /// board whose images were read into `codec`: the main image is there
    /// and every item of both is exactly two hexadecimal digits; the main
    /// image is as long as the working copy's, and a second image is as long
    /// as the working copy's second image (a board without one takes none).
    /// Throws InvalidSavedConfigurationFailure naming the mismatch.
    static void checkFits(const Read &saved, const HexConfigurationCodec &codec);
};
