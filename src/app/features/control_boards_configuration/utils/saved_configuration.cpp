#include "features/control_boards_configuration/utils/saved_configuration.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

namespace {

const QString kParameters = QStringLiteral("parameters");
const QString kParametersM2 = QStringLiteral("parametersM2");
const QString kRecord = QStringLiteral("SavedConfiguration");

OrderedJsonArray toArray(const QStringList &texts)
{
    OrderedJsonArray out;
    for (const QString &t : texts)
        out.append(QJsonValue(t));
    return out;
}

std::optional<QStringList> readTexts(const JsonReader &reader, const QString &member)
{
    const std::optional<QJsonArray> array = reader.optArray(member);
    if (!array)
        return std::nullopt;
    QStringList out;
    out.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        if (!array->at(i).isString())
            reader.fail(member, QStringLiteral("element %1 is not a text").arg(i));
        out.append(array->at(i).toString());
    }
    return out;
}

} // namespace

SavedConfiguration SavedConfiguration::of(const HexConfigurationCodec &codec)
{
    return {codec.parameterTexts(), codec.parametersM2Texts()};
}

QString SavedConfiguration::toText() const
{
    OrderedJsonObject object;
    object.insert(kParameters, toArray(parameters));
    if (parametersM2)
        object.insert(kParametersM2, toArray(*parametersM2));
    else
        object.insert(kParametersM2, QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(object.toJson());
}

SavedConfiguration::Read SavedConfiguration::read(const QString &text)
{
    const JsonReader reader = JsonReader::parse(text.toUtf8(), kRecord);
    return {readTexts(reader, kParameters), readTexts(reader, kParametersM2)};
}
