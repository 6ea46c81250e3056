// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/editor_rules.h"

#include "kit/text_translator.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace EditorRules {

namespace {
// Checks what the user types into the configuration editors' number and password fields, and
// formats counts and input colours for the diagnostics. The number checks share one parser: each
// turns text into a number through wholeNumber and then compares it with a limit. The error
// functions test for empty text first and return at the first fault, so a field shows one message,
// and an empty string means it passed. These functions keep no state of their own, so callers may
// use them in any order.
QString translated(const QString &key, const QVariantMap &args = {})
{
    return TextTranslator::current().tr(key, args);
}

bool allDigits(const QString &text)
{
    // Compares with '0' to '9' because QChar::isDigit would also take digits of other scripts.
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

Range widthRange(DataType width)
{
    return width == DataType::byte ? Range{0, 0xFF} : Range{0, 0xFFFF};
}

Range parameterRange(const ControlBoardParameterData &data)
{
    const Range width = widthRange(data.type());
    // Both ends are clamped, so the result stays inside the width: a byte parameter with 10 to
    // 1000 in the model accepts 10 to 255.
    return {std::clamp<qint64>(data.min(), width.min, width.max), std::clamp<qint64>(data.max(), width.min, width.max)};
}

std::optional<qint64> wholeNumber(const QString &text)
{
    const QString digits = text.trimmed();
    if (!allDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Only digits get this far, so a failed conversion can only mean overflow.
    return ok ? value : std::numeric_limits<qint64>::max();
}

QString parameterError(const QString &text, const QString &label, const Range &range)
{
    if (text.trimmed().isEmpty())
        return translated(QStringLiteral("miscellaneous.validations.required"), {{QStringLiteral("field"), label}});
    const std::optional<qint64> value = wholeNumber(text);
    // Blank text was handled above, so no value here means a stray character: "-5" gets the
    // numeric message, not the minimum one.
    if (!value)
        return translated(QStringLiteral("miscellaneous.validations.numeric"));
    if (*value < range.min)
        return translated(QStringLiteral("miscellaneous.validations.min"), {{QStringLiteral("value"), QString::number(range.min)}});
    if (*value > range.max)
        return translated(QStringLiteral("miscellaneous.validations.max"), {{QStringLiteral("value"), QString::number(range.max)}});
    return {};
}

QString filterNumberEdit(const QString &previous, const QString &next, qint64 max)
{
    QString digits;
    for (const QChar c : next) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    const std::optional<qint64> before = wholeNumber(previous);
    const std::optional<qint64> after = wholeNumber(digits);
    // With max 255, changing "25" to "256" gives back "25". Clearing the field still works,
    // because an empty result has no number to compare.
    if (before && after && *after > max)
        return previous;
    return digits;
}

QString rangeError(const QString &text, const QString &label, qint64 max)
{
    if (text.trimmed().isEmpty())
        return translated(QStringLiteral("miscellaneous.validations.required"), {{QStringLiteral("field"), label}});
    const std::optional<qint64> value = wholeNumber(text);
    // No lower test is needed: wholeNumber refuses a sign, so a value it returns is at least 0.
    if (!value || *value > max)
        return translated(QStringLiteral("miscellaneous.validations.invalid_range"),
                          {{QStringLiteral("field"), label},
                           {QStringLiteral("min"), QStringLiteral("0")},
                           {QStringLiteral("max"), QString::number(max)}});
    return {};
}

QString boardPasswordError(const QString &password)
{
    if (password.trimmed().isEmpty())
        return translated(QStringLiteral("miscellaneous.validations.required"), {{QStringLiteral("field"), QStringLiteral("Password")}});
    // The length is that of the untrimmed text, so blanks count: " abc12" passes here and is
    // refused by the pattern below.
    if (password.size() != kBoardPasswordLength)
        return translated(QStringLiteral("validations.equal_length"),
                          {{QStringLiteral("value"), QString::number(kBoardPasswordLength)}});
    // Anchored so that the whole text must match; otherwise "ab-123" would pass on its "ab" alone.
    static const QRegularExpression alphanumeric(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9]+")));
    if (!alphanumeric.match(password).hasMatch())
        return translated(QStringLiteral("miscellaneous.validations.alphanumeric"));
    return {};
}

bool fitsOutput(int value)
{
    return value >= 0 && value <= 0xF;
}

QString groupedCount(qint64 value)
{
    const QChar separator = u'.';
    const bool negative = value < 0;
    // Through the unsigned magnitude: the smallest 64-bit value has no positive twin.
    const QString digits = QString::number(negative ? 0 - quint64(value) : quint64(value));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in when the digits still to come are a multiple of three: 1234567 gets
        // one at i = 1 (6 left) and at i = 4 (3 left). Without i > 0, 123456 would start with a
        // full stop.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(separator);
        out.append(digits.at(i));
    }
    // The sign is added after grouping so that it does not count as a digit: -123456 becomes
    // "-123.456".
    return negative ? QLatin1Char('-') + out : out;
}

QString inputDotColor(int value, int type)
{
    // Tested before the type colours, so an input of type 1 is grey at value 1 and green at value
    // 0.
    if (value == type)
        return QStringLiteral("#FFE0E4E8"); // at rest
    if (type == 1)
        return QStringLiteral("#FF00CC00");
    if (type == 0)
        return QStringLiteral("#FFF44336");
    return QStringLiteral("#FF9E9E9E");
}

} // namespace EditorRules
