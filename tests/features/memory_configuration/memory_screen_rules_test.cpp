// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the memory workflow's pages, without the application: which
// buttons react, when a page may go on or be left, what the progress and
// storage read, what a tap on a remote does, and the lock password's form.
#include "kit/text_translator.h"
#include "support/model_checks.h"
#include "features/memory_configuration/presentation/cubit/memory_list_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "features/memory_configuration/presentation/cubit/memory_setup_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_summary_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_add_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_edit_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_link_virtual_cubit.h"
#include "features/memory_configuration/presentation/cubit/remotes_summary_cubit.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(MemoryScreenRules, RemotesAddButtonsFollowWhatRuns)
{
    struct Case {
        const char *name;
        bool listening, connecting, importing, saving, newMemory;
        int found;
        bool busy, canProceed, importEnabled, addEnabled, addIsStop;
    };
    const std::vector<Case> cases = {
        {"new, nothing found", false, false, false, false, true, 0, false, false, true, true, false},
        {"new, one found", false, false, false, false, true, 1, false, true, true, true, false},
        {"stored, nothing found", false, false, false, false, false, 0, false, true, true, true, false},
        {"connecting", false, true, false, false, true, 2, true, false, false, true, true},
        {"listening", true, false, false, false, true, 2, true, false, false, true, true},
        {"importing", false, false, true, false, true, 2, true, false, true, false, false},
        {"saving", false, false, false, true, false, 2, true, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemotesAddState s;
        s.listening = c.listening;
        s.connecting = c.connecting;
        s.importing = c.importing;
        if (c.saving)
            s.status = ScreenStatus::Loading; // the merge of the found remotes runs
        s.newMemory = c.newMemory;
        s.foundCount = c.found;
        EXPECT_EQ(s.busy(), c.busy);
        EXPECT_EQ(s.canProceed(), c.canProceed);
        EXPECT_EQ(s.importEnabled(), c.importEnabled);
        EXPECT_EQ(s.addEnabled(), c.addEnabled);
        EXPECT_EQ(s.addIsStop(), c.addIsStop);
    }
}

TEST(MemoryScreenRules, ProgressShowsOnlyWhileItRunsAndKnowsItsSize)
{
    struct Case {
        const char *name;
        bool running;
        int done, total;
        QString importText, writeText;
    };
    const std::vector<Case> cases = {
        {"idle", false, 5, 30, "", ""},
        {"size not read yet", true, 0, 0, "", ""},
        {"first slot", true, 0, 30, "0/30", ""}, // a write shows nothing before its first slot
        {"under way", true, 7, 30, "7/30", "7/30"},
        {"last slot", true, 30, 30, "30/30", "30/30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemotesAddState add;
        add.importing = c.running;
        add.importProgress = c.done;
        add.importTotal = c.total;
        EXPECT_EQ(add.importProgressText(), c.importText);
        MemorySummaryState summary;
        summary.busy = c.running;
        summary.writeProgress = c.done;
        summary.capacity = c.total;
        EXPECT_EQ(summary.progressText(), c.writeText);
    }
}

TEST(MemoryScreenRules, SetupStorageFullOverflownAndWhatMayStillBeAdded)
{
    struct Case {
        const char *name;
        int remotes, capacity;
        bool creating;
        bool full, overflown;
        int maxNew;
        double used;
        bool canAdd, canProceed;
    };
    const std::vector<Case> cases = {
        {"empty", 0, 30, false, false, false, 30, 0.0, true, false},
        {"some", 15, 30, false, false, false, 15, 0.5, true, true},
        {"creating", 15, 30, true, false, false, 15, 0.5, false, false},
        {"full", 30, 30, false, true, false, 0, 1.0, false, true},
        {"overflown", 31, 30, false, true, true, -1, 1.0, false, false},
        {"no memory type", 2, 0, false, true, true, -2, 0.0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySetupState s;
        s.remoteCount = c.remotes;
        s.capacity = c.capacity;
        if (c.creating)
            s.status = ScreenStatus::Loading;
        EXPECT_EQ(s.full(), c.full);
        EXPECT_EQ(s.overflown(), c.overflown);
        EXPECT_EQ(s.maxNew(), c.maxNew);
        EXPECT_DOUBLE_EQ(s.usedFraction(), c.used);
        EXPECT_EQ(s.canAdd(), c.canAdd);
        EXPECT_EQ(s.canProceed(), c.canProceed);
    }
}

TEST(MemoryScreenRules, PagesGoOnOrLetGoOnlyWhenNothingRuns)
{
    struct Case {
        const char *name;
        bool expected;
        std::function<bool()> flag;
    };
    const auto link = [](int count, bool busy) {
        RemotesLinkVirtualState s;
        s.virtualCount = count;
        s.busy = busy;
        return s.canStart();
    };
    const auto list = [](bool searching, bool connecting) {
        MemoryListState s;
        s.searching = searching;
        s.connecting = connecting;
        return s.canLeave();
    };
    const auto remotes = [](int shown) {
        RemotesSummaryState s;
        s.shownCount = shown;
        return s.canProceed();
    };
    const auto confirmDelete = [](bool selectionMode, int selected) {
        MemorySetupState s;
        s.selectionMode = selectionMode;
        s.selectedCount = selected;
        return s.canConfirmDelete();
    };
    const auto deleteButton = [](bool selectionMode, int shown) {
        RemotesSummaryState s;
        s.selectionMode = selectionMode;
        s.shownCount = shown;
        return s.deleteEnabled();
    };
    const std::vector<Case> cases = {
        {"link: one virtual remote", true, [&] { return link(1, false); }},
        {"link: none", false, [&] { return link(0, false); }},
        {"link: already running", false, [&] { return link(3, true); }},
        {"list: idle", true, [&] { return list(false, false); }},
        {"list: connecting for a remote", false, [&] { return list(false, true); }},
        {"list: waiting for a remote", false, [&] { return list(true, false); }},
        {"remotes: one shown", true, [&] { return remotes(1); }},
        {"remotes: none shown", false, [&] { return remotes(0); }},
        {"setup: confirm with a ticked remote", true, [&] { return confirmDelete(true, 1); }},
        {"setup: confirm with nothing ticked", false, [&] { return confirmDelete(true, 0); }},
        {"setup: confirm outside selection mode", false, [&] { return confirmDelete(false, 2); }},
        {"remotes: delete to select from", true, [&] { return deleteButton(false, 1); }},
        {"remotes: delete with nothing shown", false, [&] { return deleteButton(false, 0); }},
        {"remotes: delete leaves selection mode", true, [&] { return deleteButton(true, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.flag(), c.expected);
    }
}

TEST(MemoryScreenRules, SummaryButtonWritesOnlyWithAReceiverMemory)
{
    MemorySummaryState s;
    s.isConnected = true;
    EXPECT_EQ(s.buttonKey(), "miscellaneous.buttons.write_on_device");
    s.isConnected = false;
    EXPECT_EQ(s.buttonKey(), "miscellaneous.buttons.finish");
    s.capacity = 30;
    s.usedCount = 32;
    EXPECT_EQ(s.freeCount(), -2);
}

TEST(MemoryScreenRules, TapOnARemoteSelectsOnlyInSelectionMode)
{
    const auto remote = [](const char *code) {
        return Remote(std::nullopt, QString(), QString::fromLatin1(code), QString(), RemoteType::physical,
                      QList<RemoteButton>{RemoteButton(std::nullopt, 1, 1, {}, {})}, {}, {});
    };
    MemoryConfigurationRemotesListModel model;
    const auto checked = checkModel(&model);
    model.setRemotes({remote("1"), remote("2"), remote("3")});
    model.toggle(0);
    EXPECT_EQ(model.selectedCount(), 0) << "outside selection mode a tap opens the remote";

    model.setSelectionMode(true);
    struct Step {
        int row;
        int selected;
    };
    for (const Step &step : {Step{0, 1}, Step{2, 2}, Step{0, 1}, Step{7, 1}, Step{-1, 1}}) {
        SCOPED_TRACE(step.row);
        model.toggle(step.row);
        EXPECT_EQ(model.selectedCount(), step.selected);
    }
    model.setSelectionMode(false);
    EXPECT_EQ(model.selectedCount(), 0) << "leaving selection mode forgets the selection";

    // A tap: inert outside selection mode, unless the list opens its remotes.
    QList<int> opened;
    QObject::connect(&model, &MemoryConfigurationRemotesListModel::opened, &model, [&](int row) { opened << row; });
    EXPECT_FALSE(model.rowsReact());
    model.tap(1);
    EXPECT_TRUE(opened.isEmpty());
    model.setOpenable(true);
    EXPECT_TRUE(model.rowsReact());
    model.tap(1);
    model.tap(9);
    EXPECT_EQ(opened, QList<int>{1});
    model.setSelectionMode(true);
    model.tap(2);
    EXPECT_EQ(opened, QList<int>{1}) << "in selection mode a tap ticks";
    EXPECT_EQ(model.selectedCount(), 1);
}

TEST(MemoryScreenRules, TheEditMachineAsksForTheChannelAndTakesOnlyANumberBack)
{
    RemotesEditCubit machine;
    const Remote remote(std::nullopt, QStringLiteral("Gate"), QStringLiteral("4660"), QString(), RemoteType::physical,
                        QList<RemoteButton>{RemoteButton(std::nullopt, 2, 1, {}, {})}, {}, {});
    machine.setRemote(QVariant::fromValue(remote));
    QList<QPair<QString, QVariantMap>> asked;
    QObject::connect(&machine, &RemotesEditCubit::navigateForResult, &machine,
                     [&](const QString &route, const QVariantMap &args) { asked.append({route, args}); });
    machine.openButton();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).first, "RemoteButtonAssociationRoute");
    EXPECT_EQ(asked.at(0).second, (QVariantMap{{"buttonNumber", 2}, {"channelNumber", 1}}));

    struct Case {
        const char *name;
        QVariant result;
        int channel;
    };
    for (const Case &c : {Case{"no choice", QVariant(), 1}, Case{"a text", QVariant(QStringLiteral("3")), 1},
                          Case{"a number from the page", QVariant(3.0), 3}, Case{"an integer", QVariant(4), 4}}) {
        SCOPED_TRACE(c.name);
        machine.channelChosen(c.result);
        EXPECT_EQ(machine.state().channelNumber, c.channel);
        EXPECT_EQ(machine.state().buttonNumber, 2);
    }
}

TEST(MemoryScreenRules, LockPasswordIsSixLettersOrDigits)
{
    const TextTranslator &tr = TextTranslator::current();
    const QString required = tr.tr(QStringLiteral("miscellaneous.validations.required"),
                                   {{QStringLiteral("field"),
                                     tr.tr(QStringLiteral("features.memory_configuration.presentation.screens.summary.form.password"))}});
    const QString length = tr.tr(QStringLiteral("miscellaneous.validations.equal_length"), {{QStringLiteral("value"), QStringLiteral("6")}});
    const QString alphanumeric = tr.tr(QStringLiteral("miscellaneous.validations.alphanumeric"));
    struct Case {
        const char *typed;
        QString error;
    };
    const FormRules &rules = MemorySummaryCubit::rules();
    for (const Case &c : {Case{"", required}, Case{"A1b2C", length}, Case{"A1b2C3d", length}, Case{"A1b2C!", alphanumeric},
                          Case{"A1 2C3", alphanumeric}, Case{"A1b2C3", QString()}}) {
        SCOPED_TRACE(c.typed);
        const QVariantMap values{{QStringLiteral("password"), QString::fromLatin1(c.typed)}};
        EXPECT_EQ(rules.errorOf(QStringLiteral("password"), values), c.error);
    }
}

} // namespace
