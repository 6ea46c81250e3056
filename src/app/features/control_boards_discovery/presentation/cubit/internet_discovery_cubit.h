// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/search_paged_list.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// One cloud gateway in the list.
struct GatewayRow {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString gatewayId MEMBER gatewayId)
    /// The external code of the board model the gateway is registered with.
    Q_PROPERTY(QString modelCode MEMBER modelCode)
    Q_PROPERTY(QString modelName MEMBER modelName)
    /// What the row says of the model, translated: "Board ID 12.2", or in
    /// words that the gateway names no board ID.
    Q_PROPERTY(QString boardIdText READ boardIdText)

public:
    QString gatewayId;
    QString modelCode;
    QString modelName;
    [[nodiscard]] QString boardIdText() const;
    bool operator==(const GatewayRow &) const = default;
};

/// The machine of the cloud gateway list (ControlBoardsDiscoveryInternetScreen):
/// the pages of the user's gateways (keys 1, 2, 3 ... asked with offset
/// key - 1, no limit, filtered by the trimmed search text; rows of `records`
/// are GatewayRow values), the search refresh 500 ms after the last change or
/// at once when the entry is finished, and the opening of one gateway at a
/// time through the relay.
class InternetDiscoveryCubit : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchPagedList *list READ list CONSTANT)
    /// The translation key of the empty-list text for the current search.
    Q_PROPERTY(QString emptyTextKey READ emptyTextKey NOTIFY emptyTextKeyChanged)
    /// The gateway being opened (its row shows a spinner); empty when none.
    Q_PROPERTY(QString selectedGatewayId READ selectedGatewayId NOTIFY selectedGatewayIdChanged)

public:
    explicit InternetDiscoveryCubit(QObject *parent = nullptr);
    /// `clock` drives the search delay (tests: a ManualClock that outlives this).
    explicit InternetDiscoveryCubit(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] SearchPagedList *list() const { return m_list; }
    [[nodiscard]] QString emptyTextKey() const;
    [[nodiscard]] const QString &selectedGatewayId() const { return m_selected; }

    /// Opens the gateway in `row`, unless one is being opened already. When
    /// the gateway answers, `navigate(ControlBoardsConnectionRoute, args)`
    /// asks the page for the connection gate; a gateway that gives no usable
    /// answer opens nothing.
    Q_INVOKABLE void select(int row);

Q_SIGNALS:
    void selectedGatewayIdChanged();
    void emptyTextKeyChanged();

private:
    void setSelected(const QString &gatewayId);

    SearchPagedList *m_list;
    QString m_selected;
};
