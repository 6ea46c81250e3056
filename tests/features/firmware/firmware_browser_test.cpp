// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/firmware_fixture.h"
#include "support/model_checks.h"
#include "support/test_router.h"

#include "navigation/route_table.h"
#include "features/firmware/presentation/cubit/firmware_cubit.h"
#include "features/firmware/utils/firmware_entry_value.h"

namespace {

struct Navigation {
    QString route;
    QVariantMap args;
};

/// The rows of the list as "name|dir|downloaded|installed".
QStringList rowsOf(const FirmwareEntriesModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex i = model.index(row);
        QStringList flags{model.data(i, FirmwareEntriesModel::NameRole).toString()};
        if (model.data(i, FirmwareEntriesModel::IsDirectoryRole).toBool())
            flags << QStringLiteral("dir");
        if (model.data(i, FirmwareEntriesModel::DownloadedRole).toBool())
            flags << QStringLiteral("downloaded");
        if (model.data(i, FirmwareEntriesModel::InstalledRole).toBool())
            flags << QStringLiteral("installed");
        out << flags.join(QLatin1Char('|'));
    }
    return out;
}

int rowNamed(const FirmwareEntriesModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row), FirmwareEntriesModel::NameRole).toString() == name)
            return row;
    return -1;
}

} // namespace

