// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/control_board_model.h"

#include <QList>
#include <QString>

#include <optional>

/// The rules of the configuration editors that a test should check without a
/// screen: which numbers a field accepts and with which message it refuses
/// the rest, which output values can be offered, how the diagnostics show a
/// count and an input. Messages come back translated (TextTranslator).
namespace EditorRules {

/// Whole numbers an editor accepts, both ends included.
struct Range {
    qint64 min = 0;
    qint64 max = 0;
    [[nodiscard]] bool contains(qint64 value) const { return value >= min && value <= max; }
    bool operator==(const Range &) const = default;
};

/// What a value of `width` can hold: 0-255 for a byte, 0-65535 for a word.
Range widthRange(DataType width);
/// The range a parameter accepts: the model's min..max cut to what its width
/// holds (a model that asks for more than the width holds cannot have it).
Range parameterRange(const ControlBoardParameterData &data);

/// The whole number a field's text stands for: decimal digits only, blanks
/// around them ignored ("007" is 7). Nothing for an empty text, a sign, a
/// decimal point, an exponent or any other character. A number too large
/// for 64 bits comes back as the largest value, so range checks refuse it.
std::optional<qint64> wholeNumber(const QString &text);

/// The message under a parameter's field, "" when the text passes. Checked in
/// order: required ("miscellaneous.validations.required", field = `label`),
/// a whole number ("miscellaneous.validations.numeric"), the minimum
/// ("miscellaneous.validations.min", value), the maximum
/// ("miscellaneous.validations.max", value).
QString parameterError(const QString &text, const QString &label, const Range &range);

/// The text filter of a number field of the advanced mode: non-digits are
/// dropped from `next`; then, when `previous` and the result are both whole
/// numbers and the result lies above `max`, the edit is refused and
/// `previous` stays. Pasting into an empty field is let through (the field's
/// check then reports a value out of range).
QString filterNumberEdit(const QString &previous, const QString &next, qint64 max);
/// The message under a number field of the advanced mode, "" when it passes:
/// required ("miscellaneous.validations.required", field = `label`), then
/// 0..max ("miscellaneous.validations.invalid_range", field, min, max).
QString rangeError(const QString &text, const QString &label, qint64 max);

/// The board password: exactly six ASCII letters or digits. The message,
/// "" when it passes: required ("miscellaneous.validations.required" with the
/// fixed field name "Password"), length ("validations.equal_length", value 6),
/// letters and digits ("miscellaneous.validations.alphanumeric").
QString boardPasswordError(const QString &password);
inline constexpr int kBoardPasswordLength = 6;

/// An output keeps each function in four bits: a value outside 0-15 cannot
/// be stored and is not offered.
inline constexpr int kOutputFunctions = 4;
bool fitsOutput(int value);
/// A block of software DIP switches is one 16-bit word.
inline constexpr int kDipSwitchBits = 16;

/// A count with its digits grouped by three with full stops ("1.234.567"),
/// whatever the language: the board's counter reads the same for everyone.
QString groupedCount(qint64 value);

/// The colour of an input's dot on the diagnostics screen (#AARRGGBB): light
/// grey when the input is in its rest state (value equals type), else green
/// for an input of type 1, red for type 0, grey for any other type.
QString inputDotColor(int value, int type);

} // namespace EditorRules
