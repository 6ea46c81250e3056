// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

#include <QVariant>

#include <memory>

/// One visible switch of a block as the page lists it.
struct DipSwitchRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The bit in the word (0-15); its place in `bits` of the state.
    Q_PROPERTY(int bit MEMBER bit)
    /// The number printed for it: the block's first number + bit.
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)

public:
    int bit = 0;
    int number = 0;
    QString titleKey;
    QString subtitleKey;
    bool operator==(const DipSwitchRow &) const = default;
};

/// The DIP switch page: the block's 16 bits and the write button.
struct DipSwitchesState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    /// 16 values 0/1, bit 0 first.
    Q_PROPERTY(QList<int> bits MEMBER bits)
    Q_PROPERTY(QList<int> baseline MEMBER baseline)

public:
    QList<int> bits;
    QList<int> baseline;
    bool operator==(const DipSwitchesState &) const = default;
};

/// One block of software DIP switches: the 16 bits of a word of the working
/// copy. Only the visible bits of the layout are shown and changed; the
/// others, and a layout's bits beyond the sixteenth, are kept as read.
class DipSwitchesCubit : public BoardEditorOf<DipSwitchesState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DipSwitchesState state READ state NOTIFY stateChanged)
    /// The block (route argument `dipSwitch`), set once.
    Q_PROPERTY(QVariant dipSwitch READ dipSwitchArgument WRITE setDipSwitch NOTIFY setupChanged)
    /// The visible switches (DipSwitchRow), in bit order.
    Q_PROPERTY(GadgetListModel *rows READ rows CONSTANT)

public:
    explicit DipSwitchesCubit(QObject *parent = nullptr);
    DipSwitchesCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardDipSwitch &dipSwitch,
                     QObject *parent = nullptr);

    [[nodiscard]] QVariant dipSwitchArgument() const;
    void setDipSwitch(const QVariant &dipSwitch);
    [[nodiscard]] GadgetListModel *rows() const { return m_rows; }

    /// Turns visible switch `bit` on or off.
    Q_INVOKABLE void setBit(int bit, bool on);

protected:
    void load() override;
    void apply(HexConfigurationCodec &workingCopy) override;
    void succeeded() override;

private:
    [[nodiscard]] bool isVisibleBit(int bit) const;

    std::shared_ptr<const ControlBoardDipSwitch> m_dipSwitch;
    GadgetListModel *m_rows;
    QList<int> m_written;
};
