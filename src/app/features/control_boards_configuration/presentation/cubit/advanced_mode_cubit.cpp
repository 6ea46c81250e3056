// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/advanced_mode_cubit.h"

#include "kit/text_translator.h"
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

namespace {
// These are translation keys, not text: check() looks them up each time it builds a message.
const QString kIndexLabel = QStringLiteral("features.control_boards_configuration.presentation.screens.advanced_mode.form.index");
const QString kValueLabel = QStringLiteral("features.control_boards_configuration.presentation.screens.advanced_mode.form.value");
} // namespace

std::optional<DataType> AdvancedModeState::type() const
{
    if (dataType == QLatin1String("byte"))
        return DataType::byte;
    if (dataType == QLatin1String("word"))
        return DataType::word;
    // Empty or unknown text gives no type, so callers test the result before they use it.
    return std::nullopt;
}

int AdvancedModeState::indexMax() const
{
    // 64 words of two bytes take the same room as 128 bytes, hence 63 and 127. With no type chosen
    // the byte limit applies.
    return type() == DataType::word ? 63 : 127;
}

int AdvancedModeState::valueMax() const
{
    // Falls back to the byte range while no type is chosen, so the answer is then 255; for "word"
    // it is 65535.
    return int(EditorRules::widthRange(type().value_or(DataType::byte)).max);
}

AdvancedModeCubit::AdvancedModeCubit(QObject *parent)
    : BoardEditorOf(Watched::writeStatus, false, parent)
    , m_dataTypes(new MenuModel(this))
{
    // The first fill is done by hand, because the signal only reports later changes of the texts.
    translateDataTypes();
    connect(&KitText::instance(), &KitText::revisionChanged, this, &AdvancedModeCubit::translateDataTypes);
}

const QStringList &AdvancedModeCubit::dataTypeKeys()
{
    // The order matters: dataTypeIndex() returns positions in this list and chooseDataTypeAt()
    // takes them, so "word" is row 2 in both directions.
    static const QStringList keys{QStringLiteral("select"), QStringLiteral("byte"), QStringLiteral("word")};
    return keys;
}

int AdvancedModeState::dataTypeIndex() const
{
    // indexOf() gives -1 for the empty type, which is raised to 0, the "select" row.
    return std::max(0, int(AdvancedModeCubit::dataTypeKeys().indexOf(dataType)));
}

void AdvancedModeCubit::translateDataTypes()
{
    QList<MenuItem> rows;
    for (const QString &key : dataTypeKeys()) {
        rows.append(MenuItem{key, TextTranslator::current().tr(
                                      QStringLiteral("features.control_boards_configuration.presentation.screens.advanced_mode."
                                                     "dropdown.data_type.")
                                      + key)});
    }
    m_dataTypes->setItems(std::move(rows));
}

void AdvancedModeCubit::chooseDataTypeAt(int row)
{
    // Row 0 passes this range test, but chooseDataType() ignores "select", so a chosen type cannot
    // be taken back.
    if (row >= 0 && row < dataTypeKeys().size())
        chooseDataType(dataTypeKeys().at(row));
}

AdvancedModeCubit::AdvancedModeCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent)
    : AdvancedModeCubit(parent)
{
    // The workflow must be set before start(), since setBloc() refuses one afterwards.
    setBloc(bloc);
    start();
}

int AdvancedModeCubit::getParamValue(int index, DataType dataType) const
{
    // A failed read and a stored 0 look the same to the caller.
    return tryRead([&](const HexConfigurationCodec &c) { return c.readParameter(index, dataType); }).value_or(0);
}

void AdvancedModeCubit::load()
{
    // Nothing is read from the working copy yet, as no index is known; setIndex() does that later.
    update([](AdvancedModeState &s) { check(s); });
}

void AdvancedModeCubit::check(AdvancedModeState &s)
{
    // A write that succeeded leaves a blank form, not a form in error.
    if (!s.type() || s.emptiedByWrite) {
        s.indexError.clear();
        s.valueError.clear();
        s.writable = false;
        return;
    }
    const TextTranslator &tr = TextTranslator::current();
    // The limits follow the chosen type: index 100 passes as a byte and gets a message as a word.
    s.indexError = EditorRules::rangeError(s.indexText, tr.tr(kIndexLabel), s.indexMax());
    s.valueError = EditorRules::rangeError(s.valueText, tr.tr(kValueLabel), s.valueMax());
    s.writable = s.indexError.isEmpty() && s.valueError.isEmpty();
}

void AdvancedModeCubit::chooseDataType(const QString &dataType)
{
    if (state().busy || (dataType != QLatin1String("byte") && dataType != QLatin1String("word")))
        return;
    update([&](AdvancedModeState &s) {
        // Both texts are dropped because they may not fit the new type. emptiedByWrite stays as it
        // is, since choosing a type is not typing.
        s.dataType = dataType;
        s.indexText.clear();
        s.valueText.clear();
        check(s);
    });
}

QString AdvancedModeCubit::filterIndex(const QString &previous, const QString &next) const
{
    return EditorRules::filterNumberEdit(previous, next, state().indexMax());
}

QString AdvancedModeCubit::filterValue(const QString &previous, const QString &next) const
{
    return EditorRules::filterNumberEdit(previous, next, state().valueMax());
}

void AdvancedModeCubit::setIndex(const QString &text)
{
    const std::optional<DataType> type = state().type();
    if (state().busy || !type)
        return;
    update([&](AdvancedModeState &s) {
        s.indexText = text;
        s.emptiedByWrite = false;
        if (!text.isEmpty()) {
            const std::optional<qint64> index = EditorRules::wholeNumber(text);
            // A number too large for int becomes 0 instead of being cut by the cast: "3000000000"
            // shows the value at index 0, while check() still judges the typed text.
            const int at = index && *index <= std::numeric_limits<int>::max() ? int(*index) : 0;
            // This replaces a value typed earlier, so the index has to be entered before the
            // value. An emptied index leaves the value alone.
            s.valueText = QString::number(getParamValue(at, *type));
        }
        check(s);
    });
}

void AdvancedModeCubit::setValue(const QString &text)
{
    if (state().busy || !state().type())
        return;
    update([&](AdvancedModeState &s) {
        s.valueText = text;
        s.emptiedByWrite = false;
        check(s);
    });
}

void AdvancedModeCubit::apply(HexConfigurationCodec &workingCopy)
{
    const AdvancedModeState &s = state();
    // write() calls this only while canWrite is set, so check() has already passed both texts and
    // the type; the unchecked dereferences here and below depend on that.
    const int index = int(*EditorRules::wholeNumber(s.indexText));
    const int value = int(*EditorRules::wholeNumber(s.valueText));
    workingCopy.writeParameter(index, *s.type(), value);
}

void AdvancedModeCubit::succeeded()
{
    update([](AdvancedModeState &s) {
        s.indexText.clear();
        s.valueText.clear();
        // A counter rather than a flag, so that each successful write changes the state the page
        // watches.
        ++s.resets;
        // Must be set before check(), which would otherwise judge the emptied fields.
        s.emptiedByWrite = true;
        check(s);
    });
}
