// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/sandbox_world.h"

#include "support/bluez_emulation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
/// The application's packaged translation of `code`, as the backend serves it.
QJsonObject packagedTranslations(const QString &code)
{
    QFile file(QStringLiteral(":/qt/qml/OrvApp/assets/translations/") + code + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

/// The layout of a sandbox board model ("duo", "uno"): parameters, DIP
/// switches, outputs and diagnostics with plain-text names.
QJsonObject sandboxModelSettings(const QString &model)
{
    QFile file(QStringLiteral(ORVAPP_TEST_DATA_DIR "/models/sandbox_models.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object().value(model).toObject()
                                          : QJsonObject();
}

/// The firmware tree the backend offers: every file below
/// "tests/data/firmware/sandbox", by its path relative to that folder.
QMap<QString, QByteArray> sandboxFirmware()
{
    const QDir root(QStringLiteral(ORVAPP_TEST_DATA_DIR "/firmware/sandbox"));
    QMap<QString, QByteArray> files;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(root.relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}
/// A saved configuration of a sandbox model, as the load screen takes it:
/// images of the sizes its boards have (the Duo's two engines, the Uno's
/// one), with the values a technician would have set; `variant` makes each
/// entry its own.
QString savedConfiguration(bool twoEngines, int variant)
{
    QByteArray main(SandboxWorld::kParametersSize, '\0');
    main[4] = char(50 + 5 * (variant % 8));   // motor force %
    main[5] = char(40 + 5 * (variant % 6));   // opening speed %
    main[6] = char(variant % 2);              // soft stop
    main[18] = char(30 + 10 * (variant % 10)); // pause time s
    main[20] = char(0x2c);                    // working time 300 s
    main[21] = char(0x01);
    main[40] = char(0x01 | (variant % 2 ? 0x04 : 0x00)); // DIP switches
    const auto texts = [](const QByteArray &bytes) {
        QJsonArray out;
        for (const char byte : bytes)
            out.append(QString::fromLatin1(QByteArray(1, byte).toHex()));
        return out;
    };
    QJsonObject saved{{QStringLiteral("parameters"), texts(main)}, {QStringLiteral("parametersM2"), QJsonValue()}};
    if (twoEngines) {
        main[60] = char(0x21); // courtesy and flashing lights
        main[62] = char(0x03); // auxiliary output: electric lock
        QByteArray second(SandboxWorld::kParametersM2Size, '\0');
        second[4] = char(45 + 5 * (variant % 8)); // motor 2 force %
        second[8] = char(2 + variant % 4);        // motor 2 delay s
        saved.insert(QStringLiteral("parameters"), texts(main));
        saved.insert(QStringLiteral("parametersM2"), texts(second));
    }
    return QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));
}

/// Gives `entry` a configuration its model's boards take.
void makeLoadable(QJsonObject &entry, bool twoEngines, int variant)
{
    entry.insert(QStringLiteral("configuration"), savedConfiguration(twoEngines, variant));
}
} // namespace

SandboxWorld::SandboxWorld()
{
    backend.start();
    fillBackend();
    addBoards();
}

SandboxWorld::~SandboxWorld() = default;

QJsonObject SandboxWorld::user() const
{
    return auth.accounts.value(kEmail).user;
}

QByteArray SandboxWorld::parameterImage(int size, int seed)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 13 + seed * 29) % 256);
    return out;
}

