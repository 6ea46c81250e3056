// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "features/memory_configuration/presentation/cubit/memory_operation_choice_cubit.h"
#include "features/memory_configuration/presentation/cubit/memory_remotes_list_model.h"
#include "core/utils/hex_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "features/screen_test.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QTest>

#include <initializer_list>
#include <utility>

/// The memory workflow's screens in the sandbox world: opened as the board
/// summary opens them, for the memory-only board over Bluetooth unless a
/// test says otherwise.
class MemoryScreensTest : public ScreenTest {
protected:
    static inline const QString kChoice = QStringLiteral("MemoryConfigurationOperationChoiceRoute");
    static inline const QString kInfo = QStringLiteral("MemoryConfigurationInfoRoute");
    static inline const QString kList = QStringLiteral("MemoryConfigurationListRoute");
    static inline const QString kAdd = QStringLiteral("MemoryConfigurationRemotesAddRoute");
    static inline const QString kRemotes = QStringLiteral("MemoryConfigurationRemotesSummaryRoute");
    static inline const QString kEdit = QStringLiteral("MemoryConfigurationRemotesEditRoute");
    static inline const QString kLink = QStringLiteral("MemoryConfigurationRemotesLinkVirtualRoute");
    static inline const QString kSetup = QStringLiteral("MemoryConfigurationSetupRoute");
    static inline const QString kSummary = QStringLiteral("MemoryConfigurationSummaryRoute");

    /// Signed in, on the home screen, then the operation choice for `deviceId`.
    void openWorkflow(const QString &deviceId = SandboxWorld::kMemoryOnlyBoard,
                      ConnectionType link = ConnectionType::bluetooth, bool isConnected = true)
    {
        signInToHome();
        app->go(kChoice, {{"deviceId", deviceId},
                          {"connectionType", QVariant::fromValue(link)},
                          {"isConnected", isConnected}});
        ASSERT_TRUE(app->waitForStack({"HomeRoute", kChoice}));
    }

    /// Create card, the name (and address), next: the remotes add page.
    void createMemory(const QString &name, const QString &address = {})
    {
        ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.create"));
        ASSERT_TRUE(app->waitForRoute(kInfo));
        ASSERT_TRUE(app->type("memoryConfigurationInfo.name", name));
        if (!address.isEmpty()) {
            ASSERT_TRUE(app->type("memoryConfigurationInfo.address", address));
        }
        ASSERT_TRUE(app->click("memoryConfigurationInfo.next"));
        ASSERT_TRUE(app->waitForRoute(kAdd));
    }

    /// Edit card, then the stored memory `id`.
    void pickStoredMemory(qint64 id = 1)
    {
        ASSERT_TRUE(app->click("memoryConfigurationOperationChoice.edit"));
        ASSERT_TRUE(app->waitForRoute(kList));
        const QString row = QStringLiteral("memoryConfigurationList.row.%1").arg(id);
        ASSERT_TRUE(app->waitForItem(row));
        ASSERT_TRUE(app->click(row));
    }

    /// The add page listens (the board sends its remotes' frames).
    void startListening(SimulatedBoard &board)
    {
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.add"));
        ASSERT_TRUE(AppDriver::waitUntil([&] { return board.notificationsOn(QStringLiteral("rcTransmission")); }));
        ASSERT_TRUE(app->waitForItem("memoryConfigurationRemotesAdd.searchIndicator"));
    }
    /// Stops listening; the link is closed.
    void stopListening(SimulatedBoard &board)
    {
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.add"));
        ASSERT_TRUE(AppDriver::waitUntil([&] { return board.isIdle() && !app->find("memoryConfigurationRemotesAdd.searchIndicator"); }));
    }
    /// Presses a remote near `board` and waits until the add page lists it.
    void press(SimulatedBoard &board, quint32 code, int button = 1)
    {
        world.pressRemote(board, code, button);
        ASSERT_TRUE(app->waitForItem(QStringLiteral("memoryConfigurationRemotesAdd.row.%1").arg(code)));
    }

    /// On the add page: listens, presses each remote (code, button) near
    /// `board`, stops and goes on to the remotes summary.
    void addRemotesAndGoOn(SimulatedBoard &board, std::initializer_list<std::pair<quint32, int>> presses)
    {
        startListening(board);
        for (const auto &[code, button] : presses)
            press(board, code, button);
        stopListening(board);
        ASSERT_TRUE(app->click("memoryConfigurationRemotesAdd.next"));
        ASSERT_TRUE(app->waitForRoute(kRemotes));
    }

    /// The page's state machine (the page's `machine` property).
    [[nodiscard]] QObject *machine() const
    {
        return app->page() ? app->page()->property("machine").value<QObject *>() : nullptr;
    }
    /// A value of the machine's state.
    [[nodiscard]] QVariant viewState(const char *name) const
    {
        QObject *c = machine();
        if (!c)
            return {};
        const QVariant state = c->property("state");
        const QMetaObject *meta = state.metaType().metaObject();
        const int index = meta ? meta->indexOfProperty(name) : -1;
        return index < 0 ? QVariant() : meta->property(index).readOnGadget(state.constData());
    }

