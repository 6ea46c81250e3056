// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/saved_configuration.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "features/control_boards_configuration/exceptions/board_configuration_failures.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

#include <QRegularExpression>

namespace {

// Turns a board's parameter images into JSON text and back, and decides whether a saved text suits
// the board at hand. Saving goes through of and then toText; loading goes through read and then
// checkFits. read looks only at the shape of the JSON, leaving digits and lengths to checkFits, so
// its result should pass checkFits before it is loaded into the codec, which does not compare
// lengths itself. The codec is only read here, never changed.
const QString kParameters = QStringLiteral("parameters");
const QString kParametersM2 = QStringLiteral("parametersM2");
const QString kRecord = QStringLiteral("SavedConfiguration");

// An absent member and an empty array stay distinct: the first gives no list, the second an empty
// one, which checkFits refuses as a main image because of its length.
std::optional<QStringList> readTexts(const JsonReader &reader, const QString &member)
{
    const std::optional<QJsonArray> array = reader.optArray(member);
    if (!array)
        return std::nullopt;
    QStringList out;
    out.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        // QJsonValue::toString gives an empty string for other types, so without this test a
        // number such as 10 would lose its value unnoticed.
        if (!array->at(i).isString())
            reader.fail(member, QStringLiteral("element %1 is not a text").arg(i));
        out.append(array->at(i).toString());
    }
    return out;
}

/// Refuses an image with an item that is not two hexadecimal digits, or of
/// another length than the board's.
void checkImage(const QStringList &saved, qsizetype boardLength, const QString &what)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    for (qsizetype i = 0; i < saved.size(); ++i) {
        if (!twoDigits.match(saved.at(i)).hasMatch())
            throw InvalidSavedConfigurationFailure(QStringLiteral("Item %1 of the %2 is not a byte").arg(i).arg(what));
    }
    // Comes after the item loop, so an image with both a bad item and a wrong length is reported
    // for the item.
    if (saved.size() != boardLength)
        throw InvalidSavedConfigurationFailure(QStringLiteral("The %1 has %2 bytes; the board's has %3")
                                                   .arg(what)
                                                   .arg(saved.size())
                                                   .arg(boardLength));
}

} // namespace

SavedConfiguration SavedConfiguration::of(const HexConfigurationCodec &codec)
{
    // The texts are held by value, so later writes to the codec do not change what is being saved.
    return {codec.parameterTexts(), codec.parametersM2Texts()};
}

QString SavedConfiguration::toText() const
{
    OrderedJsonObject object;
    object.insert(kParameters, OrderedJsonArray::ofStrings(parameters));
    // A missing second image is written as null, not left out, so the text has both members either
    // way; read treats null as absent.
    if (parametersM2)
        object.insert(kParametersM2, OrderedJsonArray::ofStrings(*parametersM2));
    else
        object.insert(kParametersM2, QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(object.toJson());
}

SavedConfiguration::Read SavedConfiguration::read(const QString &text)
{
    const JsonReader reader = JsonReader::parse(text.toUtf8(), kRecord);
    return {readTexts(reader, kParameters), readTexts(reader, kParametersM2)};
}

void SavedConfiguration::checkFits(const Read &saved, const HexConfigurationCodec &codec)
{
    if (!saved.parameters)
        throw InvalidSavedConfigurationFailure(QStringLiteral("The saved configuration holds no parameter image"));
    // Tested before the lengths are compared, since an empty saved image would otherwise match an
    // unread board, 0 bytes against 0.
    if (codec.parameterTexts().isEmpty())
        throw InvalidSavedConfigurationFailure(QStringLiteral("No parameter image was read from the board"));
    checkImage(*saved.parameters, codec.parameterTexts().size(), QStringLiteral("parameter image"));
    // A saved text without a second image also fits a board that has one. When there is one, the
    // codec's must be known to exist before its size is taken below.
    if (saved.parametersM2) {
        if (!codec.parametersM2Texts())
            throw InvalidSavedConfigurationFailure(QStringLiteral("The board has no second engine for the saved second image"));
        checkImage(*saved.parametersM2, codec.parametersM2Texts()->size(), QStringLiteral("second engine's image"));
    }
}