void SandboxWorld::fillBackend()
{
    auth.addAccount(kEmail, kPassword);
    // As the real backend: a reset code is good once, and only when it was sent.
    auth.strictResetCodes = true;
    // The board configuration's advanced mode is open to this account.
    auth.accounts[kEmail].properties = QJsonObject{
        {QStringLiteral("control_board_configuration_advanced_mode"), QJsonObject{{QStringLiteral("password"), kAdvancedModeCode}}}};
    const QJsonObject me = user();
    for (const QString &code : {QStringLiteral("it"), QStringLiteral("en")})
        auth.translations.insert(code, packagedTranslations(code));

    QJsonObject duo = DataBackend::model(QStringLiteral("model-duo"), QStringLiteral("12.2"), QStringLiteral("Duo 230V"), 7);
    QJsonObject uno = DataBackend::model(QStringLiteral("model-uno"), QStringLiteral("14.1"), QStringLiteral("Uno 24V"), 8);
    duo.insert(QStringLiteral("settings"), sandboxModelSettings(QStringLiteral("duo")));
    uno.insert(QStringLiteral("settings"), sandboxModelSettings(QStringLiteral("uno")));
    data.users = {me};
    data.models = {duo, uno};

    QJsonObject gate = DataBackend::entry(QStringLiteral("entry-1"), QStringLiteral("Villa Rossi, main gate"), me, duo, 101);
    gate.insert(QStringLiteral("address"), QStringLiteral("Via Roma 12, Verona"));
    QJsonObject door = DataBackend::entry(QStringLiteral("entry-2"), QStringLiteral("Warehouse door"), me, uno, 102);
    door.insert(QStringLiteral("address"), QStringLiteral("Via dell'Industria 4, Padova"));
    // Saved from boards of their models: each loads onto the boards it is offered for.
    makeLoadable(gate, true, 1);
    makeLoadable(door, false, 2);
    data.entries = {gate, door};

    const QJsonObject small = DataBackend::memoryType(QStringLiteral("mt-30"), 30, QStringLiteral("std"));
    const QJsonObject large = DataBackend::memoryType(QStringLiteral("mt-120"), 120, QStringLiteral("plus"));
    data.memoryTypes = {small, large};

    QJsonObject first = DataBackend::remote(QStringLiteral("remote-1"), QStringLiteral("1193046"),
                                            QJsonArray{DataBackend::button(QStringLiteral("button-1"), 1, 1),
                                                       DataBackend::button(QStringLiteral("button-2"), 2, 2)});
    first.insert(QStringLiteral("id"), 21);
    QJsonObject second = DataBackend::remote(QStringLiteral("remote-2"), QStringLiteral("4660"),
                                             QJsonArray{DataBackend::button(QStringLiteral("button-3"), 1, 3)});
    second.insert(QStringLiteral("id"), 22);
    data.remotes = {first, second};
    QJsonObject condo = DataBackend::memory(QStringLiteral("memory-1"), QStringLiteral("Condominium Via Po"), small, me,
                                            QJsonArray{first, second});
    condo.insert(QStringLiteral("id"), 31);
    data.memories = {condo};
    // What POST /remotes/create-virtual hands out, in order.
    for (int i = 1; i <= 40; ++i) {
        QJsonObject remote = DataBackend::remote(QStringLiteral("virtual-%1").arg(i), QString::number(8000000 + i), {},
                                                 QStringLiteral("virtual"));
        remote.insert(QStringLiteral("id"), 500 + i);
        remote.insert(QStringLiteral("name"), QStringLiteral("Virtual %1").arg(i));
        data.virtualRemotes.append(remote);
    }

    addSavedRecords(duo, uno, small, large);

    data.gateways = {DataBackend::gateway(QStringLiteral("gateway-1"), kGateGateway, duo, 900),
                     DataBackend::gateway(QStringLiteral("gateway-2"), kDoorGateway, uno, 901)};

    // Real Intel HEX images, in folders: the gate board runs DUO_V1_5, the
    // door board UNO_V2_0.
    const QMap<QString, QByteArray> firmware = sandboxFirmware();
    for (auto it = firmware.cbegin(); it != firmware.cend(); ++it)
        data.firmwareFiles.insert(it.key(), it.value());
}