class FirmwareBrowserTest : public FirmwareLinkTest {
protected:
    void SetUp() override
    {
        FirmwareLinkTest::SetUp();
        // On the board: ABC_V2. Downloaded: ABC_V2 and ABC_V3; on the backend
        // also NEW_V9 and a folder.
        setBoardName("ABC_V2");
        downloaded(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"), QStringLiteral("ABC_V2.hex"));
        downloaded(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"), QStringLiteral("ABC_V3.hex"));
        const QByteArray hex = fixtureBytes(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"));
        data.firmwareFiles = {{QStringLiteral("ABC_V2.hex"), hex},
                              {QStringLiteral("NEW_V9.hex"), hex},
                              {QStringLiteral("boards/gate/G1.hex"), hex},
                              {QStringLiteral("../outside.hex"), hex}};
    }

    std::unique_ptr<FirmwareCubit> openList()
    {
        auto list = std::make_unique<FirmwareCubit>(link(), deviceIdOn(link()), options());
        checked = checkModel(list->entries());
        QObject::connect(list.get(), &FirmwareCubit::navigate,
                         [this](const QString &route, const QVariantMap &args) { navigations.push_back({route, args}); });
        list->open();
        waitShown(*list);
        return list;
    }

    static void waitShown(FirmwareCubit &browser)
    {
        waitFor([&] { return browser.state().status == ScreenStatus::Success || browser.state().status == ScreenStatus::Failure; },
                "the listing");
    }

    int nameReads() const
    {
        return bluetooth() ? board->count(QStringLiteral("read fwName")) : relay.delivered.count(QStringLiteral("get_firmware ") + kFirmwareGatewayId);
    }
    int listings() const { return harness.backend.count("GET", QStringLiteral("/firmware")); }

    std::vector<Navigation> navigations;
    std::unique_ptr<QAbstractItemModelTester> checked; // the open list's rows
};
FIRMWARE_OVER_BOTH_LINKS(FirmwareBrowserTest);

TEST_P(FirmwareBrowserTest, ListShowsFoldersFilesDownloadedChipAndTheBoardsFirmware)
{
    auto list = openList();
    const FirmwareState &s = list->state();
    EXPECT_EQ(s.status, ScreenStatus::Success);
    EXPECT_TRUE(s.showStatusCard);
    EXPECT_TRUE(s.statusCardAvailable);
    EXPECT_EQ(s.firmwareName, QStringLiteral("ABC_V2"));
    EXPECT_FALSE(s.empty);
    EXPECT_TRUE(s.breadcrumb.isEmpty());

    QStringList rows = rowsOf(*list->entries());
    // Downloaded files first (newest first), then what only the backend has;
    // the entry leading outside the firmware folder is not shown.
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char(' ')).toStdString();
    QStringList local = rows.mid(0, 2);
    local.sort();
    EXPECT_EQ(local, (QStringList{"ABC_V2|downloaded|installed", "ABC_V3|downloaded"}));
    EXPECT_EQ(rows.mid(2), (QStringList{"NEW_V9", "boards|dir"}));
}

TEST_P(FirmwareBrowserTest, TapOpensTheRouteForTheEntryWithArgumentsTheRouterTakes)
{
    auto list = openList();
    struct Case {
        QString row;
        QString route;
        bool reload;
    };
    const std::vector<Case> cases{
        {QStringLiteral("boards"), Routes::FirmwareSubListRoute, false},
        {QStringLiteral("ABC_V2"), Routes::FirmwareDetailRoute, false},
        {QStringLiteral("ABC_V3"), Routes::FirmwareUploadRoute, true},
        {QStringLiteral("NEW_V9"), Routes::FirmwareDownloadRoute, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        navigations.clear();
        list->activated(); // consumes an earlier flag
        list->openEntry(rowNamed(*list->entries(), c.row));
        ASSERT_EQ(navigations.size(), 1u);
        EXPECT_EQ(navigations[0].route, c.route);
        EXPECT_EQ(list->state().reloadOnReturn, c.reload);
        // The arguments fit the route table.
        EXPECT_NO_THROW(RouteTable::application().build(navigations[0].route, navigations[0].args));
        const QVariantMap &args = navigations[0].args;
        if (c.route == Routes::FirmwareSubListRoute) {
            EXPECT_EQ(args.value("dir").toString(), QStringLiteral("boards"));
        }
        if (c.route == Routes::FirmwareDetailRoute) {
            EXPECT_EQ(args.value("firmware").toString(), QStringLiteral("ABC_V2"));
        }
        if (c.reload) {
            EXPECT_EQ(FirmwareEntryValue::fromVariant(args.value("entry"))->path(), c.row + QStringLiteral(".hex"));
        }
        const QVariant board = args.value(c.route == Routes::FirmwareDetailRoute ? "bloc" : "orchestratorBloc");
        EXPECT_EQ(board.value<QObject *>(), list->orchestrator());
    }
    navigations.clear();
    list->openStatusCard();
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0].route, Routes::FirmwareDetailRoute);
    EXPECT_EQ(navigations[0].args.value("firmware").toString(), QStringLiteral("ABC_V2"));
}

// A downloaded file whose HEX file was deleted by hand has nothing to
// upload: it shows no mark and its tap downloads it again, whether it went
// before the folder was listed or after. The download fetches it anew and
// keeps its record; listed again, it is downloaded (and installed) again.
TEST_P(FirmwareBrowserTest, ADownloadedFileGoneFromItsFolderIsDownloadedAgain)
{
    const auto removeFile = [](const QString &path) {
        ASSERT_TRUE(QFile::remove(FirmwarePaths::firmwareFolder() + QLatin1Char('/') + path));
    };
    removeFile(QStringLiteral("ABC_V3.hex"));
    auto list = openList();
    QStringList local = rowsOf(*list->entries()).mid(0, 2);
    local.sort();
    EXPECT_EQ(local, (QStringList{"ABC_V2|downloaded|installed", "ABC_V3"}));

    removeFile(QStringLiteral("ABC_V2.hex")); // after the listing
    for (const QString &row : {QStringLiteral("ABC_V3"), QStringLiteral("ABC_V2")}) {
        SCOPED_TRACE(row.toStdString());
        navigations.clear();
        list->activated();
        list->openEntry(rowNamed(*list->entries(), row));
        ASSERT_EQ(navigations.size(), 1u);
        EXPECT_EQ(navigations[0].route, Routes::FirmwareDownloadRoute);
        EXPECT_TRUE(list->state().reloadOnReturn);
        EXPECT_EQ(FirmwareEntryValue::fromVariant(navigations[0].args.value("entry"))->path(), row + QStringLiteral(".hex"));
    }

    // The download the tap leads to fetches ABC_V2 again (the backend has it).
    const int fetched = harness.backend.count("GET", QStringLiteral("/firmware/download"));
    ASSERT_TRUE(list->orchestrator()->requestDownload(QStringLiteral("ABC_V2.hex")));
    waitFor([&] { return list->orchestrator()->state().firmwareDownloadStatus == ScreenStatus::Success; }, "the download");
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), fetched + 1);
    EXPECT_TRUE(QFile::exists(FirmwarePaths::firmwareFolder() + QStringLiteral("/ABC_V2.hex")));
    list->open();
    waitFor([&] { return rowsOf(*list->entries()).contains(QStringLiteral("ABC_V2|downloaded|installed")); }, "the mark again");
    EXPECT_EQ(TestEnv::run(FileSystemRepository::offline().findAll(QStringLiteral("ABC_V2"))).size(), 1u)
        << "the file's record was kept, not doubled";
}

