// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "kit/kit_navigation.h"
#include "kit/text_translator.h"
#include "features/firmware/firmware_fixture.h"

#include "features/firmware/utils/firmware_entry_value.h"
#include "kit/qml_harness.h"
#include "support/confirm_view.h"

#include <QQmlContext>
#include <QQmlError>

// The firmware pages load with their route arguments and show what their
// controllers say, without a QML warning. (Taps and navigation through the
// router are the screen tests' part.)
class FirmwarePagesTest : public FirmwareWorkflowTest {
protected:
    void SetUp() override
    {
        FirmwareWorkflowTest::SetUp();
        // Put in the overlay before any page is loaded, so a page that looks up KitNavigator gets
        // the fake. The test keeps its own shared handle and reads the recorded calls from it.
        overlay->registerShared<KitNavigator>(navigator);
        // This stops only the printing; the warnings signal still fires, and TearDown turns what
        // it collected into failures.
        qml.engine().setOutputWarningsToStandardError(false);
        QObject::connect(&qml.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &w) { warnings += w; });
    }
    void TearDown() override
    {
        // ADD_FAILURE does not return, so one run reports each collected warning and the base
        // TearDown still follows.
        for (const QQmlError &w : warnings)
            ADD_FAILURE() << "QML warning: " << w.toString().toStdString();
        FirmwareWorkflowTest::TearDown();
    }
    // Gives an empty string both for a missing item and for one without text, so a comparison with
    // the expected text fails instead of dereferencing null.
    QString textOf(const QString &objectName) const
    {
        auto *item = qml.find(objectName);
        return item ? item->property("text").toString() : QString();
    }

    std::shared_ptr<FakeNavigator> navigator = std::make_shared<FakeNavigator>();
    // Members are destroyed in reverse order of declaration, so keep the overlay above the
    // harness: the QML engine and its pages then go while the fake navigator is still registered.
    ScopedServiceContainer overlay{ScopedServiceContainer::OverCurrent{}};
    QmlHarness qml;
    QList<QQmlError> warnings;
};

TEST_F(FirmwarePagesTest, ListPageShowsTheBoardsFirmwareAndTheFolder)
{
    setBoardName("GATE_V2");
    // The list joins two sources: this local file gives the row GATE_V2.hex although the backend
    // does not offer it, and the backend's boards/x.hex gives only its top folder, the row
    // "boards".
    downloaded(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"), QStringLiteral("GATE_V2.hex"));
    data.firmwareFiles = {{QStringLiteral("boards/x.hex"), fixtureBytes(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"))}};
    // The board id is pasted into QML source as a string literal, so it must hold no quote or
    // backslash.
    ASSERT_TRUE(qml.load("FirmwareListScreen { anchors.fill: parent; connectionType: \"bluetooth\"; deviceId: \"" + kBoardId.toUtf8()
                         + "\" }"));
    // The rows arrive after load() has returned, so they are waited for before the card is
    // checked.
    waitFor([&] { return qml.find(QStringLiteral("firmwareList.row.GATE_V2.hex")) != nullptr; }, "the rows");
    EXPECT_NE(qml.find(QStringLiteral("firmwareList.row.boards")), nullptr);
    auto *card = qml.find(QStringLiteral("firmwareList.statusCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->property("available").toBool());
    EXPECT_EQ(card->property("firmwareName").toString(), QStringLiteral("GATE_V2"));
}

TEST_F(FirmwarePagesTest, SubListAndDetailPagesShowTheirArguments)
{
    // Two folders deep, so that the breadcrumb has something to split: "boards/gate" becomes
    // Firmware, boards, gate. The row's object name keeps the whole path.
    data.firmwareFiles = {{QStringLiteral("boards/gate/G1.hex"), fixtureBytes(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"))}};
    auto machine = makeOrchestrator(ConnectionType::internet);
    // Set before the load, because the pages' bindings look testMachine up as they are created.
    // The context does not take ownership; the machine stays the test's.
    qml.engine().rootContext()->setContextProperty(QStringLiteral("testMachine"), machine.get());
    // A Column positions its children but does not size them, hence the explicit width and height
    // of each page.
    ASSERT_TRUE(qml.load("Column { anchors.fill: parent\n"
                         " FirmwareSubListScreen { objectName: \"sub\"; width: parent.width; height: 400; dir: \"boards/gate\"; orchestratorBloc: testMachine }\n"
                         " FirmwareDetailScreen { width: parent.width; height: 400; firmware: \"GATE_V2\"; bloc: testMachine }\n}"));
    waitFor([&] { return qml.find(QStringLiteral("firmwareSubList.row.boards/gate/G1.hex")) != nullptr; }, "the sub-list's row");
    EXPECT_EQ(qml.find(QStringLiteral("sub"))->property("breadcrumb").toStringList(), (QStringList{"Firmware", "boards", "gate"}));
    EXPECT_EQ(textOf(QStringLiteral("summaryValue")), QStringLiteral("GATE_V2"));
}

// A failed upload shows its retry panel with the failure's text, and no
// longer holds the screen: back leaves. (The update page leaves through the
// router: the screen tests follow it.)
TEST_F(FirmwarePagesTest, FailedUploadShowsItsRetryAndLetsTheUserLeave)
{
    placeFile(QStringLiteral("bad_checksum.hex"), QStringLiteral("BAD.hex"));
    auto machine = makeOrchestrator(ConnectionType::bluetooth);
    qml.engine().rootContext()->setContextProperty(QStringLiteral("testMachine"), machine.get());
    // The id 1 marks the entry as downloaded, matching the file placed above. Its wrapped value
    // can pass through QML into the page's entry property.
    qml.engine().rootContext()->setContextProperty(
        QStringLiteral("testEntry"), QVariant::fromValue(FirmwareEntryValue(FileSystemEntry(1, QStringLiteral("BAD.hex"), FileSystemEntryType::file))));
    ConfirmView questions;
    // Set before the load: nothing here taps a start button, so the page begins the upload, and
    // asks its question, by itself.
    questions.answer = true; // the upload's question
    ASSERT_TRUE(qml.load("FirmwareUploadScreen { anchors.fill: parent; entry: testEntry; orchestratorBloc: testMachine }"));
    // The panel may exist while hidden, so being found is not enough; the null check must come
    // first.
    waitFor([&] { return qml.find(QStringLiteral("firmwareUpload.retry")) && qml.find(QStringLiteral("firmwareUpload.retry"))->isVisible(); },
            "the retry panel");
    EXPECT_FALSE(qml.find(QStringLiteral("firmwareUpload.progress"))->isVisible());
    // The installed translator's text, whichever an earlier test left.
    EXPECT_EQ(qml.find(QStringLiteral("firmwareUpload.retry"))->property("text").toString(),
              TextTranslator::current().tr(QStringLiteral("failures.invalid_firmware_file")));
    // The bad checksum is found before anything is sent, so even a confirmed upload leaves the
    // board as it was.
    EXPECT_TRUE(boardUntouched());

    QQuickItem *back = nullptr;
    // More than one item can carry this object name. Hidden ones and those without width cannot be
    // clicked, so they are passed over; of several usable ones the last found is taken.
    for (QQuickItem *candidate : qml.root()->findChildren<QQuickItem *>(QStringLiteral("backControl"))) {
        if (candidate->isVisible() && candidate->width() > 0)
            back = candidate;
    }
    ASSERT_NE(back, nullptr);
    qml.click(back);
    // Compares the whole list, so a second pop or any other recorded navigation during the failed
    // upload would fail here too.
    EXPECT_EQ(navigator->calls, QStringList{QStringLiteral("pop")});
}
