#include "support/sandbox_world.h"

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

QByteArray sampleFirmware()
{
    QFile file(QStringLiteral(ORVAPP_TEST_DATA_DIR "/firmware/sample.hex"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

void SandboxWorld::fillBackend()
{
    auth.addAccount(kEmail, kPassword);
    const QJsonObject me = user();
    for (const QString &code : {QStringLiteral("it"), QStringLiteral("en")})
        auth.translations.insert(code, packagedTranslations(code));

    const QJsonObject duo = DataBackend::model(QStringLiteral("model-duo"), QStringLiteral("12.2"), QStringLiteral("Duo 230V"), 7);
    const QJsonObject uno = DataBackend::model(QStringLiteral("model-uno"), QStringLiteral("14.1"), QStringLiteral("Uno 24V"), 8);
    data.users = {me};
    data.models = {duo, uno};

    QJsonObject gate = DataBackend::entry(QStringLiteral("entry-1"), QStringLiteral("Villa Rossi, main gate"), me, duo, 101);
    gate.insert(QStringLiteral("address"), QStringLiteral("Via Roma 12, Verona"));
    QJsonObject door = DataBackend::entry(QStringLiteral("entry-2"), QStringLiteral("Warehouse door"), me, uno, 102);
    door.insert(QStringLiteral("address"), QStringLiteral("Via dell'Industria 4, Padova"));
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

    data.gateways = {DataBackend::gateway(QStringLiteral("gateway-1"), kGateGateway, duo, 900),
                     DataBackend::gateway(QStringLiteral("gateway-2"), kDoorGateway, uno, 901)};

    const QByteArray firmware = sampleFirmware();
    data.firmwareFiles.insert(QStringLiteral("duo/DUO_V1_6.hex"), firmware);
    data.firmwareFiles.insert(QStringLiteral("duo/beta/DUO_V1_7_BETA.hex"), firmware);
    data.firmwareFiles.insert(QStringLiteral("uno/UNO_V2_0.hex"), firmware);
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
    return nullptr;
}

void SandboxWorld::pressRemote(SimulatedBoard &board, quint32 code, int button)
{
    // The frame carries the key code of the button: buttons 1, 2, 3, 4 send 4, 1, 2, 3.
    static constexpr quint8 kKeyOfButton[] = {4, 1, 2, 3};
    board.press(code, kKeyOfButton[std::clamp(button, 1, 4) - 1], ++m_pressCounter);
}

void SandboxWorld::addBoards()
{
    gateBoard = central->addBoard(kGateBoard);
    gateBoard->statusBlock = SimulatedBoard::statusBlockFor(12, 2);
    gateBoard->boardPassword = kGateBoardPassword;
    gateBoard->eeType = QByteArray::fromHex("010000");
    gateBoard->firmwareName = QByteArray("DUO_V1_5").append(QByteArray(8, '\0'));
    gateBoard->slots[0] = SimulatedBoard::memoryRecord(0, 1193046, 0x21, 0x00, 7).mid(2);
    gateBoard->slots[1] = SimulatedBoard::memoryRecord(1, 4660, 0x03, 0x00, 12).mid(2);

    doorBoard = central->addBoard(kDoorBoard);
    doorBoard->statusBlock = SimulatedBoard::statusBlockFor(14, 1);
    doorBoard->eeType = QByteArray::fromHex("080000");
    doorBoard->firmwareName = QByteArray("UNO_V2_0").append(QByteArray(8, '\0'));
    doorBoard->rssi = -72;

    memoryOnlyBoard = central->addBoard(kMemoryOnlyBoard);
    memoryOnlyBoard->eeType = QByteArray::fromHex("010100");
    memoryOnlyBoard->slots[0] = SimulatedBoard::memoryRecord(0, 5592405, 0x12, 0x34, 3).mid(2);
    memoryOnlyBoard->rssi = -80;

    relay.attach(kGateGateway, gateBoard);
    relay.attach(kDoorGateway, doorBoard);
}
