// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/utils/editor_routes.h"

#include "core/utils/logging.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

namespace EditorRoutes {

QVariant blocArgument(BoardConfigurationOrchestratorBloc *bloc)
{
    // Stored as a plain QObject pointer, so the variant neither owns the workflow nor keeps it
    // alive.
    return QVariant::fromValue<QObject *>(bloc);
}

bool takeWorkflow(QPointer<BoardConfigurationOrchestratorBloc> &slot, BoardConfigurationOrchestratorBloc *bloc,
                  const char *page)
{
    // Giving the same workflow again is not an error, so it returns without a warning. A null
    // given to an empty slot ends here too, which means that true always comes with a workflow in
    // the slot.
    if (slot == bloc)
        return false;
    // The slot is a QPointer and turns null when its workflow is destroyed, so only a living
    // workflow blocks a new one.
    if (slot) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1: the workflow cannot change").arg(QLatin1String(page));
        return false;
    }
    slot = bloc;
    return true;
}

QVariantMap paramsList(const QList<ControlBoardParameter> &params, BoardConfigurationOrchestratorBloc *bloc,
                       ParameterImage image)
{
    QVariantList page;
    page.reserve(params.size());
    // entity() copies each parameter into its own shared constant object, so the page does not
    // depend on the caller's list. The order is kept, and the list model takes its row positions
    // from it.
    for (const ControlBoardParameter &param : params)
        page.append(entity(param));
    // The keys must match the property names of the receiving page, here params, bloc and
    // secondEngine of ParamsListModel. The image travels as a bool, which setSecondEngine() turns
    // back into a ParameterImage.
    return {{QStringLiteral("params"), page},
            {QStringLiteral("bloc"), blocArgument(bloc)},
            {QStringLiteral("secondEngine"), image == ParameterImage::secondEngine}};
}

QVariantMap paramEdit(const ControlBoardParameter &param, BoardConfigurationOrchestratorBloc *bloc,
                      ParameterImage image)
{
    return {{QStringLiteral("param"), entity(param)},
            {QStringLiteral("bloc"), blocArgument(bloc)},
            {QStringLiteral("secondEngine"), image == ParameterImage::secondEngine}};
}

QVariantMap outputsList(const ControlBoardOutput &output, BoardConfigurationOrchestratorBloc *bloc)
{
    return {{QStringLiteral("output"), entity(output)}, {QStringLiteral("bloc"), blocArgument(bloc)}};
}

QVariantMap outputEdit(const ControlBoardOutput &output, int outputFunctionIndex, BoardConfigurationOrchestratorBloc *bloc)
{
    // The whole output travels along with the index, which is passed on as given, without a range
    // check here.
    return {{QStringLiteral("output"), entity(output)},
            {QStringLiteral("outputFunctionIndex"), outputFunctionIndex},
            {QStringLiteral("bloc"), blocArgument(bloc)}};
}

QVariantMap dipSwitches(const ControlBoardDipSwitch &dipSwitch, BoardConfigurationOrchestratorBloc *bloc)
{
    return {{QStringLiteral("dipSwitch"), entity(dipSwitch)}, {QStringLiteral("bloc"), blocArgument(bloc)}};
}

QVariantMap blocOnly(BoardConfigurationOrchestratorBloc *bloc)
{
    return {{QStringLiteral("bloc"), blocArgument(bloc)}};
}

} // namespace EditorRoutes
