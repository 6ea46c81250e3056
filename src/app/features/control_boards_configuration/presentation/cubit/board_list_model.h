#pragma once

#include "core/presentation/gadget_list_model.h"

#include <QPointer>
#include <QVariantMap>

class BoardConfigurationOrchestratorBloc;

/// A list page of the configuration editors (parameters of a page, functions
/// of an output): rows read from the working copy, the workflow's machine
/// the edit routes hand on, refresh() after an edit page closes.
class BoardListModel : public GadgetListModel {
    Q_OBJECT
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)

public:
    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);

    /// Reads every row again.
    Q_INVOKABLE virtual void refresh() = 0;
    /// The arguments of the edit route of `row` (empty for a row that does not exist).
    Q_INVOKABLE virtual QVariantMap editRouteArgs(int row) const = 0;

Q_SIGNALS:
    void blocChanged();

protected:
    BoardListModel(const QMetaObject *rowType, QObject *parent);

private:
    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
};
