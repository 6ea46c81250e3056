// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/injection.h"

#include "app/periodic_sync_service.h"
#include "core/config/first_frame_gate.h"
#include "core/database/app_database.h"
#include "app/notification_module.h"
#include "core/localization/translation_cache_service.h"
#include "core/network/api_client.h"
#include "kit/custom_toast.h"
#include "kit/text_translator.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "platform/bluetooth/deferred_ble_central.h"
#include "platform/bluetooth/qt/qt_ble_central.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/keep_awake/keep_awake.h"
#include "platform/secure_storage/keychain_secure_store.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/bluetooth_service/board_model_lookup.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/firmware_service.h"
#include "services/gateway_service.h"
#include "services/locale_service.h"
#include "services/memory_service.h"
#include "services/memory_type_service.h"
#include "services/mqtt_service/mqtt_service.h"
#include "services/remote_button_service.h"
#include "services/remote_service.h"
#include "services/settings_service.h"
#include "services/sync_service/sync_service.h"
#include "services/user_service.h"

#include <QDir>
#include <QPointer>

namespace {
/// Registers each of `Services` as a lazy singleton made by its default
/// constructor, in the order given.
template <typename... Services>
void registerLazyServices(ServiceContainer &container)
{
    (container.registerLazySingleton<Services>([] { return std::make_unique<Services>(); }), ...);
}

/// Tells the user, once the window shows, that the local data was damaged:
/// what was kept of it in the new database, what was held apart, and where
/// the old file lies; then lets the database know it was told.
QCoro::Task<void> tellLocalDataDamaged(QPointer<AppDatabase> database, DamagedFileReport report)
{
    co_await FirstFrameGate::passed();
    QString key;
    switch (report.read) {
    case DamagedFileReport::Read::Whole:
        key = report.unsentKept > 0 ? QStringLiteral("failures.local_data_damaged.kept")
                                    : QStringLiteral("failures.local_data_damaged.nothing_pending");
        break;
    case DamagedFileReport::Read::Partly:
        key = QStringLiteral("failures.local_data_damaged.partly_read");
        break;
    case DamagedFileReport::Read::Nothing:
        key = QStringLiteral("failures.local_data_damaged.unreadable");
        break;
    }
    const QVariantMap args{{QStringLiteral("count"), report.unsentKept},
                           {QStringLiteral("path"), QDir::toNativeSeparators(report.keptAt)}};
    QString text = TextTranslator::current().tr(key, args);
    if (report.heldApart > 0) {
        const QString held = report.heldForNextSignIn ? QStringLiteral("failures.local_data_damaged.held_for_next_sign_in")
                                                      : QStringLiteral("failures.local_data_damaged.held_apart");
        text += QLatin1Char(' ') + TextTranslator::current().tr(held, {{QStringLiteral("count"), report.heldApart}});
    }
    // A long text with a path to copy: it stays until the user closes it.
    CustomToast::instance().showFailure(text, false, CustomToast::UntilDismissed);
    if (!database)
        co_return;
    try {
        co_await database->damagedFileNoticeShown(report.keptAt);
    } catch (const std::exception &e) {
        // Told again at the next start.
        qCWarning(lcDb).noquote() << QStringLiteral("The notice of the damaged file could not be set down: %1")
                                         .arg(QString::fromUtf8(e.what()));
    }
}

/// Tells the user that rows held apart after a rescue stay apart for good.
void tellHeldRecordsKeptApart(int count, const QString &keptAt)
{
    const QVariantMap args{{QStringLiteral("count"), count}, {QStringLiteral("path"), QDir::toNativeSeparators(keptAt)}};
    CustomToast::instance().showFailure(TextTranslator::current().tr(QStringLiteral("failures.local_data_damaged.kept_apart"), args),
                                        false, CustomToast::UntilDismissed);
}

/// Tells the user, once the window shows, that the data folder was replaced
/// while in use, and where the data used before, with its changes never
/// uploaded, is kept.
QCoro::Task<void> tellLocalDataReplaced(QString keptAt, int unsent)
{
    co_await FirstFrameGate::passed();
    const QString key = unsent >= 0 ? QStringLiteral("failures.local_data_replaced.kept")
                                    : QStringLiteral("failures.local_data_replaced.unread");
    const QVariantMap args{{QStringLiteral("count"), unsent}, {QStringLiteral("path"), QDir::toNativeSeparators(keptAt)}};
    CustomToast::instance().showFailure(TextTranslator::current().tr(key, args), false, CustomToast::UntilDismissed);
}

/// The platform layers the application looks up in the container, each the
/// platform's own as a lazy singleton. A layer registered already stays: the
/// sandbox and the tests register their stand-ins before start-up.
void registerPlatformServices(ServiceContainer &container)
{
    container.registerLazyDefault<ConnectivityChecker>([] { return std::make_unique<SystemConnectivityChecker>(); });
    // Reaches the platform only at the first long device operation.
    container.registerLazyDefault<KeepAwake>([] { return KeepAwake::createDefault(); });
    // Opening the platform's central asks the Bluetooth stack for its
    // adapters: not before the first frame unless something needs it.
    container.registerLazyDefault<BleCentral>(
        [] { return std::make_shared<DeferredBleCentral>([] { return std::make_shared<QtBleCentral>(); }); });
    container.registerLazyDefault<SecureStore>([] { return std::make_unique<KeychainSecureStore>(SecureKeys::all()); });
}
} // namespace