    [[nodiscard]] QString text(const QString &objectName) const
    {
        QQuickItem *item = app->find(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    /// A button reacts to a press (the kit's buttons tell it as `interactive`).
    [[nodiscard]] bool enabled(const QString &objectName) const
    {
        QQuickItem *item = app->find(objectName);
        return item && item->property("interactive").toBool();
    }
    /// The scene y of a row (rows above others have a smaller one).
    [[nodiscard]] qreal rowY(const QString &objectName) const
    {
        QQuickItem *item = app->find(objectName);
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1;
    }

    /// The page's back control, pressed near its arrow (the texts shown as
    /// keys are long: the middle of the control may lie under the app bar's
    /// trailing button).
    bool clickBack()
    {
        QQuickItem *back = app->find(QStringLiteral("backControl"));
        if (!back)
            return false;
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, back->mapToScene(QPointF(12, back->height() / 2)).toPoint());
        QCoreApplication::processEvents();
        return true;
    }

    /// Answers the open confirmation dialog.
    void confirm(bool yes = true)
    {
        const QString button = yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton");
        ASSERT_TRUE(app->waitForItem(button));
        ASSERT_TRUE(app->click(button));
        ASSERT_TRUE(AppDriver::waitUntil([&] { return !app->find(QStringLiteral("confirmButton")); }));
    }
    /// Types a six-character code on the open PIN sheet (the right one
    /// closes the sheet with its last character).
    void typePin(const QString &code)
    {
        ASSERT_TRUE(app->waitForItem("pinInput"));
        ASSERT_TRUE(app->type("pinInput", code.left(5)));
        QTest::keyClick(app->window(), code.at(5).toLatin1());
        QCoreApplication::processEvents();
    }
    /// Closes the open PIN sheet without a code (Escape).
    void dismissPin()
    {
        ASSERT_TRUE(app->waitForItem("pinField"));
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(AppDriver::waitUntil([&] { return !app->find(QStringLiteral("pinField")); }));
    }

    /// The memory workflow on screen: the one the page was given, or the
    /// operation choice's.
    [[nodiscard]] MemoryConfigurationOrchestratorBloc *workflow() const
    {
        return workflowOnScreen<MemoryConfigurationOrchestratorBloc, MemoryOperationChoiceCubit>(*app);
    }
    /// The working copy of the workflow on screen.
    [[nodiscard]] MemoryConfigurationUtils &workingCopy() const
    {
        return workingCopyOnScreen<MemoryConfigurationOrchestratorBloc, MemoryOperationChoiceCubit>(*app, "memory workflow");
    }
    [[nodiscard]] QStringList workingCodes() const
    {
        QStringList codes;
        const std::optional<Memory> &memory = workingCopy().memory();
        for (const Remote &remote : memory ? memory->remotes().value_or(QList<Remote>()) : QList<Remote>())
            codes << remote.code();
        return codes;
    }
    /// Remotes as code and buttons ("4660: 1/3 2/1"), sorted by code; with
    /// `firstButton` only the first button, which is all a receiver memory
    /// keeps of a remote.
    [[nodiscard]] static QStringList describe(const QList<Remote> &remotes, bool firstButton = false)
    {
        QStringList out;
        for (const Remote &remote : remotes) {
            QStringList buttons;
            for (const RemoteButton &b : remote.remoteButtons().value_or(QList<RemoteButton>()))
                buttons << QStringLiteral("%1/%2").arg(b.order()).arg(b.channel());
            if (firstButton)
                buttons = buttons.mid(0, 1);
            buttons.sort();
            out << remote.code() + QStringLiteral(": ") + buttons.join(QLatin1Char(' '));
        }
        out.sort();
        return out;
    }
    /// The board's receiver memory read as the application reads it.
    [[nodiscard]] static QStringList boardRemotes(const SimulatedBoard &board)
    {
        QList<Remote> remotes;
        for (const QByteArray &record : board.memoryRecords()) {
            const DeviceBytes bytes = HexUtils::fromByteArray(record);
            if (!RemoteCodec::isEmptyData(bytes))
                remotes << TestEnv::run(service<RemoteCodec>().parseRemoteData(bytes, true, true));
        }
        return describe(remotes);
    }
    /// The working copy's remotes (what the pages show).
    [[nodiscard]] QStringList workingRemotes(bool firstButton = false) const
    {
        const std::optional<Memory> &memory = workingCopy().memory();
        return describe(memory ? memory->remotes().value_or(QList<Remote>()) : QList<Remote>(), firstButton);
    }
    /// The remote codes stored in the board's receiver memory, slot by slot.
    [[nodiscard]] static QList<quint32> boardCodes(const SimulatedBoard &board)
    {
        QList<quint32> codes;
        for (const QByteArray &record : board.memoryRecords()) {
            const quint32 code = quint8(record[2]) | quint32(quint8(record[3])) << 8 | quint32(quint8(record[4])) << 16;
            if (code != 0)
                codes << code;
        }
        return codes;
    }
};
