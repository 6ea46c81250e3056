#include "support/sandbox_world.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
/// The application's packaged translation of `code`, as the backend serves it.
QJsonObject packagedTranslations(const QString &code)
{
    QFile file(QStringLiteral(":/qt/qml/OrvApp/assets/translations/") + code + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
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

    data.gateways = {DataBackend::gateway(QStringLiteral("gateway-1"), kGateGateway, duo, 900),
                     DataBackend::gateway(QStringLiteral("gateway-2"), kDoorGateway, uno, 901)};

    // Real Intel HEX images, in folders: the gate board runs DUO_V1_5, the
    // door board UNO_V2_0.
    const QMap<QString, QByteArray> firmware = sandboxFirmware();
    for (auto it = firmware.cbegin(); it != firmware.cend(); ++it)
        data.firmwareFiles.insert(it.key(), it.value());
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
