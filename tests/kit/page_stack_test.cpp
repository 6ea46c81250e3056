// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/test_env.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

/// What is logged while it lives.
class LogCapture {
public:
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    [[nodiscard]] QString text() const { return s_lines.join('\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines << message; }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

/// The window's page stack on its own, 400 wide, with pages from a file that
/// names each page after its `name` property.
class PageStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        QFile page(files.filePath(QStringLiteral("Page.qml")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\nRectangle { property string name; objectName: name }\n");
        page.close();
        pageUrl = QUrl::fromLocalFile(page.fileName()).toString();

        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings.append(e.toString());
        });
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport OrvApp\nPageStack { width: 400; height: 300; property bool mirrored; LayoutMirroring.enabled: mirrored }", QUrl());
        stack.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(stack) << component.errorString().toStdString();
    }

    /// change(kept, pages, animated) with pages named after `names`.
    void change(int kept, const QStringList &names, bool animated = false)
    {
        QVariantList pages;
        for (const QString &name : names)
            pages << QVariantMap{{"url", pageUrl}, {"properties", QVariantMap{{"name", name}}}};
        QMetaObject::invokeMethod(stack.get(), "change", Q_ARG(QVariant, kept), Q_ARG(QVariant, pages),
                                  Q_ARG(QVariant, animated));
    }

    QQuickItem *get(int index)
    {
        QVariant item;
        QMetaObject::invokeMethod(stack.get(), "get", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, index));
        return item.value<QQuickItem *>();
    }

    QQuickItem *current() const { return stack->property("currentItem").value<QQuickItem *>(); }
    int depth() const { return stack->property("depth").toInt(); }
    bool busy() const { return stack->property("busy").toBool(); }

    /// The pages made so far, by name.
    QStringList made() const
    {
        QStringList names;
        for (QQuickItem *child : stack->childItems()) {
            if (!child->objectName().isEmpty())
                names << child->objectName();
        }
        names.sort();
        return names;
    }

    /// Destroys what destroy() let go of.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir files;
    QString pageUrl;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> stack;
    QStringList warnings;
};

// Only the page shown (or asked for) is made; pages that leave the stack are
// destroyed; the one left on top is shown again, filling the stack, with the
// focus.
TEST_F(PageStackTest, ThePagesMirrorEachChangeAndOnlyThoseNeededAreMade)
{
    change(0, {"a", "b", "c"});
    EXPECT_EQ(depth(), 3);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->objectName(), "c");
    EXPECT_EQ(made(), QStringList{"c"});
    EXPECT_TRUE(current()->isVisible());
    EXPECT_EQ(current()->size(), QSizeF(400, 300));
    EXPECT_TRUE(current()->hasFocus());

    // Asking for a page below makes it, hidden.
    QQuickItem *a = get(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->objectName(), "a");
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(get(3), nullptr);

    // Back to the bottom page: the two above are gone, b never made.
    QPointer<QQuickItem> c = current();
    change(1, {});
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(c->parentItem(), nullptr) << "a page off the stack leaves the scene before it is destroyed";
    flushDeletes();
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(current(), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(made(), QStringList{"a"});

    // Forward: the page under stays, hidden; a change of the bottom page
    // replaces everything.
    change(1, {"d"});
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(made(), (QStringList{"a", "d"}));
    change(0, {"e"});
    flushDeletes();
    EXPECT_EQ(made(), QStringList{"e"});
    EXPECT_EQ(depth(), 1);

    // The same pages again change nothing.
    QQuickItem *e = current();
    change(1, {});
    EXPECT_EQ(current(), e);

    change(0, {});
    flushDeletes();
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(made().isEmpty());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A slide starts with the new page beside the old one, on the side it comes
// from (the other side in a right-to-left language); the next change ends it
// at once, the old page hidden or destroyed; a slide left to run ends by
// itself.
TEST_F(PageStackTest, ASlideBringsTheNewPageFromItsSideAndEndsCleanly)
{
    struct Case {
        const char *name;
        bool mirrored;
        bool back;
        double enteringFrom; // in widths
    };
    for (const Case &row : {Case{"forward", false, false, 1.0}, Case{"back", false, true, -1.0},
                            Case{"forward, right to left", true, false, -1.0}}) {
        SCOPED_TRACE(row.name);
        change(0, {});
        change(0, {"bottom"});
        stack->setProperty("mirrored", row.mirrored);
        if (row.back)
            change(1, {"top"});
        QPointer<QQuickItem> leaving = current();
        stack->setProperty("slideDuration", 3600000); // still at its start when looked at
        if (row.back)
            change(1, {}, true);
        else
            change(1, {"next"}, true);
        QQuickItem *entering = current();
        ASSERT_TRUE(entering && leaving);
        EXPECT_TRUE(busy());
        EXPECT_TRUE(entering->isVisible() && leaving->isVisible());
        EXPECT_DOUBLE_EQ(entering->x(), row.enteringFrom * 400);
        EXPECT_DOUBLE_EQ(leaving->x(), 0);

        // The next change ends the slide first.
        change(depth(), {"after"});
        flushDeletes();
        EXPECT_FALSE(busy());
        EXPECT_DOUBLE_EQ(entering->x(), 0);
        EXPECT_FALSE(entering->isVisible());
        if (row.back)
            EXPECT_TRUE(leaving.isNull()) << "a page taken off is destroyed";
        else
            EXPECT_FALSE(leaving->isVisible());

        // A short slide left to run.
        stack->setProperty("slideDuration", 20);
        change(depth() - 1, {}, true);
        EXPECT_TRUE(busy());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !busy(); }));
        flushDeletes();
        EXPECT_EQ(current(), entering);
        EXPECT_DOUBLE_EQ(entering->x(), 0);
        EXPECT_TRUE(entering->isVisible());
        EXPECT_EQ(made().count("after"), 0);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A page whose file cannot be loaded is named in a warning and leaves nothing
// shown; the stack goes on with the next change.
TEST_F(PageStackTest, APageThatCannotBeLoadedIsReportedAndTheStackGoesOn)
{
    change(0, {"a"});
    const LogCapture log;
    QVariantList pages{QVariantMap{{"url", QUrl::fromLocalFile(files.filePath("Missing.qml")).toString()}}};
    QMetaObject::invokeMethod(stack.get(), "change", Q_ARG(QVariant, 1), Q_ARG(QVariant, pages), Q_ARG(QVariant, true));
    flushDeletes();
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(current(), nullptr);
    EXPECT_FALSE(busy());
    EXPECT_EQ(made(), QStringList{"a"});
    EXPECT_TRUE(log.text().contains("Missing.qml could not be loaded")) << log.text().toStdString();

    change(0, {"b"});
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->objectName(), "b");
}

} // namespace
