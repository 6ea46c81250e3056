// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "kit/page_machine.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BoardConfigurationOrchestratorBloc;
class HexConfigurationCodec;

/// The rows of a list page of the configuration editors (parameters of a
/// page, functions of an output): read from the workflow's working copy,
/// with the workflow's machine the edit routes hand on; refresh() reads them
/// again. The page's machine is a BoardListMachine holding them.
class BoardListModel : public GadgetListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A list page declares its kind of rows")
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);

    /// Reads every row again.
    Q_INVOKABLE virtual void refresh() = 0;
    /// The route a row opens.
    [[nodiscard]] const QString &editRoute() const { return m_editRoute; }
    /// The arguments of the edit route of `row` (empty for a row that does not exist).
    [[nodiscard]] virtual QVariantMap editRouteArgs(int row) const = 0;

Q_SIGNALS:
    /// A property the page sets from its route arguments changed.
    void setupChanged();

protected:
    /// `editRoute`: the route a row opens.
    BoardListModel(const QMetaObject *rowType, QString editRoute, QObject *parent);
    /// The workflow's working copy; none before the workflow is set or after it went.
    [[nodiscard]] const HexConfigurationCodec *workingCopy() const;

private:
    QString m_editRoute;
    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
};

/// The machine of a configuration list page: its `rows`; a tap on a row
/// opens that row's edit page (navigateForResult), and that page's return
/// reads the rows again.
class BoardListMachine : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    /// The page's rows (a parameter page's or an output's), given by the page.
    Q_PROPERTY(BoardListModel *rows READ rows WRITE setRows NOTIFY setupChanged)

public:
    using PageMachine::PageMachine;

    [[nodiscard]] BoardListModel *rows() const { return m_rows; }
    void setRows(BoardListModel *rows);

    /// A tap on `row`: its edit page (nothing for a row that does not exist).
    Q_INVOKABLE void open(int row);
    void returned(const QVariant &value) override;

private:
    QPointer<BoardListModel> m_rows;
};
