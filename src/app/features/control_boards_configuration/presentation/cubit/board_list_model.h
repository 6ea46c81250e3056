// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/gadget_list_model.h"

#include <QPointer>
#include <QVariantMap>

class BoardConfigurationOrchestratorBloc;
class HexConfigurationCodec;

/// A list page of the configuration editors (parameters of a page, functions
/// of an output): rows read from the workflow's working copy, the workflow's
/// machine the edit routes hand on, refresh() after an edit page closes.
/// It is the list page's machine: a tap on a row names the row's edit page
/// (`navigateForResult`), and that page's return (returned()) reads the rows
/// again.
class BoardListModel : public GadgetListModel {
    Q_OBJECT
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);

    /// Reads every row again.
    Q_INVOKABLE virtual void refresh() = 0;
    /// The arguments of the edit route of `row` (empty for a row that does not exist).
    [[nodiscard]] virtual QVariantMap editRouteArgs(int row) const = 0;
    /// A tap on `row`: its edit page (nothing for a row that does not exist).
    Q_INVOKABLE void open(int row);
    /// The edit page opened from here has gone.
    Q_INVOKABLE void returned(const QVariant &) { refresh(); }

Q_SIGNALS:
    /// A property the page sets from its route arguments changed.
    void setupChanged();
    /// Pushes `route` with `args`; returned() once that page is gone.
    void navigateForResult(const QString &route, const QVariantMap &args);

protected:
    /// `editRoute`: the route a row opens.
    BoardListModel(const QMetaObject *rowType, QString editRoute, QObject *parent);
    /// The workflow's working copy; none before the workflow is set or after it went.
    [[nodiscard]] const HexConfigurationCodec *workingCopy() const;

private:
    QString m_editRoute;
    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
};