// Registrations in the application's fixed order. Each later subsystem adds
// its rows at its place.
QCoro::Task<void> registerServices(ServiceContainer &container)
{
    registerPlatformServices(container);
    // 1: the local-notifications plugin, the process's one instance (unless
    // the sandbox or a test registered its own before).
    if (!container.isRegistered<LocalNotifications>())
        container.registerSingleton<LocalNotifications>(NotificationModule().localNotifications());
    // 2: the local database (eager; no SQL until the first statement).
    auto database = std::make_unique<AppDatabase>();
    QObject::connect(database.get(), &AppDatabase::damagedFileSetAside, database.get(),
                     [db = database.get()](const QString &keptAt) {
                         fireAndForget(tellLocalDataDamaged(QPointer<AppDatabase>(db), db->damagedFile(keptAt)));
                     });
    QObject::connect(database.get(), &AppDatabase::heldRecordsKeptApart, database.get(), &tellHeldRecordsKeptApart);
    QObject::connect(database.get(), &AppDatabase::replacedFileKept, database.get(),
                     [](const QString &keptAt, int unsent) { fireAndForget(tellLocalDataReplaced(keptAt, unsent)); });
    container.registerSingleton<AppDatabase>(std::move(database));
    // 3: the shared HTTP client (base URL from the environment, error reporter).
    container.registerSingleton<ApiClient>(ApiClient::create());
    // 4: translation files on disk and their version.
    container.registerLazySingleton<TranslationCacheService>([] { return std::make_unique<TranslationCacheService>(); });
    // 5: the platform's secure store.
    container.registerLazySingleton<SecureStorageService>([] { return SecureStorageService::createDefault(); });
    // (6, 9) The working copies (a board's parameter images, the memory being
    // configured) are no services: each workflow's orchestrator owns its own.
    // 7: firmware files and names.
    container.registerLazySingleton<FirmwareCodec>([] { return std::make_unique<FirmwareCodec>(); });
    // 8: memory-type block, memory password and lock.
    container.registerLazySingleton<MemoryCodec>([] { return std::make_unique<MemoryCodec>(); });
    // 10: memory records, live remote frames and virtual-remote links.
    container.registerLazySingleton<RemoteCodec>([] {
        auto codec = std::make_unique<RemoteCodec>();
        // Remotes read from a receiver are completed from the stored ones.
        codec->setStoredRemoteLookup([](QString code) { return service<RemoteService>().findOneByCode(std::move(code)); });
        return codec;
    });
    // 11: in-memory application switches.
    container.registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    // 12: the Bluetooth LE link, initialised before anything can look it up.
    std::function<QCoro::Task<std::unique_ptr<BluetoothService>>()> createBluetooth = [] {
        return BluetoothService::initialize(boardModelLookupFromLocalDatabase());
    };
    auto bluetoothRegistered = container.registerSingletonAsync<BluetoothService>(std::move(createBluetooth));
    co_await std::move(bluetoothRegistered);
    // 13-25: the services made on first use.
    registerLazyServices<ControlBoardEntryService, // 13: saved board configurations.
                         ControlBoardModelService, // 14: board models, looked up by board id.
                         FirmwareService,          // 15: downloaded firmware files.
                         GatewayService,           // 16: the cloud gateways of the discovery list.
                         LocaleService,            // 17: the supported-language list.
                         MemoryService,            // 18: receiver memories with their remotes.
                         MemoryTypeService,        // 19: memory types.
                         MqttService,              // 20: the board commands relayed by the backend.
                         RemoteButtonService,      // 21: buttons of a remote within a memory.
                         RemoteService,            // 22: remotes and virtual remotes.
                         SettingsService,          // 23: remote-button defaults.
                         SyncService,              // 24: the full synchronisation.
                         UserService>(container);  // 25: the signed-in user.
    // 26: sign-in state, 401 handler and the initial sign-in check.
    auto authRegistered = container.registerSingletonAsync<AuthService>(&AuthService::initialize);
    co_await std::move(authRegistered);
    // 27: made now, so the synchronisation service exists before the periodic
    // worker's first run.
    container.registerSingleton<PeriodicSyncService>(std::make_unique<PeriodicSyncService>(
        container.get<SyncService>(), container.get<LocalNotifications>()));
}

QCoro::Task<void> configureDependencies()
{
    co_await registerServices(ServiceContainer::instance());
}
