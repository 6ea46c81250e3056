// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

/// One input of the board as the diagnostics list it.
struct DiagnosticsInputRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The input's name (a translation key or a text; its number when the layout names none).
    Q_PROPERTY(QString labelKey MEMBER labelKey)
    Q_PROPERTY(int value MEMBER value)
    /// The dot's colour (#AARRGGBB): at rest, active, or of an unknown kind.
    Q_PROPERTY(QString color MEMBER color)

public:
    QString labelKey;
    int value = 0;
    QString color;
    bool operator==(const DiagnosticsInputRow &) const = default;
};

/// One physical DIP switch of the board.
struct DiagnosticsDipSwitchRow {
    Q_GADGET
    QML_ANONYMOUS
    /// Counted from 1.
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(bool switchedOn MEMBER switchedOn)
    /// "3 (1)": the number and the value.
    Q_PROPERTY(QString caption MEMBER caption)

public:
    int number = 0;
    bool switchedOn = false;
    QString caption;
    bool operator==(const DiagnosticsDipSwitchRow &) const = default;
};

/// One trimmer of the board.
struct DiagnosticsTrimmerRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString labelKey MEMBER labelKey)
    Q_PROPERTY(int value MEMBER value)

public:
    QString labelKey;
    int value = 0;
    bool operator==(const DiagnosticsTrimmerRow &) const = default;
};

/// What the diagnostics page shows of the board's last decoded status block.
struct DiagnosticsState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    /// The manoeuvre counter with its digits grouped by full stops ("1.234.567").
    Q_PROPERTY(QString maneuverCount MEMBER maneuverCount)
    /// The sub-model's name, "-" when the model names none at that index.
    Q_PROPERTY(QString subModel MEMBER subModel)
    Q_PROPERTY(QString boardId MEMBER boardId)
    Q_PROPERTY(QString firmwareVersion MEMBER firmwareVersion)
    /// Translation keys of the active flags ("diagnostics.warnings.7", ...),
    /// in bit order; an empty list shows "N/A".
    Q_PROPERTY(QStringList warningKeys MEMBER warningKeys)
    Q_PROPERTY(QStringList error1Keys MEMBER error1Keys)
    Q_PROPERTY(QStringList error2Keys MEMBER error2Keys)
    /// The same flags as the page shows them: translated, one per line,
    /// "N/A" without any.
    Q_PROPERTY(QString warningsText MEMBER warningsText)
    Q_PROPERTY(QString errors1Text MEMBER errors1Text)
    Q_PROPERTY(QString errors2Text MEMBER errors2Text)
    /// The model describes inputs, DIP switches and trimmers.
    Q_PROPERTY(bool hasLayout MEMBER hasLayout)

public:
    QString maneuverCount;
    QString subModel;
    QString boardId;
    QString firmwareVersion;
    QStringList warningKeys;
    QStringList error1Keys;
    QStringList error2Keys;
    QString warningsText;
    QString errors1Text;
    QString errors2Text;
    bool hasLayout = false;
    bool operator==(const DiagnosticsState &) const = default;
};

/// The diagnostics page: shows the workflow's last decoded status block and
/// reads it again on request (the reload button), reporting a successful
/// reload of its own once (reloaded()). Busy while the workflow's read runs.
/// Sections show what both the layout and the block hold: a layout that asks
/// for more inputs, switches or trimmers than the block or its names give
/// shows those it has (inputs and trimmers without a name show their number).
class DiagnosticsCubit : public BoardEditorOf<DiagnosticsState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiagnosticsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(GadgetListModel *inputs READ inputs CONSTANT)
    Q_PROPERTY(GadgetListModel *dipSwitches READ dipSwitches CONSTANT)
    Q_PROPERTY(GadgetListModel *trimmers READ trimmers CONSTANT)

public:
    explicit DiagnosticsCubit(QObject *parent = nullptr);
    explicit DiagnosticsCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent = nullptr);

    [[nodiscard]] GadgetListModel *inputs() const { return m_inputs; }
    [[nodiscard]] GadgetListModel *dipSwitches() const { return m_dipSwitches; }
    [[nodiscard]] GadgetListModel *trimmers() const { return m_trimmers; }

    /// The reload button: reads the status block again (nothing while busy).
    Q_INVOKABLE bool reload() { return write(); }

Q_SIGNALS:
    /// A reload asked from this page ended with success (the page toasts it).
    void reloaded();

protected:
    void load() override;
    void apply(HexConfigurationCodec &) override {}
    bool send(BoardConfigurationOrchestratorBloc &bloc) override;
    void succeeded() override;

private:
    void show();

    GadgetListModel *m_inputs;
    GadgetListModel *m_dipSwitches;
    GadgetListModel *m_trimmers;
    std::optional<ControlBoardInfo> m_shownInfo;
    std::shared_ptr<const ControlBoardModel> m_shownModel;
};
