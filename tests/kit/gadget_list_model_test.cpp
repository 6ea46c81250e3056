// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/gadget_list_model.h"
#include "support/model_checks.h"
#include "kit/paged_list_model.h"
#include "support/test_env.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace {

// Checks that list models expose the properties of Q_GADGET rows as named roles, so that QML
// delegates can ask for them as required properties. The two row types supply the properties;
// shownBy builds a real Repeater over a model and returns what its delegates read. The paged model
// is asked for its roles directly, after its first page has arrived. Each model is also watched by
// a checker while its rows change.
struct BoardRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int rssi MEMBER rssi)
public:
    QString name;
    int rssi = 0;
};

// Has a property called id, a word QML reserves for naming objects, so a delegate cannot declare
// it as a required property.
struct RecordRow {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    int id = 0;
    QString name;
};

/// What a Repeater over `model` shows, each delegate declaring `roles` (its
/// required properties) and telling `shown` (a JS expression).
QStringList shownBy(QQmlEngine &engine, QAbstractItemModel *model, const QString &roles, const QString &shown)
{
    QQmlComponent component(&engine);
    // Both placeholders are filled in one arg call, so a percent sign in roles is not expanded
    // again. Each delegate appends one entry to seen when it completes.
    component.setData(QStringLiteral(R"(
        import QtQuick
        Item {
            id: root
            property var model
            property var seen: []
            Repeater {
                model: root.model
                delegate: Item {
                    %1
                    Component.onCompleted: root.seen = root.seen.concat([%2])
                }
            }
        })")
                          .arg(roles, shown)
                          .toUtf8(),
                      QUrl());
    // The model is set before creation completes, so the delegates have filled seen by the time
    // this returns. If the QML fails to load, the error text is returned as the only entry and
    // shows up in the failed comparison.
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{"model", QVariant::fromValue(model)}}));
    if (!view)
        return {component.errorString()};
    return view->property("seen").toStringList();
}

TEST(GadgetListModel, DelegatesReadTheRowsPropertiesByName)
{
    QQmlEngine engine;
    GadgetListModel *rows = GadgetListModel::of<BoardRow>(&engine);
    const auto checked = checkModel(rows);
    rows->setItems(QList<BoardRow>{{"Gate north", -60}, {"Door east", -72}});
    // Delegates of a screen list take the row's fields by name.
    EXPECT_EQ(shownBy(engine, rows, "required property string name; required property int rssi; required property int index",
                      R"(index + ":" + name + "@" + rssi)"),
              (QStringList{"0:Gate north@-60", "1:Door east@-72"}));
    EXPECT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->get(1).value<BoardRow>().name, "Door east");
    // With two rows, index 2 is just past the end and gives an invalid QVariant.
    EXPECT_FALSE(rows->get(2).isValid());
}

TEST(GadgetListModel, PagedRowsGetTheSameNamedRoles)
{
    // A source with one row on its first page and nothing after it. The coroutine captures
    // nothing, so it depends on no local that could go away while it is suspended.
    PagedListModel paged([](PageRequest request) -> QCoro::Task<QVariantList> {
        if (request.pageKey > 1)
            co_return QVariantList{};
        co_return QVariantList{QVariant::fromValue(BoardRow{"Gate north", -60})};
    });
    // Rows arrive as plain QVariants, so the model is told before the start which type's
    // properties become roles.
    paged.setItemType(&BoardRow::staticMetaObject);
    const auto checked = checkModel(&paged);
    paged.start();
    // Loading is a coroutine, so the row may come later; without it, index(0) below would be
    // invalid.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return paged.rowCount() == 1; }));
    const QHash<int, QByteArray> roles = paged.roleNames();
    EXPECT_EQ(roles.value(PagedListModel::ItemRole), "item");
    const int nameRole = roles.key("name");
    // QHash::key gives 0 for a name it does not find, so a positive number proves that the role
    // exists.
    ASSERT_GT(nameRole, 0);
    EXPECT_EQ(paged.data(paged.index(0), nameRole), QVariant("Gate north"));
    EXPECT_EQ(paged.data(paged.index(0), roles.key("rssi")), QVariant(-60));
}

TEST(GadgetListModel, ARowsIdReachesDelegatesAsRecordId)
{
    QQmlEngine engine;
    GadgetListModel *rows = GadgetListModel::of<RecordRow>(&engine);
    const auto checked = checkModel(rows);
    rows->setItems(QList<RecordRow>{{7, "Garage"}, {12, "Gate"}});
    // The value 7 of the id property must come through under the name recordId.
    EXPECT_EQ(shownBy(engine, rows, "required property int recordId; required property string name", R"(recordId + ":" + name)"),
              (QStringList{"7:Garage", "12:Gate"}));
    EXPECT_TRUE(rows->roleNames().values().contains("id")) << "the property keeps its own role";
}

} // namespace

#include "gadget_list_model_test.moc"
