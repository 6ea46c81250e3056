// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/test_backend.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

class SimulatedBoard;

/// How the relay answers one request for a command.
struct RelayScript {
    enum Kind {
        normal,      // the board's answer
        status,      // the backend fails with HTTP `status`; the board is not reached
        boardSilent, // the board does not answer: the backend gives up after the request's time-out with 504
        hang,        // the backend answers only after `delay` (longer than the client waits)
        rawBody,     // the board is reached; the answer's body is replaced by `body`
        patch,       // the board's answer with `set` put in and `remove` taken out
        late,        // the board's answer, sent after `delay` (within the client's wait)
        held,        // the board's answer, sent once `until` has finished (a Gate's future)
    };
    Kind kind = normal;
    int httpStatus = 500;
    QByteArray body;
    QJsonObject set;
    QStringList remove;
    std::chrono::milliseconds delay{0};
    QFuture<void> until;

    static RelayScript fail(int code) { RelayScript s{status}; s.httpStatus = code; return s; }
    static RelayScript silent() { return {boardSilent}; }
    static RelayScript slow(std::chrono::milliseconds d) { RelayScript s{hang}; s.delay = d; return s; }
    static RelayScript delayed(std::chrono::milliseconds d) { RelayScript s{late}; s.delay = d; return s; }
    static RelayScript heldUntil(QFuture<void> f) { RelayScript s{held}; s.until = std::move(f); return s; }
    static RelayScript raw(QByteArray b) { RelayScript s{rawBody}; s.body = std::move(b); return s; }
    static RelayScript patched(QJsonObject set, QStringList remove = {})
    {
        RelayScript s{patch};
        s.set = std::move(set);
        s.remove = std::move(remove);
        return s;
    }
};

/// The backend's relay on the test backend: POST "/mqtt-handler/publish" and
/// "/mqtt-handler/receive" hand each command to a simulated board (the same
/// board the simulated Bluetooth central serves, so both links see one board
/// state), as the gateway in front of a real board would. It checks what a
/// strict relay checks (bearer token, body shape, topic, "ID" equal to the
/// topic's identifier, the endpoint of the command) and answers 400/401 when
/// a check fails; scripts make it fail, stay silent, hang or garble answers.
class RelayBackend {
public:
    static inline const QString kPublishPath = QStringLiteral("/mqtt-handler/publish");
    static inline const QString kReceivePath = QStringLiteral("/mqtt-handler/receive");

    explicit RelayBackend(TestBackend &backend);

    /// Commands for `relayId` reach `board`.
    void attach(const QString &relayId, SimulatedBoard *board);
    /// How the next requests for `command` ("get_diagnostics", ...) are
    /// answered, one entry per request; afterwards normally.
    void script(const QString &command, QList<RelayScript> steps);

    /// When not empty, requests need "Authorization: Bearer <token>" (else 401).
    QString requiredToken;
    /// How long the backend waits for a silent board: the request's "timeout"
    /// times this scale, or silentWait for a request without one.
    double timeoutScale = 0.001;
    std::chrono::milliseconds silentWait{50};
    /// The board takes this long to answer start_firmware.
    std::chrono::milliseconds startDelay{0};
    /// "<command> <id>" of every command that reached a board, in order.
    QStringList delivered;

private:
    TestResponse handle(const RecordedRequest &request, bool publish);
    /// Applies the command to the board; returns the board's answer object.
    /// Throws std::invalid_argument for a message the board cannot take.
    QJsonObject apply(SimulatedBoard *board, const QString &command, const QString &id, const QJsonObject &message);

    QHash<QString, SimulatedBoard *> m_boards;
    QHash<QString, QList<RelayScript>> m_scripts;
};
