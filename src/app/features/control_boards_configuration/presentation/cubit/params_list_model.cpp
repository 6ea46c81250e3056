#include "features/control_boards_configuration/presentation/cubit/params_list_model.h"

#include "core/di/service_container.h"
#include "core/routing/route_table.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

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

QString ParamsListModel::subtitleOf(const ControlBoardParameter &param)
{
    try {
        const int value = service<HexConfigurationCodec>().readParameter(param.accessIndex(), param.dataType().type());
        return QString::number(value) + QLatin1Char(' ') + param.dataType().unit();
    } catch (const std::exception &) {
        return QStringLiteral("N/A");
    }
}

void ParamsListModel::refresh()
{
    QList<ParamRow> rows;
    rows.reserve(m_params.size());
    for (qsizetype i = 0; i < m_params.size(); ++i)
        rows.append({QString::number(i), m_params.at(i)->text().shortText(), subtitleOf(*m_params.at(i))});
    setItems(rows);
}

QVariantMap ParamsListModel::editRouteArgs(int row) const
{
    if (row < 0 || row >= m_params.size())
        return {};
    return EditorRoutes::paramEdit(*m_params.at(row), bloc());
}
