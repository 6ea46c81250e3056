// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/relay_backend.h"

#include "support/simulated_board.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Answers the relay's two endpoints by turning each JSON command into reads and writes on a
// simulated board. handle() checks the request, takes the command's next script step, lets apply()
// work the board and then shapes the response as the step says. A request refused for its token,
// shape, topic, ID or endpoint uses up no step; one that apply() rejects does. Commands in this
// list are taken on the publish endpoint only, all others on the receive endpoint only.
const QStringList kPublishCommands = {
    QStringLiteral("set_parameters"), QStringLiteral("set_parametersM2"), QStringLiteral("set_password"),
    QStringLiteral("set_RC_password"), QStringLiteral("set_firmware"),
};

TestResponse error(int status, const QString &text)
{
    return TestResponse::json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

// Bytes go out as numbers 0-255. The quint8 cast keeps high bytes from turning negative where char
// is signed: 0xFF becomes 255, not -1.
QJsonArray ints(const QByteArray &bytes)
{
    QJsonArray out;
    for (char c : bytes)
        out.append(int(quint8(c)));
    return out;
}

QByteArray bytesOf(const QJsonObject &message, const QString &key)
{
    const QJsonValue v = message.value(key);
    if (!v.isArray())
        throw std::invalid_argument(key.toStdString() + " must be a list");
    QByteArray out;
    for (const QJsonValue e : v.toArray()) {
        const double d = e.toDouble(-1);
        // Refuses a value instead of cutting it to fit: 12.5 differs from its floor, 256 is over
        // the range, and a text or null is no number at all.
        if (!e.isDouble() || d != std::floor(d) || d < 0 || d > 255)
            throw std::invalid_argument(key.toStdString() + " must hold bytes 0-255");
        out.append(char(int(d)));
    }
    return out;
}

QString textOf(const QJsonObject &message, const QString &key)
{
    const QJsonValue v = message.value(key);
    if (!v.isString())
        throw std::invalid_argument(key.toStdString() + " must be a text");
    return v.toString();
}

// Plain ASCII ranges, so the result does not depend on the locale and a byte such as 0xFF never
// counts.
bool isAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

RelayBackend::RelayBackend(TestBackend &backend)
{
    // Both handlers hold `this`, so this object has to stay alive and in place for as long as the
    // backend can serve these routes.
    backend.route("POST", kPublishPath, [this](const RecordedRequest &r, const QStringList &) { return handle(r, true); });
    backend.route("POST", kReceivePath, [this](const RecordedRequest &r, const QStringList &) { return handle(r, false); });
}

void RelayBackend::attach(const QString &relayId, SimulatedBoard *board)
{
    // The board is not owned and must outlive the requests for it. Attaching the same id again
    // replaces the earlier board.
    m_boards.insert(relayId, board);
}

void RelayBackend::script(const QString &command, QList<RelayScript> steps)
{
    // Steps are added behind those still waiting, so repeated calls queue up instead of replacing
    // each other.
    m_scripts[command].append(steps);
}

TestResponse RelayBackend::handle(const RecordedRequest &request, bool publish)
{
    if (!requiredToken.isEmpty() && request.header("authorization") != "Bearer " + requiredToken.toUtf8())
        return error(401, QStringLiteral("Unauthorized"));

    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return error(400, QStringLiteral("body must be a JSON object"));
    const QJsonObject body = doc.object();
    const QJsonValue timeoutValue = body.value(QStringLiteral("timeout"));
    // `timeout` has to be present, if only as null: a missing key reads as undefined, which
    // isNull() does not accept. A fraction is refused as well.
    if (!body.value(QStringLiteral("topic")).isString() || !body.value(QStringLiteral("message")).isObject()
        || !(timeoutValue.isNull() || (timeoutValue.isDouble() && timeoutValue.toDouble() == std::floor(timeoutValue.toDouble()))))
        return error(400, QStringLiteral("body must be {topic: text, message: object, timeout: null or integer}"));

    // The identifier may hold no slash, plus or hash, the MQTT separator and wildcards, so it is
    // exactly one topic level.
    static const QRegularExpression topicRx(QStringLiteral(
        "^devices/([^/+#]+)/(get_diagnostics|get_parameters|get_parametersM2|get_password|set_parameters|"
        "set_parametersM2|set_password|get_EEpromRC|read_EEpromRC|write_EEpromRC|lock_EEpromRC|get_RC_password|"
        "set_RC_password|get_firmware|set_firmware|load_firmware|start_firmware)$"));
    const QRegularExpressionMatch m = topicRx.match(body.value(QStringLiteral("topic")).toString());
    if (!m.hasMatch())
        return error(400, QStringLiteral("unknown topic"));
    const QString id = m.captured(1);
    const QString command = m.captured(2);
    const QJsonObject message = body.value(QStringLiteral("message")).toObject();
    // A missing or non-text ID reads as empty and fails here too, since the topic's identifier has
    // at least one character.
    if (message.value(QStringLiteral("ID")).toString() != id)
        return error(400, QStringLiteral("message ID differs from the topic"));
    // Refuses both mix-ups: get_password on publish (true against false) and set_password on
    // receive (false against true).
    if (publish != kPublishCommands.contains(command))
        return error(400, QStringLiteral("command not taken on this endpoint"));

    RelayScript step;
    auto it = m_scripts.find(command);
    // Each request takes one step off the queue, even when no board is attached; with none left,
    // the default step gives the normal answer.
    if (it != m_scripts.end() && !it->isEmpty())
        step = it->takeFirst();

    SimulatedBoard *board = m_boards.value(id);
    // Decided before the board is looked at, so a scripted failure works for an id without a board
    // and leaves an attached board unchanged.
    if (step.kind == RelayScript::status)
        return error(step.httpStatus, QStringLiteral("relay failure"));
    if (step.kind == RelayScript::hang) {
        TestResponse r = error(504, QStringLiteral("late"));
        r.delayMs = int(step.delay.count());
        return r;
    }
    if (!board || step.kind == RelayScript::boardSilent) {
        TestResponse r = error(504, QStringLiteral("The device did not answer in time"));
        // With the default scale of 0.001, a timeout of 30000 is answered after 30 ms; a null
        // timeout waits silentWait instead.
        r.delayMs = timeoutValue.isNull() ? int(silentWait.count()) : int(timeoutValue.toDouble() * timeoutScale);
        return r;
    }

    QJsonObject answer;
    try {
        answer = apply(board, command, id, message);
    } catch (const std::invalid_argument &e) {
        // A message that apply() rejects ends here, so it is entered neither in `delivered` nor in
        // the board's log.
        return error(400, QString::fromStdString(e.what()));
    }
    delivered.append(command + QLatin1Char(' ') + id);
    board->log.append(QStringLiteral("relay ") + command);

    TestResponse r = TestResponse::json(publish ? QJsonObject{} : answer);
    if (command == QLatin1String("start_firmware"))
        r.delayMs = int(startDelay.count());
    // Set after the start_firmware delay, so a scripted delay replaces that one and is not added
    // to it.
    if (step.kind == RelayScript::late)
        r.delayMs = int(step.delay.count());
    if (step.kind == RelayScript::held)
        r.holdUntil = step.until;
    if (step.kind == RelayScript::rawBody)
        r.body = step.body;
    // The body is rebuilt from the board's answer object, so a patched publish command returns
    // that object with its ID, where a normal one returns an empty object. Removal comes last: a
    // key both set and removed is absent.
    if (step.kind == RelayScript::patch) {
        for (auto f = step.set.begin(); f != step.set.end(); ++f)
            answer.insert(f.key(), f.value());
        for (const QString &key : step.remove)
            answer.remove(key);
        r.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    }
    return r;
}

QJsonObject RelayBackend::apply(SimulatedBoard *board, const QString &command, const QString &id,
                                const QJsonObject &message)
{
    QJsonObject answer{{QStringLiteral("ID"), id}};
    const auto read = [board](const char *name) { return board->handleRead(QLatin1String(name)); };
    // The first byte of the board's acknowledgement is the result. No acknowledgement, or an empty
    // one, counts as 1, which load_firmware treats as a failure.
    const auto ret = [](const std::optional<QByteArray> &ack) { return ack && !ack->isEmpty() ? int(quint8(ack->at(0))) : 1; };

    if (command == QLatin1String("get_diagnostics")) {
        answer.insert(QStringLiteral("Dati"), ints(read("cbDiagnostics")));
    } else if (command == QLatin1String("get_parameters")) {
        answer.insert(QStringLiteral("Dati"), ints(read("cbParameters")));
    } else if (command == QLatin1String("get_parametersM2")) {
        answer.insert(QStringLiteral("Dati"), ints(read("cbParametersM2")));
    } else if (command == QLatin1String("get_password")) {
        answer.insert(QStringLiteral("Password"), QString::fromLatin1(read("cbPassword")));
    } else if (command == QLatin1String("set_parameters") || command == QLatin1String("set_parametersM2")) {
        // Read before the board is touched, so a malformed list throws without having changed any
        // parameters.
        const QByteArray image = bytesOf(message, QStringLiteral("Dati"));
        board->commitParameters();
        board->handleWrite(command == QLatin1String("set_parameters") ? QStringLiteral("cbParameters")
                                                                      : QStringLiteral("cbParametersM2"),
                           image);
        board->commitParameters();
    } else if (command == QLatin1String("set_password")) {
        board->handleWrite(QStringLiteral("cbPassword"), textOf(message, QStringLiteral("Password")).toLatin1());
    } else if (command == QLatin1String("get_EEpromRC")) {
        answer.insert(QStringLiteral("EEprom"), ints(read("eeType")));
    } else if (command == QLatin1String("read_EEpromRC")) {
        const QJsonValue rc = message.value(QStringLiteral("RC"));
        if (!rc.isDouble() || rc.toDouble() < 0 || rc.toDouble() > 65535)
            throw std::invalid_argument("RC must be a slot index");
        const int slot = rc.toInt();
        QByteArray request;
        // The slot goes out as two bytes, low byte first, hence the limit of 65535: slot 300
        // (0x012C) is sent as 0x2C, 0x01.
        request.append(char(slot & 0xFF)).append(char((slot >> 8) & 0xFF));
        answer.insert(QStringLiteral("RC"), ints(board->handleWrite(QStringLiteral("eeRead"), request).value_or(QByteArray())));
    } else if (command == QLatin1String("write_EEpromRC")) {
        answer.insert(QStringLiteral("Ret"), ret(board->handleWrite(QStringLiteral("eeWrite"), bytesOf(message, QStringLiteral("Dati")))));
    } else if (command == QLatin1String("lock_EEpromRC")) {
        const QJsonValue lock = message.value(QStringLiteral("Lock"));
        if (!lock.isBool())
            throw std::invalid_argument("Lock must be a boolean");
        board->handleWrite(QStringLiteral("eeToggleLock"), QByteArray(1, lock.toBool() ? '\1' : '\0'));
    } else if (command == QLatin1String("get_RC_password")) {
        const QByteArray stored = read("eePassword");
        // A password counts as set only if its first six bytes are all letters or digits;
        // otherwise the answer is an empty text.
        const bool set = stored.size() >= 6 && std::all_of(stored.begin(), stored.begin() + 6, isAlnum);
        answer.insert(QStringLiteral("Password"), set ? QString::fromLatin1(stored.left(6)) : QString());
    } else if (command == QLatin1String("set_RC_password")) {
        const QString password = textOf(message, QStringLiteral("Password"));
        // An empty text clears the password: the 0xFF bytes written are not alphanumeric, which
        // get_RC_password reports as none set.
        board->handleWrite(QStringLiteral("eePassword"),
                           password.isEmpty() ? QByteArray(7, char(0xFF)) + QByteArray(1, '\0') : password.toLatin1());
    } else if (command == QLatin1String("get_firmware")) {
        const QByteArray name = read("fwName");
        // The name ends at the first zero byte; a name that fills the whole field has none and is
        // taken entire.
        const qsizetype end = name.indexOf('\0');
        answer.insert(QStringLiteral("Name"), QString::fromLatin1(end < 0 ? name : name.left(end)));
    } else if (command == QLatin1String("set_firmware")) {
        QByteArray name = textOf(message, QStringLiteral("Name")).toLatin1().left(16);
        // The board is handed exactly 16 bytes: a longer name was cut above, a shorter one is
        // filled up with zeros.
        name.append(QByteArray(16 - name.size(), '\0'));
        board->handleWrite(QStringLiteral("fwName"), name);
    } else if (command == QLatin1String("load_firmware")) {
        int result = 0;
        // Lines are written in order up to the first one with a result other than 0, and that
        // result is the answer. A text ending in a line break yields a last, empty line, which is
        // written too.
        for (const QString &line : textOf(message, QStringLiteral("Load")).split(QStringLiteral("\r\n"))) {
            result = ret(board->handleWrite(QStringLiteral("fwLoad"), line.toLatin1()));
            if (result != 0)
                break;
        }
        answer.insert(QStringLiteral("Ret"), result);
    } else if (command == QLatin1String("start_firmware")) {
        answer.insert(QStringLiteral("Ret"), ret(board->handleWrite(QStringLiteral("fwStart"), QByteArray(1, '\1'))));
    }
    return answer;
}
