// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/board_editor_driver.h"

#include "app/app.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/presentation/cubit/board_editor.h"
#include "features/control_boards_configuration/presentation/cubit/configuration_summary_cubit.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "core/di/service_container.h"
#include "support/app_driver.h"
#include "services/control_board_model_service.h"
#include "support/sandbox_world.h"
#include "support/test_env.h"

#include <QQuickItem>

namespace BoardEditorDriver {

namespace {

// Works the editor page on top of the router through its object names and its "editor" property,
// and builds the workflow and route arguments such a page is opened with. A typical run takes the
// bloc from readGateBoard(), turns it into arguments with editorArgs() and, once the page is open,
// calls one of the edit steps. Those steps derive item names from the page's objectName, change a
// value and press write. The state is read afresh from the page at each look, so nothing is kept
// here between calls.
QObject *editorOf(const AppDriver &app)
{
    QQuickItem *page = app.page();
    return page ? page->property("editor").value<QObject *>() : nullptr;
}

std::optional<BoardEditorState> stateOf(const AppDriver &app)
{
    // No page and a page without an editor both give nullopt, which callers must tell apart from a
    // real state.
    QObject *editor = editorOf(app);
    if (!editor)
        return std::nullopt;
    return editor->property("editorState").value<BoardEditorState>();
}

/// Waits until the page's own operation has ended with success.
bool waitForSuccess(AppDriver &app)
{
    // Only success ends the wait early. A write that fails keeps the condition false until the
    // time-out, and the caller then gets false.
    return AppDriver::waitUntil([&] {
        const auto s = stateOf(app);
        return s && !s->busy && s->status == ScreenStatus::Success;
    });
}

QString pageName(const AppDriver &app)
{
    // Empty without a page; the item names built from it then start with a dot.
    return app.page() ? app.page()->objectName() : QString();
}

} // namespace

BoardConfigurationOrchestratorBloc *readGateBoard(AppDriver &app, ConnectionType link)
{
    SandboxWorld &world = app.world();
    // Any link other than Bluetooth goes by the gateway's identifier instead of the board's own.
    const QString deviceId = link == ConnectionType::bluetooth ? SandboxWorld::kGateBoard : SandboxWorld::kGateGateway;
    // As discovery gives it: decoded with the layout of the board's model.
    const QStringList block = HexUtils::toHexBytes(HexUtils::fromByteArray(world.gateBoard->statusBlock));
    // The block is decoded twice: this first pass needs no layout and serves only to get the board
    // id that finds the model, whose diagnostics layout the second pass uses.
    const ControlBoardModel model =
        TestEnv::run(service<ControlBoardModelService>().findOneByBoardId(ControlBoardInfo::fromHex(block).boardId));
    const ControlBoardInfo info = ControlBoardInfo::fromHex(block, model.settings().diagnostics());
    // The application is the parent, so the bloc lives on after this function, also when the read
    // fails and null is returned.
    auto *bloc = new BoardConfigurationOrchestratorBloc(info, info.boardId, link, deviceId, &app.app());
    bloc->requestConfiguration();
    // Waits for either outcome, so a failed read returns at once; the check below covers both a
    // failure and a time-out.
    const bool read = AppDriver::waitUntil([&] { return bloc->state().readStatus == ScreenStatus::Success || bloc->state().readStatus == ScreenStatus::Failure; });
    if (!read || bloc->state().readStatus != ScreenStatus::Success) {
        qWarning("The gate board's configuration could not be read: %s", qPrintable(bloc->state().errorText()));
        return nullptr;
    }
    return bloc;
}

namespace {
/// The image the summary opens parameter page `page` on.
ParameterImage imageOfPage(const BoardConfigurationOrchestratorBloc &bloc, int page)
{
    // Dereferences the board model, so callers check that it is loaded first, as editorArgs()
    // does.
    return ConfigurationSummaryCubit::pageUsesSecondEngine(*bloc.state().boardModel, page) ? ParameterImage::secondEngine
                                                                                          : ParameterImage::main;
}
} // namespace

QVariantMap editorArgs(BoardConfigurationOrchestratorBloc *bloc, const QString &route, const QVariantMap &pick)
{
    // Without a loaded model there is no layout to pick from, so even the routes that need only
    // the bloc get an empty map.
    if (!bloc || !bloc->state().boardModel)
        return {};
    const ControlBoardModelSettings &layout = bloc->state().boardModel->settings();
    // Turns an index into a pointer to the entry, or null when it is negative or past the end;
    // each branch below maps null to an empty result.
    auto at = [](const auto &list, int i) { return i >= 0 && i < list.size() ? &list.at(i) : nullptr; };
    if (route == QLatin1String("ControlBoardsConfigurationParamsListRoute")) {
        // A missing or non-numeric pick converts to 0 and so selects the first page; the other
        // index picks behave the same way.
        const int index = pick.value(QStringLiteral("params")).toInt();
        const auto *page = at(layout.parameters(), index);
        return page ? EditorRoutes::paramsList(*page, bloc, imageOfPage(*bloc, index)) : QVariantMap();
    }
    if (route == QLatin1String("ControlBoardsConfigurationParamsEditRoute")) {
        // "2.5" means page 2, parameter 5. A text without a dot, such as "2", leaves the second
        // part empty and selects parameter 0 of that page.
        const QStringList place = pick.value(QStringLiteral("param")).toString().split(QLatin1Char('.'));
        const auto *page = at(layout.parameters(), place.value(0).toInt());
        const auto *param = page ? at(*page, place.value(1).toInt()) : nullptr;
        return param ? EditorRoutes::paramEdit(*param, bloc, imageOfPage(*bloc, place.value(0).toInt())) : QVariantMap();
    }
    if (route == QLatin1String("ControlBoardsConfigurationOutputsListRoute")) {
        const auto *output = at(layout.outputs(), pick.value(QStringLiteral("output")).toInt());
        return output ? EditorRoutes::outputsList(*output, bloc) : QVariantMap();
    }
    if (route == QLatin1String("ControlBoardsConfigurationOutputsEditRoute")) {
        const auto *output = at(layout.outputs(), pick.value(QStringLiteral("output")).toInt());
        // The function index is passed on without a range check here; only the output index is
        // checked against the layout.
        return output ? EditorRoutes::outputEdit(*output, pick.value(QStringLiteral("outputFunctionIndex")).toInt(), bloc)
                      : QVariantMap();
    }
    if (route == QLatin1String("ControlBoardsConfigurationDipSwitchesRoute")) {
        const auto *block = at(layout.dipSwitches(), pick.value(QStringLiteral("dipSwitch")).toInt());
        return block ? EditorRoutes::dipSwitches(*block, bloc) : QVariantMap();
    }
    // The other routes of the workflow: the machine and the given arguments as they are.
    QVariantMap args = pick;
    // The bloc's entries replace entries of the same key in the given pick.
    args.insert(EditorRoutes::blocOnly(bloc));
    return args;
}

int editorStatus(const AppDriver &app)
{
    const auto s = stateOf(app);
    // -1 keeps "no editor" apart from the ScreenStatus values.
    return s ? int(s->status) : -1;
}

bool canWrite(const AppDriver &app)
{
    const auto s = stateOf(app);
    return s && s->canWrite;
}

bool pressWrite(AppDriver &app, const QString &page)
{
    // Returns at once when the page does not allow a write, instead of clicking and then waiting
    // for a success that would not come.
    if (!canWrite(app))
        return false;
    return app.click(page + QStringLiteral(".write")) && waitForSuccess(app);
}

bool editParameter(AppDriver &app, const QString &value)
{
    // The name is read once, before the edit, so the value field and the write button are looked
    // up on the same page. A failed step skips the rest.
    const QString page = pageName(app);
    return app.type(page + QStringLiteral(".value"), value) && pressWrite(app, page);
}

bool chooseOutputValue(AppDriver &app, int value)
{
    const QString page = pageName(app);
    // Rows are named by the value they stand for, not by their position: value 3 is the item
    // ending in ".row.3".
    return app.click(page + QStringLiteral(".row.") + QString::number(value)) && pressWrite(app, page);
}

bool toggleDipSwitch(AppDriver &app, int bit)
{
    const QString page = pageName(app);
    // The switch is clicked, not set, so a second call with the same bit turns it back.
    return app.click(page + QStringLiteral(".switch.") + QString::number(bit)) && pressWrite(app, page);
}

bool setBoardPassword(AppDriver &app, const QString &password)
{
    const QString page = pageName(app);
    // Does not use pressWrite(): here the write button only opens a confirmation, and the success
    // to wait for comes after confirmButton is clicked.
    return app.type(page + QStringLiteral(".password"), password) && app.click(page + QStringLiteral(".write"))
        && app.waitForItem(QStringLiteral("confirmButton")) && app.click(QStringLiteral("confirmButton"))
        && waitForSuccess(app);
}

bool reloadDiagnostics(AppDriver &app)
{
    // On this page the item named ".write" starts the new read, so the same press and wait serve
    // for it.
    return pressWrite(app, pageName(app));
}

} // namespace BoardEditorDriver
