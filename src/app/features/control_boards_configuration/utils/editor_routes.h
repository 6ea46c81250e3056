// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "models/entities/control_board_model.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class BoardConfigurationOrchestratorBloc;

/// The arguments of the configuration editors' routes as the summary and the
/// list screens hand them to the router. Layout entities travel inside the
/// QVariants as std::shared_ptr<const T> (T a ControlBoardParameter,
/// ControlBoardOutput or ControlBoardDipSwitch; a plain T is taken too), a
/// page of parameters as a QVariantList of them, the workflow's machine as
/// its QObject pointer.
namespace EditorRoutes {

template <typename T>
QVariant entity(const T &value)
{
    return QVariant::fromValue(std::make_shared<const T>(value));
}

/// The entity a route argument carries; null for anything else.
template <typename T>
std::shared_ptr<const T> entityOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<const T>>())
        return value.value<std::shared_ptr<const T>>();
    if (value.metaType() == QMetaType::fromType<T>())
        return std::make_shared<const T>(*static_cast<const T *>(value.constData()));
    return nullptr;
}

/// The entities of a list argument, in order; elements of another kind are left out.
template <typename T>
QList<std::shared_ptr<const T>> entitiesOf(const QVariant &value)
{
    QList<std::shared_ptr<const T>> out;
    for (const QVariant &element : value.toList()) {
        if (auto item = entityOf<T>(element))
            out.append(std::move(item));
    }
    return out;
}

QVariant blocArgument(BoardConfigurationOrchestratorBloc *bloc);

/// A page keeps the workflow it was given first: puts `bloc` into `slot`
/// when the slot is empty and answers true; a later, different one is
/// refused (logged for `page`) and the answer is false.
bool takeWorkflow(QPointer<BoardConfigurationOrchestratorBloc> &slot, BoardConfigurationOrchestratorBloc *bloc,
                  const char *page);

/// ControlBoardsConfigurationParamsListRoute: one page of parameters of
/// the image `image`.
QVariantMap paramsList(const QList<ControlBoardParameter> &params, BoardConfigurationOrchestratorBloc *bloc,
                       ParameterImage image = ParameterImage::main);
/// ControlBoardsConfigurationParamsEditRoute: a parameter of the image `image`.
QVariantMap paramEdit(const ControlBoardParameter &param, BoardConfigurationOrchestratorBloc *bloc,
                      ParameterImage image = ParameterImage::main);
/// ControlBoardsConfigurationOutputsListRoute.
QVariantMap outputsList(const ControlBoardOutput &output, BoardConfigurationOrchestratorBloc *bloc);
/// ControlBoardsConfigurationOutputsEditRoute.
QVariantMap outputEdit(const ControlBoardOutput &output, int outputFunctionIndex,
                       BoardConfigurationOrchestratorBloc *bloc);
/// ControlBoardsConfigurationDipSwitchesRoute.
QVariantMap dipSwitches(const ControlBoardDipSwitch &dipSwitch, BoardConfigurationOrchestratorBloc *bloc);
/// The advanced mode, the board password and the diagnostics take the machine only.
QVariantMap blocOnly(BoardConfigurationOrchestratorBloc *bloc);

} // namespace EditorRoutes
