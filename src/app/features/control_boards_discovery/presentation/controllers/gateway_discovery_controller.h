#pragma once

#include "core/presentation/debouncer.h"
#include "core/presentation/kit_clock.h"
#include "core/presentation/paged_list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// What the cloud gateway list decides: the pages of the user's gateways
/// (keys 1, 2, 3 ... asked with offset key - 1, no limit, filtered by the
/// trimmed search text), the search refresh 500 ms after the last change or
/// at once when the entry is finished, and the opening of one gateway at a
/// time through the relay.
///
/// Rows of `gateways` (role "item") are maps {gatewayId, modelCode, modelName}.
class GatewayDiscoveryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PagedListModel *gateways READ gateways CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// The translation key of the empty-list text for the current search.
    Q_PROPERTY(QString emptyTextKey READ emptyTextKey NOTIFY searchTextChanged)
    /// The gateway being opened (its row shows a spinner); empty when none.
    Q_PROPERTY(QString selectedGatewayId READ selectedGatewayId NOTIFY selectedGatewayIdChanged)

public:
    explicit GatewayDiscoveryController(QObject *parent = nullptr);
    /// `clock` drives the search delay (tests: a ManualClock that outlives this).
    explicit GatewayDiscoveryController(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] PagedListModel *gateways() const { return m_gateways; }
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] QString emptyTextKey() const;
    [[nodiscard]] const QString &selectedGatewayId() const { return m_selected; }

    /// Loads the first page (once).
    Q_INVOKABLE void start();
    /// The search entry was finished: refresh now.
    Q_INVOKABLE void submitSearch();
    /// Pull-down or retry: drop every page and load again from the first.
    Q_INVOKABLE void refresh();
    /// Opens the gateway in `row`, unless one is being opened already. When
    /// the gateway answers, connectionReady() hands over the arguments of the
    /// connection gate; a gateway that gives no usable answer opens nothing.
    Q_INVOKABLE void select(int row);

Q_SIGNALS:
    void searchTextChanged();
    void selectedGatewayIdChanged();
    /// Push ControlBoardsConnectionRoute with `routeArgs`.
    void connectionReady(const QVariantMap &routeArgs);

private:
    void setSelected(const QString &gatewayId);

    PagedListModel *m_gateways;
    Debouncer *m_debouncer;
    QString m_searchText;
    QString m_selected;
};
