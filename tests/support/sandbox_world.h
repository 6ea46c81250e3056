// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/auth_backend.h"
#include "support/data_backend.h"
#include "support/relay_backend.h"
#include "support/simulated_board.h"
#include "support/test_backend.h"

#include <QString>

#include <memory>

class BluezEmulation;

/// The world the sandbox and the screen tests run the application in: the
/// test backend on loopback with a signed-up account and its records (board
/// models with their layouts, saved board configurations, gateways, memories
/// and memory types, remotes, the firmware tree of "tests/data/firmware/sandbox"),
/// four simulated boards that the Bluetooth scan finds (two of them of the
/// same model, to carry a saved configuration from one to the other), and the
/// backend's relay bound to two of them.
///
/// Tests change any part of it before (or while) the application runs.
class SandboxWorld {
public:
    /// The account a person (or a test) signs in with.
    static inline const QString kEmail = QStringLiteral("demo@orvapp.test");
    static inline const QString kPassword = QStringLiteral("OrvDemo-2024");

    /// The simulated boards (Bluetooth device ids) and the relay ids of the
    /// gateways in front of them.
    static inline const QString kGateBoard = QStringLiteral("5A:00:00:00:00:01");     // board password A1B2C3
    static inline const QString kDoorBoard = QStringLiteral("5A:00:00:00:00:02");     // no board password
    static inline const QString kMemoryOnlyBoard = QStringLiteral("5A:00:00:00:00:03"); // a receiver memory alone
    static inline const QString kSecondGateBoard = QStringLiteral("5A:00:00:00:00:04"); // the gate board's model, no password
    static inline const QString kGateGateway = QStringLiteral("GW-0001");
    static inline const QString kDoorGateway = QStringLiteral("GW-0002");
    static inline const QByteArray kGateBoardPassword = QByteArrayLiteral("A1B2C3");
    /// Another account whose saved configuration and memory are stored on
    /// this machine: no list of the signed-in account shows them.
    static inline const QString kOtherEmail = QStringLiteral("marco@orvapp.test");
    static inline const QString kOtherAccountsEntry = QStringLiteral("Marco's shop, roller door");
    static inline const QString kOtherAccountsMemory = QStringLiteral("Marco's shop");
    /// The account's access code of the board configuration's advanced mode.
    static inline const QString kAdvancedModeCode = QStringLiteral("741852");
    /// Sizes of the parameter images of the gate board's model (a saved
    /// configuration fits every board of that model).
    static constexpr int kParametersSize = 256;
    static constexpr int kParametersM2Size = 64;

    SandboxWorld();
    ~SandboxWorld();
    SandboxWorld(const SandboxWorld &) = delete;
    SandboxWorld &operator=(const SandboxWorld &) = delete;

    /// The account's user record as the backend sends it.
    [[nodiscard]] QJsonObject user() const;
    /// A simulated board by its device id, by the gateway that relays to it,
    /// or by a short name ("gate", "door", "memory"); null when none.
    [[nodiscard]] SimulatedBoard *board(const QString &nameOrId) const;
    /// Presses button `button` (1-4) of the remote `code` near `board`: a live
    /// frame on its remote channel, with a counter that rises per press. The
    /// board hears it whichever way it is reached: over the relay, and over
    /// Bluetooth (on the emulated BlueZ's copy of it, when there is one).
    void pressRemote(SimulatedBoard &board, quint32 code, int button = 1);
    /// The board's Bluetooth link is lost at its next radio step, and at the
    /// `times` - 1 steps after it (out of reach for a while: the retries of
    /// a write give up), on the board the application's Bluetooth reaches
    /// (the emulated BlueZ's copy of it, when there is one).
    void dropLinkAtNextSteps(SimulatedBoard &board, int times = 1);

    /// The emulated BlueZ, when the application's Bluetooth runs over one:
    /// its own copies of the four boards (addSandboxBoards, in its process)
    /// are then the ones the application's Qt central talks to, while the
    /// relay keeps the in-process boards. Null otherwise.
    BluezEmulation *bluez = nullptr;

    TestBackend backend;
    AuthBackend auth{backend}; // before the data endpoints: its /users/me wins
    DataBackend data{backend};
    RelayBackend relay{backend};
    /// Shared with the application's Bluetooth service.
    std::shared_ptr<SimulatedCentral> central = std::make_shared<SimulatedCentral>();
    SimulatedBoard *gateBoard = nullptr;
    SimulatedBoard *doorBoard = nullptr;
    SimulatedBoard *memoryOnlyBoard = nullptr;
    SimulatedBoard *secondGateBoard = nullptr;

    /// The four boards of the sandbox with their settings, added to `central`
    /// (the in-process one, or the one behind the emulated BlueZ).
    struct SandboxBoards {
        SimulatedBoard *gate;
        SimulatedBoard *door;
        SimulatedBoard *memoryOnly;
        SimulatedBoard *secondGate;
    };
    static SandboxBoards addSandboxBoards(SimulatedCentral &central);

    /// `size` bytes that differ from one `seed` to another.
    static QByteArray parameterImage(int size, int seed);

private:
    quint16 m_pressCounter = 0;
    void fillBackend();
    void addBoards();
    /// The account's saved configurations and memories (enough to page), and
    /// one of each of another account.
    void addSavedRecords(const QJsonObject &duo, const QJsonObject &uno, const QJsonObject &small,
                         const QJsonObject &large);
};
