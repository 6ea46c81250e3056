// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/params_list_model.h"

#include "navigation/route_table.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/editor_rules.h"

// Turns a page of parameters into list rows whose values come from the workflow's working copy.
// Setting the page or switching the image runs refresh(), which builds every row anew through
// rowOf() and hands the whole list to the base model. A row's position is its index in m_params,
// and editRouteArgs() relies on that to pass the matching parameter, together with the workflow
// and the image, to the edit page.
ParamsListModel::ParamsListModel(QObject *parent)
    : BoardListModel(&ParamRow::staticMetaObject, Routes::ControlBoardsConfigurationParamsEditRoute, parent)
{
}

QVariantList ParamsListModel::paramList() const
{
    QVariantList out;
    for (const ParamPtr &param : m_params)
        out.append(QVariant::fromValue(param));
    return out;
}

void ParamsListModel::setParamList(const QVariantList &params)
{
    m_params = EditorRoutes::entitiesOf<ControlBoardParameter>(params);
    refresh();
    Q_EMIT setupChanged();
}

void ParamsListModel::setSecondEngine(bool secondEngine)
{
    const ParameterImage image = secondEngine ? ParameterImage::secondEngine : ParameterImage::main;
    if (image == m_image)
        return;
    m_image = image;
    refresh();
    Q_EMIT setupChanged();
}

ParamRow ParamsListModel::rowOf(const ControlBoardParameter &param) const
{
    const EditorRules::Range range = EditorRules::parameterRange(param.dataType());
    // The range and "N/A" go in first, so a row that returns early still has its limits and is not
    // marked out of range.
    ParamRow row{{}, param.text().shortText(), QStringLiteral("N/A"), false, int(range.min), int(range.max)};
    const HexConfigurationCodec *copy = workingCopy();
    if (!copy)
        return row;
    try {
        // A throw here skips both assignments below, so one unreadable parameter keeps "N/A" while
        // the rest of the page is still built.
        const int value = copy->readParameter(param.accessIndex(), param.dataType().type(), m_image);
        row.valueText = QString::number(value) + QLatin1Char(' ') + param.dataType().unit();
        row.outOfRange = !range.contains(value);
    } catch (const std::exception &) {
    }
    return row;
}

void ParamsListModel::refresh()
{
    QList<ParamRow> rows;
    rows.reserve(m_params.size());
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        rows.append(rowOf(*m_params.at(i)));
        // The position serves as key, so two equal parameters on a page still get different keys,
        // such as "0" and "1".
        rows.last().key = QString::number(i);
    }
    setItems(rows);
}

QVariantMap ParamsListModel::editRouteArgs(int row) const
{
    if (row < 0 || row >= m_params.size())
        return {};
    return EditorRoutes::paramEdit(*m_params.at(row), bloc(), m_image);
}
