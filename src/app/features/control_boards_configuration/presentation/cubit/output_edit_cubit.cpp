// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/output_edit_cubit.h"

#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

// Edits one of the four values packed in an output's word. load() needs the output and a valid
// function index; it fills the choices and keeps all the word's values in m_nibbles. select()
// accepts a value only from those choices and compares it with the baseline to enable writing.
// apply() then rebuilds the whole word around the selected value, and succeeded() makes the
// written value the baseline.
OutputEditCubit::OutputEditCubit(QObject *parent)
    : BoardEditorOf(Watched::writeStatus, true, parent)
    , m_choices(GadgetListModel::of<OutputChoice>(this))
{
}

OutputEditCubit::OutputEditCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardOutput &output,
                                 int outputFunctionIndex, QObject *parent)
    : OutputEditCubit(parent)
{
    setUp(bloc, [&] {
        setOutput(EditorRoutes::entity(output));
        setOutputFunctionIndex(outputFunctionIndex);
    });
}

QVariant OutputEditCubit::outputArgument() const
{
    return entityArgument(m_output);
}

void OutputEditCubit::setOutput(const QVariant &output)
{
    takeEntity(m_output, output);
}

void OutputEditCubit::setOutputFunctionIndex(int index)
{
    // Fixed once started, because load() has chosen the title, choices and baseline by this index.
    // An unchanged index emits no signal.
    if (isStarted() || index == m_functionIndex)
        return;
    m_functionIndex = index;
    Q_EMIT setupChanged();
}

void OutputEditCubit::load()
{
    // The word holds four functions; a layout's further ones have no place.
    const bool known = m_output && m_functionIndex >= 0 && m_functionIndex < EditorRules::kOutputFunctions
        && m_functionIndex < m_output->functions().size();
    if (!known) {
        update([](OutputEditState &s) { s.readable = false; });
        return;
    }
    const ControlBoardOutputFunction &function = m_output->functions().at(m_functionIndex);
    QList<OutputChoice> offered;
    for (const ControlBoardOutputFunctionValue &v : function.values()) {
        // A value such as 16 needs five bits and is not offered, so select() cannot pick it
        // either.
        if (EditorRules::fitsOutput(v.value()))
            offered.append({v.value(), v.text().shortText(), v.text().longText()});
    }
    m_choices->setItems(offered);
    const std::optional<QList<int>> nibbles =
        tryRead([&](const HexConfigurationCodec &c) { return c.readOutput(m_output->accessIndex()); });
    // Kept for apply(), which needs the other functions' values to write the word.
    if (nibbles)
        m_nibbles = *nibbles;
    update([&](OutputEditState &s) {
        s.titleKey = function.text().shortText();
        s.subtitleKey = function.text().longText();
        s.readable = nibbles.has_value();
        // A value that was read is taken as it is, listed or not, so the baseline may match no
        // choice; a failed read gives -1.
        s.selected = s.baseline = nibbles ? nibbles->at(m_functionIndex) : -1;
    });
}

void OutputEditCubit::select(int value)
{
    if (!state().readable || state().busy)
        return;
    const QVariantList &rows = m_choices->rows();
    // Checked against the rows, not the layout's values, so a value dropped in load() is refused
    // here too.
    const bool offered = std::any_of(rows.cbegin(), rows.cend(), [&](const QVariant &row) { return row.value<OutputChoice>().value == value; });
    if (!offered)
        return;
    update([&](OutputEditState &s) {
        s.selected = value;
        // Choosing the baseline value again takes the change back and disables writing.
        s.changed = s.selected != s.baseline;
        s.writable = s.changed;
    });
}

void OutputEditCubit::apply(HexConfigurationCodec &workingCopy)
{
    QList<int> nibbles = m_nibbles;
    // Replaces this function's entry alone: 1, 2, 3, 4 with index 2 and selection 9 becomes 1, 2,
    // 9, 4. m_nibbles itself stays as loaded.
    nibbles[m_functionIndex] = state().selected;
    workingCopy.writeOutput(m_output->accessIndex(), nibbles);
    m_written = state().selected;
}

void OutputEditCubit::succeeded()
{
    update([&](OutputEditState &s) {
        // m_written is the value apply() put into the word; a selection that differs from it stays
        // writable.
        s.baseline = m_written;
        s.changed = s.selected != s.baseline;
        s.writable = s.changed;
    });
}
