#include "support/sandbox_world.h"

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

    addSavedRecords(duo, uno, small, large);

    data.gateways = {DataBackend::gateway(QStringLiteral("gateway-1"), kGateGateway, duo, 900),
                     DataBackend::gateway(QStringLiteral("gateway-2"), kDoorGateway, uno, 901)};

    const QByteArray firmware = sampleFirmware();
    data.firmwareFiles.insert(QStringLiteral("duo/DUO_V1_6.hex"), firmware);
    data.firmwareFiles.insert(QStringLiteral("duo/beta/DUO_V1_7_BETA.hex"), firmware);
    data.firmwareFiles.insert(QStringLiteral("uno/UNO_V2_0.hex"), firmware);
}

void SandboxWorld::addSavedRecords(const QJsonObject &duo, const QJsonObject &uno, const QJsonObject &small,
                                   const QJsonObject &large)
{
    const QJsonObject me = user();
    // Another account that used this machine: what the backend hands out of
    // it lands in the local database, and the lists must never show it.
    const QJsonObject other = DataBackend::user(QStringLiteral("doc-other"), kOtherEmail, 40);
    data.users.append(other);

    // Saved configurations: twelve of the account's (two pages of the list).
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
        data.entries.append(entry);
    }
    QJsonObject foreign = DataBackend::entry(QStringLiteral("entry-other"), kOtherAccountsEntry, other, duo, 190);
    foreign.insert(QStringLiteral("address"), QStringLiteral("Via Mazzini 9, Treviso"));
    data.entries.append(foreign);

    // Saved memories: twelve of the account's, the first of the large type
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
        memory.insert(QStringLiteral("updatedAt"), DataBackend::time(10 + i));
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