void SandboxWorld::addSavedRecords(const QJsonObject &duo, const QJsonObject &uno, const QJsonObject &small,
                                   const QJsonObject &large)
{
    const QJsonObject me = user();
    // Another account that used this machine: what the backend hands out of
    // it lands in the local database, and the lists must never show it.
    const QJsonObject other = DataBackend::user(QStringLiteral("doc-other"), kOtherEmail, 40);
    data.users.append(other);

    // Ten more saved configurations of the account: with the two above, two
    // pages of the list.
    const QStringList places = {QStringLiteral("Bakery Bianchi, shutter"), QStringLiteral("Condominium Via Po, garage"),
                                QStringLiteral("Farm Ferri, cattle gate"), QStringLiteral("Garden centre, sliding gate"),
                                QStringLiteral("Gym Verdi, barrier"),      QStringLiteral("Hotel Lago, car park"),
                                QStringLiteral("School Manzoni, gate"),    QStringLiteral("Villa Neri, swing gate"),
                                QStringLiteral("Winery Colli, 50% gate"),  QStringLiteral("Workshop_2, door")};
    for (int i = 0; i < places.size(); ++i) {
        QJsonObject entry = DataBackend::entry(QStringLiteral("entry-1%1").arg(i, 2, 10, QLatin1Char('0')), places[i], me,
                                               i % 3 ? duo : uno, 110 + i);
        entry.insert(QStringLiteral("address"), QStringLiteral("Via Garibaldi %1, Vicenza").arg(i + 1));
        entry.insert(QStringLiteral("updatedAt"), DataBackend::time(10 + i));
        makeLoadable(entry, i % 3 != 0, 3 + i);
        data.entries.append(entry);
    }
    QJsonObject foreign = DataBackend::entry(QStringLiteral("entry-other"), kOtherAccountsEntry, other, duo, 190);
    foreign.insert(QStringLiteral("address"), QStringLiteral("Via Mazzini 9, Treviso"));
    makeLoadable(foreign, true, 20);
    data.entries.append(foreign);

    // Eleven more saved memories of the account, the first of the large type
    // holding five remotes (two virtual) and another without an address.
    QJsonArray remotes;
    for (int i = 0; i < 5; ++i) {
        QJsonObject remote = DataBackend::remote(QStringLiteral("remote-3%1").arg(i), QString::number(7000 + i),
                                                 QJsonArray{DataBackend::button(QStringLiteral("button-3%1").arg(i), 1, 1)},
                                                 i < 2 ? QStringLiteral("virtual") : QStringLiteral("physical"));
        remote.insert(QStringLiteral("id"), 30 + i);
        data.remotes.append(remote);
        remotes.append(remote);
    }
    const QStringList memories = {QStringLiteral("Residence Aurora"), QStringLiteral("Office park, barrier"),
                                  QStringLiteral("Bakery Bianchi"),   QStringLiteral("Farm Ferri"),
                                  QStringLiteral("Garden centre"),    QStringLiteral("Gym Verdi"),
                                  QStringLiteral("Hotel Lago"),       QStringLiteral("School Manzoni"),
                                  QStringLiteral("Villa Neri"),       QStringLiteral("Winery Colli"),
                                  QStringLiteral("Workshop 2")};
    for (int i = 0; i < memories.size(); ++i) {
        QJsonObject memory = DataBackend::memory(QStringLiteral("memory-1%1").arg(i, 2, 10, QLatin1Char('0')), memories[i],
                                                 i == 0 ? large : small, me, i == 0 ? remotes : QJsonArray{});
        memory.insert(QStringLiteral("id"), 110 + i);
        // Older than the memory above, which the memory workflow's list shows first.
        memory.insert(QStringLiteral("updatedAt"), DataBackend::time(i - 20));
        memory.insert(QStringLiteral("address"), i == 1 ? QJsonValue() : QJsonValue(QStringLiteral("Via Roma %1, Padova").arg(i + 1)));
        data.memories.append(memory);
    }
    QJsonObject foreignMemory = DataBackend::memory(QStringLiteral("memory-other"), kOtherAccountsMemory, small, other);
    foreignMemory.insert(QStringLiteral("id"), 190);
    data.memories.append(foreignMemory);

    // The memory types' names, as the backend's translations hold them.
    for (const QString &code : {QStringLiteral("it"), QStringLiteral("en")}) {
        QJsonObject texts = auth.translations.value(code);
        QJsonObject models = texts.value(QStringLiteral("models")).toObject();
        QJsonObject memoryType = models.value(QStringLiteral("memory_type")).toObject();
        const bool italian = code == QLatin1String("it");
        memoryType.insert(QStringLiteral("type"), QJsonObject{{QStringLiteral("std"), italian ? "Standard" : "Standard"},
                                                              {QStringLiteral("plus"), italian ? "Estesa" : "Extended"}});
        models.insert(QStringLiteral("memory_type"), memoryType);
        texts.insert(QStringLiteral("models"), models);
        auth.translations.insert(code, texts);
    }
}

SimulatedBoard *SandboxWorld::board(const QString &nameOrId) const
{
    const QString name = nameOrId.trimmed();
    if (name == QLatin1String("gate") || name.compare(kGateBoard, Qt::CaseInsensitive) == 0 || name == kGateGateway)
        return gateBoard;
    if (name == QLatin1String("door") || name.compare(kDoorBoard, Qt::CaseInsensitive) == 0 || name == kDoorGateway)
        return doorBoard;
    if (name == QLatin1String("memory") || name.compare(kMemoryOnlyBoard, Qt::CaseInsensitive) == 0)
        return memoryOnlyBoard;
    if (name.compare(kSecondGateBoard, Qt::CaseInsensitive) == 0)
        return secondGateBoard;
    return nullptr;
}

void SandboxWorld::pressRemote(SimulatedBoard &board, quint32 code, int button)
{
    // The frame carries the key code of the button: buttons 1, 2, 3, 4 send 4, 1, 2, 3.
    static constexpr quint8 kKeyOfButton[] = {4, 1, 2, 3};
    const quint8 key = kKeyOfButton[std::clamp(button, 1, 4) - 1];
    ++m_pressCounter;
    board.press(code, key, m_pressCounter);
    if (bluez)
        bluez->press(board.deviceId, code, key, m_pressCounter);
}

