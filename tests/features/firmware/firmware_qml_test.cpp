// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/firmware_fixture.h"

#include "features/firmware/presentation/cubit/firmware_cubit.h"
#include "support/confirm_view.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>

// The page logic as the QML pages bind it: states, roles and enums by name,
// and route arguments handed from one page's signal to the next page's
// controller through JavaScript.
class FirmwareQmlTest : public FirmwareWorkflowTest {};

TEST_F(FirmwareQmlTest, PagesBindTheMachinesAndPassRouteArgumentsOn)
{
    // A name that GATE_V2 does not match, so the downloaded file counts as not installed and its
    // tap leads to the upload instead of the detail.
    setBoardName("OTHER");
    downloaded(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"), QStringLiteral("GATE_V2.hex"));
    data.firmwareFiles = {{QStringLiteral("boards/x.hex"), fixtureBytes(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"))}};

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QList<QQmlError> warnings;
    engine.setOutputWarningsToStandardError(false);
    // Connected before the component is compiled, so that warnings from its creation are collected
    // as well.
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &w) { warnings += w; });

    QQmlComponent component(&engine);
    // The root object turns controller state into plain strings the test can compare. "shown"
    // stays "-" until the list has succeeded. Each delegate adds one row text on completion: "/"
    // for a folder, "+" for downloaded, "*" for installed, then the path. onNavigate stands in for
    // the router: it hands over the workflow and the entry first and calls start() last, since the
    // upload needs both.
    component.setData(R"(
        import QtQml
        import QtQml.Models
        import OrvApp
        QtObject {
            id: page
            property string deviceId
            property FirmwareCubit list: FirmwareCubit {
                connectionType: "bluetooth"
                deviceId: page.deviceId
            }
            property FirmwareTransferCubit upload: FirmwareTransferCubit {
                operation: FirmwareTransferCubit.Upload
            }
            property string shown: list.state.status === ScreenStatus.Success
                ? list.state.firmwareName + "|" + list.state.statusCardAvailable + "|" + list.entries.count : "-"
            property var rows: []
            property Instantiator rowsView: Instantiator {
                model: page.list.entries
                delegate: QtObject {
                    required property string name
                    required property bool isDirectory
                    required property bool downloaded
                    required property bool installed
                    required property var entry
                    Component.onCompleted: page.rows = page.rows.concat([name + (isDirectory ? "/" : "")
                        + (downloaded ? "+" : "") + (installed ? "*" : "") + ":" + entry.path])
                }
            }
            property string route
            property string uploadShown: upload.state.busy ? "busy " + upload.state.progressText
                : (upload.state.status === ScreenStatus.Success ? "done" : "idle")
            property Connections listWatch: Connections {
                target: page.list
                function onNavigate(route, args) {
                    page.route = route
                    page.upload.orchestratorBloc = args.orchestratorBloc
                    page.upload.entry = args.entry
                    page.upload.start()
                }
            }
            property Connections uploadWatch: Connections {
                target: page.upload
                function onReplace(route, args) { page.route = "replace " + route + " " + args.firmware }
            }
            Component.onCompleted: list.open()
        })",
                      QUrl(QStringLiteral("file:///firmware/Test.qml")));
    // The device id is given as an initial property, so it is in place before
    // Component.onCompleted calls list.open(); set after creation, it would come too late.
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"deviceId", kBoardId}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();

    // Board name, card available, entry count: the two entries are the local GATE_V2.hex and the
    // backend's folder "boards".
    waitFor([&] { return root->property("shown").toString() == QStringLiteral("OTHER|true|2"); }, "the list");
    QStringList rows = root->property("rows").toStringList();
    // Delegates append in the order they complete, which is not what is tested. Sorting puts
    // "GATE_V2" before "boards", as capitals come before small letters.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"GATE_V2+:GATE_V2.hex", "boards/:boards"}));

    // The downloaded file the board does not run: the upload page, which
    // uploads it with the workflow it was handed.
    auto *list = root->property("list").value<FirmwareCubit *>();
    ASSERT_NE(list, nullptr);
    // The row is looked up by name, because the check above says nothing about the model's order.
    int row = 0;
    while (list->entries()->data(list->entries()->index(row), FirmwareEntriesModel::NameRole).toString() != QStringLiteral("GATE_V2"))
        ++row;
    ConfirmView questions;
    // Must be set before openEntry, which runs the navigate handler and with it upload.start()
    // before it returns.
    questions.answer = true; // the upload's question
    list->openEntry(row);
    // Read without waiting: the signal, the JavaScript handler and the start all run inside
    // openEntry, so the route is set and the upload is already busy here.
    EXPECT_EQ(root->property("route").toString(), QStringLiteral("FirmwareUploadRoute"));
    EXPECT_TRUE(root->property("uploadShown").toString().startsWith(QStringLiteral("busy ")));
    // The upload ends by asking to replace its page; the handler writes that into "route", with
    // the firmware name the detail page would receive.
    waitFor([&] { return root->property("route").toString().startsWith(QStringLiteral("replace")); }, "the upload");
    EXPECT_EQ(root->property("route").toString(), QStringLiteral("replace FirmwareDetailRoute GATE_V2"));
    EXPECT_EQ(root->property("uploadShown").toString(), QStringLiteral("done"));
    // The board must hold the file's records, complete and in order, which shows that the workflow
    // passed through JavaScript really reached it.
    EXPECT_EQ(board->firmwareLines, fixtureRecords(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex")));

    // The objects go first and pending events are run next, so that warnings raised during
    // teardown are in the list before it is read.
    root.reset();
    TestEnv::drainEvents();
    for (const QQmlError &w : warnings)
        ADD_FAILURE() << "QML warning: " << w.toString().toStdString();
}