// Shown again after a download or upload (the router pops back to the list
// page): the listing and the board's name are read again; back from a
// sub-list or a detail, or under a download its upload replaced: nothing is
// reloaded until the list is on top again.
TEST_P(FirmwareBrowserTest, ShownAgainReloadsOnlyAfterADownloadOrUpload)
{
    TestRouter router;
    auto list = openList();
    router.show(list.get()); // on a page of the router, which carries its taps
    const int listed = listings();
    const int read = nameReads();
    const auto tapThenBack = [&](const QString &row) {
        list->openEntry(rowNamed(*list->entries(), row));
        router.settle();
        ASSERT_EQ(router.router.depth(), 2) << row.toStdString();
        router.router.pop();
        router.settle();
        ASSERT_EQ(router.router.depth(), 1);
    };

    tapThenBack(QStringLiteral("boards"));
    tapThenBack(QStringLiteral("ABC_V2"));
    TestEnv::drainEvents();
    EXPECT_EQ(listings(), listed);
    EXPECT_EQ(nameReads(), read);

    // The download is replaced by its upload: the list stays covered.
    list->openEntry(rowNamed(*list->entries(), QStringLiteral("NEW_V9")));
    router.settle();
    router.router.replaceWith(Routes::FirmwareUploadRoute, navigations.back().args);
    router.settle();
    TestEnv::drainEvents();
    EXPECT_EQ(listings(), listed);
    EXPECT_TRUE(list->state().reloadOnReturn);

    // The board meanwhile got NEW_V9, which was downloaded on the way.
    setBoardName("NEW_V9");
    downloaded(QStringLiteral("VELMORA_GATE_CONTROLLER_V2.hex"), QStringLiteral("NEW_V9.hex"));
    router.router.pop();
    router.settle();
    waitFor([&] { return listings() == listed + 1 && nameReads() == read + 1; }, "the reload");
    waitShown(*list);
    waitFor([&] { return list->state().firmwareName == QStringLiteral("NEW_V9"); }, "the new name");
    EXPECT_FALSE(list->state().reloadOnReturn);
    EXPECT_TRUE(rowsOf(*list->entries()).contains(QStringLiteral("NEW_V9|downloaded|installed")));

    tapThenBack(QStringLiteral("boards")); // the flag was used up
    TestEnv::drainEvents();
    EXPECT_EQ(listings(), listed + 1);
}

TEST_P(FirmwareBrowserTest, SubListListsItsFolderUnderItsBreadcrumb)
{
    auto list = openList();
    const int read = nameReads();
    FirmwareCubit sub(QStringLiteral("boards/gate"), list->orchestrator());
    sub.open();
    waitShown(sub);
    EXPECT_EQ(sub.state().breadcrumb, (QStringList{"Firmware", "boards", "gate"}));
    EXPECT_FALSE(sub.state().showStatusCard);
    EXPECT_EQ(rowsOf(*sub.entries()), (QStringList{"G1"}));
    EXPECT_EQ(nameReads(), read) << "the sub-list does not read the board's name when it opens";
    EXPECT_EQ(harness.backend.requests("GET", QStringLiteral("/firmware")).last().query.queryItemValue("path", QUrl::FullyDecoded),
              QStringLiteral("boards/gate"));
}

// The body: a failed listing first, then a failed name read; each retry
// repeats only what failed.
TEST_P(FirmwareBrowserTest, FailuresShowTheirRetryAndRetryRepeatsOnlyWhatFailed)
{
    harness.backend.setFault("GET", QStringLiteral("/firmware"), {.status = 500, .times = 1});
    if (bluetooth())
        board->scriptFailures(QStringLiteral("read:fwName"), {clientError(5, QStringLiteral("refused by the board"))});
    else
        relay.script(QStringLiteral("get_firmware"), {RelayScript::fail(500)});
    auto list = openList();
    // Both failed; the listing's failure is the one shown.
    waitFor([&] { return list->orchestrator()->state().firmwareNameReadStatus == ScreenStatus::Failure && listings() == 1
                         && list->state().status == ScreenStatus::Failure
                         && list->state().exception != list->orchestrator()->state().error; },
            "both failures");
    EXPECT_EQ(list->state().status, ScreenStatus::Failure);
    EXPECT_FALSE(list->state().errorText().isEmpty());

    const int read = nameReads();
    list->retry(); // lists again
    // Listed (the rows are in), the name read's failure shown.
    waitFor([&] { return list->entries()->rowCount() == 4 && list->state().exception != nullptr
                         && list->state().exception == list->orchestrator()->state().error; },
            "the name read failure");
    EXPECT_EQ(list->state().status, ScreenStatus::Failure);
    EXPECT_EQ(nameReads(), read);

    const int listed = listings();
    list->retry(); // reads the name again
    waitFor([&] { return list->state().status == ScreenStatus::Success; }, "the content");
    EXPECT_EQ(listings(), listed);
    EXPECT_EQ(list->state().firmwareName, QStringLiteral("ABC_V2"));
}

TEST_P(FirmwareBrowserTest, EmptyFolderAndABoardWithoutName)
{
    data.firmwareFiles.clear();
    TestEnv::run(service<AppDatabase>().execute(QStringLiteral("DELETE FROM file")));
    setBoardName(QByteArray(16, '\0'));
    auto list = openList();
    EXPECT_EQ(list->state().status, ScreenStatus::Success);
    EXPECT_TRUE(list->state().empty);
    EXPECT_FALSE(list->state().statusCardAvailable);
    navigations.clear();
    list->openStatusCard();
    EXPECT_TRUE(navigations.empty());
}
