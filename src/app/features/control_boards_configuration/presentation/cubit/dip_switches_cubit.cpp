// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/dip_switches_cubit.h"

#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

// Edits one block of switches as a list of 0/1 values. load() reads the word into both bits and
// baseline, setBit() changes bits, and the difference between the two decides whether there is
// anything to write. apply() puts the whole list into the working copy and remembers it in
// m_written, which succeeded() turns into the new baseline. The block has to be set before load()
// runs, or the page is marked unreadable.
DipSwitchesCubit::DipSwitchesCubit(QObject *parent)
    : BoardEditorOf(Watched::writeStatus, true, parent)
    , m_rows(GadgetListModel::of<DipSwitchRow>(this))
{
}

DipSwitchesCubit::DipSwitchesCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardDipSwitch &dipSwitch,
                                   QObject *parent)
    : DipSwitchesCubit(parent)
{
    setUp(bloc, [&] { setDipSwitch(EditorRoutes::entity(dipSwitch)); });
}

QVariant DipSwitchesCubit::dipSwitchArgument() const
{
    return entityArgument(m_dipSwitch);
}

void DipSwitchesCubit::setDipSwitch(const QVariant &dipSwitch)
{
    takeEntity(m_dipSwitch, dipSwitch);
}

bool DipSwitchesCubit::isVisibleBit(int bit) const
{
    // The tests run left to right: the null and range checks must precede at(), since setBit()
    // passes on whatever index the page gives.
    return m_dipSwitch && bit >= 0 && bit < EditorRules::kDipSwitchBits && bit < m_dipSwitch->bits().size()
        && m_dipSwitch->bits().at(bit).visible();
}

void DipSwitchesCubit::load()
{
    if (!m_dipSwitch) {
        update([](DipSwitchesState &s) { s.readable = false; });
        return;
    }
    QList<DipSwitchRow> rows;
    for (int bit = 0; bit < EditorRules::kDipSwitchBits && bit < m_dipSwitch->bits().size(); ++bit) {
        const ControlBoardDipSwitchBit &b = m_dipSwitch->bits().at(bit);
        // Hidden bits leave gaps, so a row's position is not its bit: with bits 0 and 2 visible,
        // the second row carries bit 2 and, for a first number of 17, shows 19.
        if (b.visible())
            rows.append({bit, m_dipSwitch->mainDipSwitchNumber() + bit, b.text().shortText(), b.text().longText()});
    }
    m_rows->setItems(rows);
    const std::optional<QList<int>> bits =
        tryRead([&](const HexConfigurationCodec &c) { return c.readDipSwitches(m_dipSwitch->accessIndex()); });
    update([&](DipSwitchesState &s) {
        s.readable = bits.has_value();
        // After a failed read the zeros are mere placeholders; readable is false then, and
        // setBit() refuses to edit them.
        s.bits = s.baseline = bits.value_or(QList<int>(EditorRules::kDipSwitchBits, 0));
    });
}

void DipSwitchesCubit::setBit(int bit, bool on)
{
    if (!state().readable || state().busy || !isVisibleBit(bit))
        return;
    update([&](DipSwitchesState &s) {
        s.bits[bit] = on ? 1 : 0;
        // Compared with the baseline rather than just set, so turning a switch on and off again
        // leaves nothing to write.
        s.changed = s.bits != s.baseline;
        s.writable = s.changed;
    });
}

void DipSwitchesCubit::apply(HexConfigurationCodec &workingCopy)
{
    // The full list goes back, hidden bits included as they were read; writing the visible ones
    // alone would lose the others.
    workingCopy.writeDipSwitches(m_dipSwitch->accessIndex(), state().bits);
    m_written = state().bits;
}

void DipSwitchesCubit::succeeded()
{
    update([&](DipSwitchesState &s) {
        // The baseline becomes what apply() wrote, and the flags are compared afresh, so bits that
        // differ from it still count as unwritten.
        s.baseline = m_written;
        s.changed = s.bits != s.baseline;
        s.writable = s.changed;
    });
}