void SandboxWorld::dropLinkAtNextSteps(SimulatedBoard &board, int times)
{
    if (bluez)
        bluez->dropLinkAtOperation(board.deviceId, 1, BluezEmulation::LinkLossOrder::lossFirst, times);
    else
        board.dropLinkAtOperation(1, times);
}

void SandboxWorld::addBoards()
{
    const SandboxBoards boards = addSandboxBoards(*central);
    gateBoard = boards.gate;
    doorBoard = boards.door;
    memoryOnlyBoard = boards.memoryOnly;
    secondGateBoard = boards.secondGate;
    relay.attach(kGateGateway, gateBoard);
    relay.attach(kDoorGateway, doorBoard);
}

SandboxWorld::SandboxBoards SandboxWorld::addSandboxBoards(SimulatedCentral &central)
{
    SimulatedBoard *gateBoard = central.addBoard(kGateBoard);
    gateBoard->statusBlock = SimulatedBoard::statusBlockFor(12, 2);
    gateBoard->boardPassword = kGateBoardPassword;
    gateBoard->eeType = QByteArray::fromHex("010000");
    gateBoard->runFirmware("DUO_V1_5");
    gateBoard->slots[0] = SimulatedBoard::memoryRecord(0, 1193046, 0x21, 0x00, 7).mid(2);
    gateBoard->slots[1] = SimulatedBoard::memoryRecord(1, 4660, 0x03, 0x00, 12).mid(2);

    SimulatedBoard *doorBoard = central.addBoard(kDoorBoard);
    doorBoard->statusBlock = SimulatedBoard::statusBlockFor(14, 1);
    doorBoard->eeType = QByteArray::fromHex("080000");
    doorBoard->runFirmware("UNO_V2_0");
    doorBoard->rssi = -72;

    SimulatedBoard *memoryOnlyBoard = central.addBoard(kMemoryOnlyBoard);
    memoryOnlyBoard->eeType = QByteArray::fromHex("010100");
    memoryOnlyBoard->slots[0] = SimulatedBoard::memoryRecord(0, 5592405, 0x12, 0x34, 3).mid(2);
    memoryOnlyBoard->rssi = -80;

    SimulatedBoard *secondGateBoard = central.addBoard(kSecondGateBoard);
    secondGateBoard->statusBlock = SimulatedBoard::statusBlockFor(12, 2);
    secondGateBoard->eeType = QByteArray::fromHex("010000");
    secondGateBoard->runFirmware("DUO_V1_6");
    secondGateBoard->parameters = parameterImage(kParametersSize, 5);
    secondGateBoard->parametersM2 = parameterImage(kParametersM2Size, 6);
    secondGateBoard->rssi = -65;

    // The gate board (Duo, two engines): values for every parameter, DIP
    // switch and output of its model's layout.
    QByteArray &main = gateBoard->parameters;
    main[4] = char(75);          // motor force %
    main[5] = char(60);          // opening speed %
    main[6] = char(1);           // soft stop
    main[18] = char(120);        // pause time 120 s (word 9)
    main[20] = char(0x2c);       // working time 300 s (word 10)
    main[21] = char(0x01);
    main[40] = char(0x05);       // DIP switches 1 and 3 on (word 20)
    main[60] = char(0x21);       // courtesy light on while moving, flashing light blinking (word 30)
    main[62] = char(0x03);       // auxiliary output: electric lock (word 31)
    gateBoard->parametersM2 = QByteArray(kParametersM2Size, '\0');
    gateBoard->parametersM2[4] = char(70);  // motor 2 force %
    gateBoard->parametersM2[8] = char(4);   // motor 2 delay s
    // Its status block: an obstacle error, and the inputs, DIP switches and
    // trimmers the layout reads (words 12 and 13, bytes 28 and 29).
    QByteArray &status = gateBoard->statusBlock;
    status[20] = char(0x09);     // external power, battery charging
    status[21] = char(0x02);     // obstacle
    status[24] = char(0x0b);     // inputs: photocells and stop at rest, open and close active
    status[26] = char(0xa5);
    status[28] = char(180);
    status[29] = char(64);

    // The door board (Uno, one engine).
    doorBoard->parameters[4] = char(40);
    doorBoard->parameters[18] = char(30);
    doorBoard->parameters[40] = char(0x01);
    return {gateBoard, doorBoard, memoryOnlyBoard, secondGateBoard};
}
