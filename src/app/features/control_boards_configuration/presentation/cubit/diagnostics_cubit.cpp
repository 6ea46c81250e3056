// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/diagnostics_cubit.h"

#include "core/localization/translator.h"
#include "kit/text_translator.h"
#include "features/control_boards_configuration/utils/editor_rules.h"

namespace {
// Turns the workflow's decoded status block and the board model's layout into three row lists and
// a state for the page. load() subscribes to workflow and language changes and runs the first
// show(). Each show() rebuilds rows and texts from the bloc's current state and remembers the
// block and model it used, so that other workflow changes can be skipped. A reload goes through
// send(), which asks the workflow for a new read; the values come back through the bloc's state
// change, not through succeeded().
template <typename Flag>
QStringList flagKeys(const QString &prefix, const QList<Flag> &flags)
{
    QStringList keys;
    for (const Flag flag : flags)
        keys << prefix + QString::number(int(flag));
    return keys;
}

/// The active flags one per line, translated; "N/A" (translated) without any.
QString flagLines(const QStringList &keys)
{
    if (keys.isEmpty())
        return TextTranslator::current().tr(
            QStringLiteral("features.control_boards_configuration.presentation.screens.diagnostics.text.not_available"));
    QStringList lines;
    for (const QString &key : keys)
        lines << TextTranslator::current().tr(key);
    return lines.join(QLatin1Char('\n'));
}

/// The short name of entry `i`, or the number of the entry when the layout names none.
QString labelAt(const QList<ParamsText> &names, qsizetype i)
{
    // A list of names that is too short counts as an empty name: with two names, i = 2 gives "3".
    const QString name = i < names.size() ? names.at(i).shortText() : QString();
    return name.isEmpty() ? QString::number(i + 1) : name;
}
} // namespace

DiagnosticsCubit::DiagnosticsCubit(QObject *parent)
    : BoardEditorOf(Watched::readStatus, false, parent)
    , m_inputs(GadgetListModel::of<DiagnosticsInputRow>(this))
    , m_dipSwitches(GadgetListModel::of<DiagnosticsDipSwitchRow>(this))
    , m_trimmers(GadgetListModel::of<DiagnosticsTrimmerRow>(this))
{
}

DiagnosticsCubit::DiagnosticsCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent)
    : DiagnosticsCubit(parent)
{
    setBloc(bloc);
    start();
}

void DiagnosticsCubit::load()
{
    // The block and the model come from the workflow; follow every change.
    connect(bloc(), &StateMachineBase::stateChanged, this, [this] {
        const auto &s = bloc()->state();
        // Without this test every workflow state change would rebuild the lists. The model is
        // compared by pointer, so a new object with equal content still counts as a change.
        if (s.boardInfo != m_shownInfo || s.boardModel != m_shownModel)
            show();
    });
    // The flags' texts follow a language switch.
    connect(&KitText::instance(), &KitText::revisionChanged, this, &DiagnosticsCubit::show);
    // The connections report later changes only; what the bloc already holds must be shown here.
    show();
    update([](DiagnosticsState &s) { s.writable = true; });
}

void DiagnosticsCubit::show()
{
    const auto &board = bloc()->state();
    m_shownInfo = board.boardInfo;
    m_shownModel = board.boardModel;
    const ControlBoardInfo info = board.boardInfo.value_or(ControlBoardInfo());
    const std::optional<ControlBoardDiagnostics> layout =
        board.boardModel ? board.boardModel->settings().diagnostics() : std::nullopt;

    QList<DiagnosticsInputRow> inputs;
    QList<DiagnosticsDipSwitchRow> dipSwitches;
    QList<DiagnosticsTrimmerRow> trimmers;
    if (layout) {
        const QList<int> &types = layout->inputs().types();
        // Bounded by both lists, because at() needs a valid index: three types with two values in
        // the block give two rows.
        for (qsizetype i = 0; i < types.size() && i < info.inputs.size(); ++i) {
            const int value = info.inputs.at(i);
            inputs.append({labelAt(layout->inputs().translations(), i), value, EditorRules::inputDotColor(value, types.at(i))});
        }
        // The layout's number is capped at kDipSwitchBits here, and the loop also ends where the
        // block's values end.
        const int switches = std::min(layout->dipSwitches().dipSwitchesNumber(), EditorRules::kDipSwitchBits);
        for (int i = 0; i < switches && i < info.dipSwitches.size(); ++i) {
            const int value = info.dipSwitches.at(i);
            // Only 1 counts as on, while the caption keeps the raw value: i = 2 with value 0 gives
            // number 3, off, "3 (0)".
            dipSwitches.append({i + 1, value == 1, QStringLiteral("%1 (%2)").arg(i + 1).arg(value)});
        }
        for (int i = 0; i < layout->trimmers().trimmersNumber() && i < info.trimmers.size(); ++i)
            trimmers.append({labelAt(layout->trimmers().translations(), i), info.trimmers.at(i)});
    }
    // Set even when empty, so that a model without a layout clears the rows of the one shown
    // before.
    m_inputs->setItems(inputs);
    m_dipSwitches->setItems(dipSwitches);
    m_trimmers->setItems(trimmers);

    const QString subModel = board.subModelName();
    update([&](DiagnosticsState &s) {
        s.maneuverCount = EditorRules::groupedCount(info.maneuverCount);
        s.subModel = subModel.isEmpty() ? QStringLiteral("-") : subModel;
        s.boardId = info.boardId;
        s.firmwareVersion = info.firmwareVersion;
        s.warningKeys = flagKeys(QStringLiteral("diagnostics.warnings."), info.warnings);
        s.error1Keys = flagKeys(QStringLiteral("diagnostics.errors1."), info.error1);
        s.error2Keys = flagKeys(QStringLiteral("diagnostics.errors2."), info.error2);
        // Built from the keys set just above, so these lines must follow them. The translation
        // happens now, which is why a language switch has to run show() again.
        s.warningsText = flagLines(s.warningKeys);
        s.errors1Text = flagLines(s.error1Keys);
        s.errors2Text = flagLines(s.error2Keys);
        // Differs from readable: a model without a diagnostics description can be reloaded but has
        // no rows.
        s.hasLayout = layout.has_value();
        s.readable = board.boardModel != nullptr; // a reload needs the layout
    });
}

bool DiagnosticsCubit::send(BoardConfigurationOrchestratorBloc &bloc)
{
    bloc.requestDiagnostics();
    // Asked after the request, so that the answer covers the request just made.
    return bloc.isHandling<DiagnosticsRequested>();
}

void DiagnosticsCubit::succeeded()
{
    // A block equal to the last one changes no rows, so this signal is how the page learns that
    // such a reload succeeded.
    Q_EMIT reloaded();
}
