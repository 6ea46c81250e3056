// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h"
#include "kit/kit_clock.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/presentation/cubit/configuration_summary_cubit.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "features/screen_test.h"
#include "services/control_board_model_service.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QSet>

/// A screen test of the board workflows: the sandbox world's boards and
/// gateways, and the screens' own timers (scan idle time, search delay) on a
/// clock the test moves by hand.
class BoardScreenTest : public ScreenTest {
protected:
    void registerStandIns(ServiceContainer &container) override
    {
        // The fixture keeps the clock; the application, which goes first,
        // only uses it.
        container.registerShared<KitClock>(std::shared_ptr<KitClock>(std::shared_ptr<void>(), &clock));
    }

    /// The workflow on screen: the summary's, or the one an editor page was given.
    [[nodiscard]] BoardConfigurationOrchestratorBloc *workflow() const
    {
        return workflowOnScreen<BoardConfigurationOrchestratorBloc, ConfigurationSummaryCubit>(*app);
    }
    /// The working copy of the workflow on screen.
    HexConfigurationCodec &codec() const
    {
        return workingCopyOnScreen<BoardConfigurationOrchestratorBloc, ConfigurationSummaryCubit>(*app, "configuration workflow");
    }

    /// Lets `by` pass on the screens' clock and delivers what follows.
    void pass(std::chrono::milliseconds by)
    {
        clock.advance(by);
        TestEnv::drainEvents();
    }

    /// The status block of `board` as discovery decodes it.
    static ControlBoardInfo infoOf(const SimulatedBoard &board)
    {
        return ControlBoardInfo::fromHex(HexUtils::toHexBytes(HexUtils::fromByteArray(board.statusBlock)));
    }
    static std::shared_ptr<const ControlBoardModel> storedModel(const QString &code)
    {
        return std::make_shared<const ControlBoardModel>(
            TestEnv::run(service<ControlBoardModelService>().findOneByBoardId(code)));
    }
    /// The summary route's arguments for a board found over Bluetooth.
    static QVariantMap summaryOf(const SimulatedBoard &board, const QString &deviceId, const QString &modelCode)
    {
        return BoardRoutes::summaryArgs(infoOf(board), storedModel(modelCode), ConnectionType::bluetooth, deviceId,
                                        Eeprom(HexUtils::fromByteArray(board.eeType)));
    }

    [[nodiscard]] bool visible(const QString &objectName) const
    {
        QQuickItem *item = app->find(objectName);
        return item && item->isVisible();
    }
    [[nodiscard]] QString textOf(const QString &objectName) const
    {
        QQuickItem *item = app->find(objectName);
        return item ? item->property("text").toString() : QString();
    }
    [[nodiscard]] bool backShown() const
    {
        QQuickItem *back = app->find(QStringLiteral("backControl"));
        return back && back->property("active").toBool();
    }

    /// "<class>.<property>" of every property of the window's objects (the
    /// items, what QML made for them, and the members of gadget values such
    /// as a machine's state) whose text holds `secret`.
    [[nodiscard]] QStringList holdersOf(const QString &secret) const
    {
        QStringList found;
        QSet<QObject *> seen;
        std::function<void(QObject *)> visit = [&](QObject *object) {
            if (!object || seen.contains(object))
                return;
            seen.insert(object);
            const QMetaObject *meta = object->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                const QVariant value = property.read(object);
                const QString where = QString::fromLatin1(meta->className()) + QLatin1Char('.') + property.name();
                if (holds(value, secret))
                    found.append(where);
                if (QObject *child = value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? value.value<QObject *>() : nullptr)
                    visit(child);
            }
            for (QObject *child : object->children())
                visit(child);
            if (auto *item = qobject_cast<QQuickItem *>(object)) {
                for (QQuickItem *child : item->childItems())
                    visit(child);
            }
        };
        visit(app->window());
        return found;
    }

    ManualClock clock;

private:
    static bool holds(const QVariant &value, const QString &secret)
    {
        if (value.metaType().id() == QMetaType::QString)
            return value.toString().contains(secret);
        if (value.metaType().id() == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            return std::any_of(list.begin(), list.end(), [&](const QVariant &v) { return holds(v, secret); });
        }
        if (value.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            return std::any_of(map.begin(), map.end(), [&](const QVariant &v) { return holds(v, secret); });
        }
        if (value.metaType().flags().testFlag(QMetaType::IsGadget) && value.metaType().metaObject()) {
            const QMetaObject *gadget = value.metaType().metaObject();
            for (int i = 0; i < gadget->propertyCount(); ++i) {
                if (holds(gadget->property(i).readOnGadget(value.constData()), secret))
                    return true;
            }
        }
        return false;
    }
};
