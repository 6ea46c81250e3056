// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/network/http_client.h"

#include "core/config/first_frame_gate.h"
#include "core/utils/logging.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace {

// Runs HTTP requests on Qt's network classes as coroutines. The verb methods and download() turn
// their arguments into one HttpRequest and hand it to fetch(), which calls send() once and offers
// a failure to the interceptors in turn. send() connects the reply's signals to a shared Watch
// record holding the phase, a time-out and a refused redirect. Once the reply has finished,
// finishReply() reads that record and either returns the response or throws. The network access
// manager and the base options are shared by the client's requests; the Watch, the timer and the
// download file belong to a single one.
QByteArray encode(const QJsonValue &value)
{
    QByteArray out;
    OrderedJson::writeValue(value, out);
    return out;
}

/// Decodes any JSON text, scalars included (QJsonDocument reads only objects
/// and arrays at the top).
std::optional<QJsonValue> decodeJson(const QByteArray &raw)
{
    QJsonParseError error{};
    // The brackets make a scalar an array element: 5 becomes [5] and is read back as 5. The size
    // test below then refuses what only the brackets made valid, namely empty text (no element)
    // and "1,2" (two elements).
    const QJsonDocument doc = QJsonDocument::fromJson("[" + raw + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

bool isJsonContentType(const QByteArray &contentType)
{
    // Searching for a part of the value accepts a charset parameter after the type, and "+json"
    // covers types such as application/problem+json.
    const QByteArray ct = contentType.toLower();
    return ct.contains("application/json") || ct.contains("+json");
}

/// The body of an error answer: decoded JSON when it is JSON, else its text.
QJsonValue errorBody(const QByteArray &raw)
{
    // Without this test an empty body would fail to decode and come back as an empty string
    // instead of null.
    if (raw.isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (auto value = decodeJson(raw))
        return *value;
    return QString::fromUtf8(raw);
}

QString msText(std::chrono::milliseconds d)
{
    return QStringLiteral("%1 ms").arg(d.count());
}

/// Qt's error texts may quote the whole address; keep it without query.
QString sanitize(QString text, const QUrl &url)
{
    const QUrl safe = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    // A message may spell the address decoded, percent-encoded or without its password, so each
    // form is replaced by the same shortened one.
    for (const QString &form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()}) {
        if (!form.isEmpty())
            text.replace(form, safe.toString());
    }
    return text;
}

// A request moves only forward through these. Send is skipped when there is no body or no send
// time-out, and Done keeps late signals from starting the timer again.
enum class Phase { Connect, Send, Receive, Done };

/// What happened to one reply while it ran.
struct Watch {
    Phase phase = Phase::Connect;
    // Set just before the timer aborts the reply. Qt reports an abort as a cancelled operation, so
    // this is what tells a time-out from other cancellations.
    std::optional<HttpClientError::Kind> timedOut;
    // The limit armed last, quoted in the time-out message.
    std::chrono::milliseconds limit{0};
    QByteArray errorBody; // of a failing download, which is not written to the file
    // Once true, nothing more is written or counted, and finishReply() fails the download.
    bool sinkFailed = false;
    std::optional<int> refusedRedirect; // the status of a redirect to another origin
};

/// Same scheme, host and port: where a request's headers may follow a redirect.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    // The default makes an https address without a port equal to one with port 443. Taking it from
    // the first address is enough, because the schemes must match as well.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

HttpClientError makeError(const HttpRequest &request, HttpClientError::Kind kind,
                          std::optional<HttpClientError::Response> response, QString message, QSaveFile *sink)
{
    // A cancelled QSaveFile drops its temporary file, so whatever stood at the target before stays
    // as it was.
    if (sink)
        sink->cancelWriting();
    qCDebug(lcHttp).noquote() << "Request failed:" << request.method << request.path << HttpClientError::kindName(kind);
    return HttpClientError(kind, request, std::move(response), std::move(message));
}

// For these encodings Content-Length counts the packed bytes, so neither the completeness check
// nor the progress total relies on it.
bool isCompressed(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    return encoding == "gzip" || encoding == "deflate" || encoding == "compress";
}

/// Whether a streamed body that ended without a network error is known to
/// have arrived whole: its length matches the Content-Length it announced,
/// or it came in chunks (a chunked body cut off shows as a network error). A
/// body ended only by the connection closing cannot be told from one cut
/// short. A compressed body is inflated by the network layer, which checks
/// its framing and hides its length: only the network error tells there.
bool bodyKnownComplete(const QNetworkReply *reply, qint64 written)
{
    if (isCompressed(reply->rawHeader("Content-Encoding")))
        return true;
    bool hasLength = false;
    // A missing or malformed length leaves hasLength false, and the transfer encoding decides.
    // With a Content-Length of 1000 and 640 bytes written the result is false, and the download
    // fails.
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&hasLength);
    if (hasLength)
        return length == written;
    return reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

/// Turns a finished reply into the response, or throws its HttpClientError.
HttpResponse finishReply(QNetworkReply *reply, const HttpRequest &request, const QUrl &url, const Watch &watch,
                         QSaveFile *sink, qint64 written)
{
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // During a download the readyRead handler has already taken the earlier bytes. An error body
    // is therefore the collected part plus the rest, while for a good status this is just the
    // remainder still to be written.
    const QByteArray raw = sink ? watch.errorBody + reply->readAll() : reply->readAll();
    const QNetworkReply::NetworkError netError = reply->error();
    const std::optional<HttpClientError::Kind> &timedOut = watch.timedOut;
    const std::chrono::milliseconds limit = watch.limit;
    bool sinkFailed = watch.sinkFailed;

    // The refused redirect and the time-out come first because both end in abort(). A time-out in
    // the middle of a 200 body would otherwise look like a connection error, and one before any
    // answer like a cancel.
    if (watch.refusedRedirect) {
        throw makeError(request, HttpClientError::Kind::BadResponse,
                        HttpClientError::Response{*watch.refusedRedirect, QJsonValue(QJsonValue::Null)},
                        QStringLiteral("The answer redirects to another site, which is not followed."), sink);
    }

    if (timedOut) {
        QString message;
        if (*timedOut == HttpClientError::Kind::ConnectionTimeout)
            message = QStringLiteral("The connection took longer than %1 and was aborted.").arg(msText(limit));
        else if (*timedOut == HttpClientError::Kind::SendTimeout)
            message = QStringLiteral("Sending the request took longer than %1 and was aborted.").arg(msText(limit));
        else
            message = QStringLiteral("Receiving the answer took longer than %1 and was aborted.").arg(msText(limit));
        throw makeError(request, *timedOut, std::nullopt, message, sink);
    }

    // Qt also sets a network error for statuses such as 404. Looking at the status first turns
    // those into BadResponse with the server's body, and leaves the switch at the end to requests
    // that got no answer.
    if (statusAttr.isValid()) {
        const int status = statusAttr.toInt();
        if (status < 200 || status > 299) {
            throw makeError(request, HttpClientError::Kind::BadResponse, HttpClientError::Response{status, errorBody(raw)},
                            QStringLiteral("The request returned an invalid status code of %1.").arg(status), sink);
        }
        if (netError != QNetworkReply::NoError) {
            // The answer was cut short after a good status.
            throw makeError(request, HttpClientError::Kind::ConnectionError,
                            HttpClientError::Response{status, errorBody(raw)}, sanitize(reply->errorString(), url), sink);
        }
        HttpResponse response;
        response.statusCode = status;
        // Lower-case names let the content-type lookup below succeed however the server spelled
        // the header.
        for (const auto &[name, value] : reply->rawHeaderPairs())
            response.headers.insert(name.toLower(), value);
        if (sink) {
            // Bytes still buffered in the reply belong to the body as well.
            if (!sinkFailed && !raw.isEmpty()) {
                // The remainder has to be counted before the completeness check: 800 bytes written
                // earlier and 200 here make the announced 1000. A short write counts as a failure.
                if (sink->write(raw) == raw.size())
                    written += raw.size();
                else
                    sinkFailed = true;
            }
            // A failed write also leaves the count short, so it is excluded here and reported
            // below as a file error rather than a broken connection.
            if (!sinkFailed && !bodyKnownComplete(reply, written)) {
                throw makeError(request, HttpClientError::Kind::ConnectionError,
                                HttpClientError::Response{status, QJsonValue(QJsonValue::Null)},
                                QStringLiteral("The download ended before its whole body was known to have arrived."),
                                sink);
            }
            // commit() moves the temporary file to its target, so it comes after every check.
            // After a failed write it is skipped, and the temporary file is dropped when send()
            // destroys the QSaveFile.
            if (sinkFailed || !sink->commit()) {
                throw makeError(request, HttpClientError::Kind::Unknown, std::nullopt,
                                QStringLiteral("The download could not be written: ") + sink->errorString(), nullptr);
            }
            return response;
        }
        response.raw = raw;
        switch (request.responseType) {
        case HttpResponseType::Bytes: break;
        case HttpResponseType::Plain: response.data = QString::fromUtf8(raw); break;
        case HttpResponseType::Json:
            // An answer without a body, such as a 204, is a success with null data and not a parse
            // error.
            if (raw.trimmed().isEmpty()) {
                response.data = QJsonValue(QJsonValue::Null);
            } else if (auto value = decodeJson(raw)) {
                response.data = *value;
            } else if (isJsonContentType(response.headers.value("content-type"))) {
                // Only a body that claims to be JSON fails when it cannot be decoded. One sent as
                // text/html is handed over as a string by the branch below.
                throw makeError(request, HttpClientError::Kind::Unknown, std::nullopt,
                                QStringLiteral("The answer is not valid JSON."), nullptr);
            } else {
                response.data = QString::fromUtf8(raw);
            }
            break;
        }
        return response;
    }

    switch (netError) {
    // Aborts made by send() itself were sorted out above, so this cancel came from elsewhere.
    case QNetworkReply::OperationCanceledError:
        throw makeError(request, HttpClientError::Kind::Cancel, std::nullopt, QStringLiteral("The request was cancelled."), sink);
    case QNetworkReply::TimeoutError:
        throw makeError(request, HttpClientError::Kind::ReceiveTimeout, std::nullopt, sanitize(reply->errorString(), url), sink);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
        throw makeError(request, HttpClientError::Kind::ConnectionError, std::nullopt,
                        QStringLiteral("The connection errored: ") + sanitize(reply->errorString(), url), sink);
    // Takes in TLS failures among others. The kind matters to ErrorReporterInterceptor, which
    // reports Unknown but not ConnectionError.
    default:
        throw makeError(request, HttpClientError::Kind::Unknown, std::nullopt, sanitize(reply->errorString(), url), sink);
    }
}

} // namespace

// --- HttpBody ---------------------------------------------------------------

HttpBody::HttpBody(const QJsonObject &object)
    : m_bytes(encode(object))
{
}

HttpBody::HttpBody(const QJsonArray &array)
    : m_bytes(encode(array))
{
}

HttpBody::HttpBody(const OrderedJsonObject &object)
    : m_bytes(object.toJson())
{
}

HttpBody::HttpBody(const OrderedJsonArray &array)
    : m_bytes(array.toJson())
{
}

// Takes the bytes as they are, without encoding. buildRequest() still adds the client's content
// type, so a body that is not JSON needs its own Content-Type in the request options.
HttpBody HttpBody::raw(QByteArray bytes)
{
    HttpBody b;
    b.m_bytes = std::move(bytes);
    return b;
}

// --- QueuedInterceptor -------------------------------------------------------

QCoro::Task<HttpInterceptor::Outcome> QueuedInterceptor::onError(HttpClientError error)
{
    // The lock is held for the whole of handle(), its suspensions included. handle() must
    // therefore not wait for a fetch() on the same client: if that failed too, it would queue here
    // behind the lock its own caller holds. send() runs no interceptors and avoids this.
    co_await m_mutex.lock();
    AsyncMutexGuard guard(m_mutex);
    co_return co_await handle(std::move(error));
}

std::size_t QueuedInterceptor::waiting() const
{
    return m_mutex.waiting();
}

// --- HttpClient ---------------------------------------------------------------

HttpClient::HttpClient(HttpBaseOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_network(nullptr)
{
    // The network access manager is made by the first request (after the
    // first frame, see send()).
}

HttpClient::~HttpClient() = default;

// fetch() works on a copy of the list, so an interceptor added while a request runs sees only
// later requests.
void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

QUrl HttpClient::resolve(const QString &path, const QString &query) const
{
    const QUrl asGiven(path);
    // Base and path are joined as plain text, so one of them must bring the slash: a base ending
    // in "/api" with the path "users" gives "/apiusers".
    QUrl url = (asGiven.isValid() && !asGiven.scheme().isEmpty()) ? asGiven : QUrl(m_options.baseUrl + path);
    // setQuery() replaces a query already contained in the path, while an empty one leaves it in
    // place. Strict mode fits because buildRequest() has already percent-encoded the text.
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    return url;
}

HttpRequest HttpClient::buildRequest(const QByteArray &method, const QString &path, const QUrlQuery &query,
                                     const QByteArray &body, const HttpRequestOptions &options) const
{
    HttpRequest r;
    r.method = method;
    r.path = path;
    r.query = query.toString(QUrl::FullyEncoded);
    // Headers are layered from general to specific: base headers, then the content type, then
    // those of the request. A later insert wins, so a request can override both of the others.
    r.headers = m_options.headers;
    if (!m_options.contentType.isEmpty())
        r.headers.insert("Content-Type", m_options.contentType.toUtf8());
    for (auto it = options.headers.cbegin(); it != options.headers.cend(); ++it)
        r.headers.insert(it.key(), it.value());
    r.body = body;
    r.responseType = options.responseType.value_or(HttpResponseType::Json);
    r.connectTimeout = m_options.connectTimeout;
    // A time-out of zero counts as given: it replaces the client's value, and send() then runs no
    // timer for that phase. The connect time-out has no per-request value.
    r.sendTimeout = options.sendTimeout ? options.sendTimeout : m_options.sendTimeout;
    r.receiveTimeout = options.receiveTimeout ? options.receiveTimeout : m_options.receiveTimeout;
    return r;
}

// The request is built before this returns, so the path and query references need not outlive the
// call, even though the answer comes later.
QCoro::Task<HttpResponse> HttpClient::get(const QString &path, const QUrlQuery &query, HttpRequestOptions options)
{
    return fetch(buildRequest("GET", path, query, {}, options));
}

// Has no query parameter. A query written into the path survives, because resolve() leaves it
// alone when the separate one is empty.
QCoro::Task<HttpResponse> HttpClient::post(const QString &path, const HttpBody &body, HttpRequestOptions options)
{
    return fetch(buildRequest("POST", path, {}, body.bytes(), options));
}

QCoro::Task<HttpResponse> HttpClient::put(const QString &path, const HttpBody &body, HttpRequestOptions options)
{
    return fetch(buildRequest("PUT", path, {}, body.bytes(), options));
}

QCoro::Task<HttpResponse> HttpClient::del(const QString &path, const HttpBody &body, HttpRequestOptions options)
{
    return fetch(buildRequest("DELETE", path, {}, body.bytes(), options));
}

QCoro::Task<HttpResponse> HttpClient::download(QString path, QString filePath, QUrlQuery query,
                                               HttpRequestOptions options, ProgressCallback onProgress)
{
    // Overrides the caller's type. The body goes to the file, and the response carries only the
    // status and headers.
    options.responseType = HttpResponseType::Bytes;
    HttpRequest request = buildRequest("GET", path, query, {}, options);
    request.downloadPath = std::move(filePath);
    request.onProgress = std::move(onProgress);
    return fetch(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request)
{
    // The chain as it is when the request starts; nothing of `this` is used
    // after the first suspension.
    const auto chain = m_interceptors;
    std::optional<HttpClientError> failure;
    try {
        auto attempt = send(std::move(request));
        co_return co_await std::move(attempt);
    } catch (const HttpClientError &e) {
        // co_await is not allowed inside a catch block, so the error is copied out and the
        // interceptors run afterwards. Exceptions of other types leave without passing them.
        failure = e;
    }
    for (const auto &interceptor : chain) {
        auto handled = interceptor->onError(*failure);
        HttpInterceptor::Outcome outcome = co_await std::move(handled);
        // The first interceptor that resolves the failure ends the chain, and those after it do
        // not see it.
        if (outcome.resolved)
            co_return *outcome.resolved;
        // An outcome without a response must carry an error, because the next round and the final
        // throw dereference it. Outcome::next() fills it in.
        failure = std::move(outcome.error);
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    // While the program starts, requests wait for the window's first frame
    // (and behind the splash for the start page's).
    if (FirstFrameGate::isHeld() || FirstFrameGate::isStartPageHeld()) {
        // The client may be destroyed while this coroutine is suspended. The pointer is tested
        // before any member is used again; the request itself lives in the coroutine frame and
        // stays valid.
        QPointer<HttpClient> self(this);
        co_await FirstFrameGate::startPageShown();
        if (!self)
            throw makeError(request, HttpClientError::Kind::Cancel, std::nullopt,
                            QStringLiteral("The client was closed before the request went out"), nullptr);
    }
    const QString &downloadPath = request.downloadPath;
    const ProgressCallback onProgress = request.onProgress;
    const QUrl url = resolve(request.path, request.query);
    QNetworkRequest nr(url);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        nr.setRawHeader(it.key(), it.value());
    nr.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    std::unique_ptr<QSaveFile> sink;
    if (!downloadPath.isEmpty()) {
        // QSaveFile does not create missing folders. Opening the target before the request goes
        // out also means that an unwritable one fails without any network traffic.
        QDir().mkpath(QFileInfo(downloadPath).absolutePath());
        sink = std::make_unique<QSaveFile>(downloadPath);
        if (!sink->open(QIODevice::WriteOnly)) {
            const HttpClientError error = makeError(request, HttpClientError::Kind::Unknown, std::nullopt,
                                                    QStringLiteral("The download target could not be opened: ")
                                                        + sink->errorString(),
                                                    nullptr);
            throw error;
        }
    }

    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        // Each redirect is checked below: only those within the request's
        // origin are followed.
        m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    // sendCustomRequest() serves the other methods because it accepts a body with any of them,
    // which Qt's own delete call does not.
    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
        ? m_network->get(nr)
        : m_network->sendCustomRequest(nr, request.method, request.body);
    // The reply outlives this frame only until it finished.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> replyOwner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // Phase time-outs: connect until the request starts going out, send until
    // it is all out, receive while waiting for (more of) the answer.
    auto watch = std::make_shared<Watch>();
    // Being a child of the reply, the timer goes when the reply does. The connections below use
    // the reply as context and end with it too.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Stopping first means that a phase without a limit, or with zero, does not inherit the time
    // left from the phase before.
    auto arm = [timer, watch](Phase phase, const std::optional<std::chrono::milliseconds> &limit) {
        watch->phase = phase;
        timer->stop();
        if (limit && limit->count() > 0) {
            watch->limit = *limit;
            timer->start(*limit);
        }
    };
    QObject::connect(timer, &QTimer::timeout, reply, [watch, reply] {
        switch (watch->phase) {
        case Phase::Connect: watch->timedOut = HttpClientError::Kind::ConnectionTimeout; break;
        case Phase::Send: watch->timedOut = HttpClientError::Kind::SendTimeout; break;
        case Phase::Receive: watch->timedOut = HttpClientError::Kind::ReceiveTimeout; break;
        case Phase::Done: return;
        }
        // abort() makes the reply emit finished, which resumes the coroutine below, so the kind
        // must be recorded before this call.
        reply->abort();
    });
    const bool hasBody = !request.body.isEmpty();
    auto leaveConnect = [watch, arm, hasBody, send = request.sendTimeout, receive = request.receiveTimeout] {
        if (watch->phase != Phase::Connect)
            return;
        // A body without a send time-out goes straight to Receive, so its upload runs under the
        // receive limit.
        if (hasBody && send)
            arm(Phase::Send, send);
        else
            arm(Phase::Receive, receive);
    };
    arm(Phase::Connect, request.connectTimeout);
    // Zero bytes sent do not show that a connection exists, so the connect limit keeps running
    // until something has gone out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [leaveConnect](qint64 sent, qint64) {
        if (sent > 0)
            leaveConnect();
    });
    // A request without a body uploads nothing and normally leaves Connect here. The phase test
    // keeps a late signal from restarting the receive limit.
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch, arm, receive = request.receiveTimeout] {
        if (watch->phase == Phase::Connect || watch->phase == Phase::Send)
            arm(Phase::Receive, receive);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watch, arm, receive = request.receiveTimeout] {
        if (watch->phase != Phase::Done)
            arm(Phase::Receive, receive);
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [watch, reply, url](const QUrl &target) {
        // Resolving first lets a relative target such as "/login" count as the same origin.
        // Comparing with the first address is enough for a series of redirects, since each one
        // followed stayed within that origin.
        if (sameOrigin(url, url.resolved(target))) {
            // Text that came with the redirect must not be mixed into the error body of the final
            // answer.
            watch->errorBody.clear();
            // Under the user-verified policy Qt waits for this signal before it follows the
            // redirect.
            Q_EMIT reply->redirectAllowed();
            return;
        }
        // Recorded before abort(), because finishReply() recognises the refusal by this value.
        watch->refusedRedirect = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->abort();
    });
    QSaveFile *sinkPtr = sink.get();
    // Shared, because the readyRead handler adds to it and finishReply() needs the total
    // afterwards.
    auto received = std::make_shared<qint64>(0);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watch, arm, reply, sinkPtr, received, onProgress,
                                                               receive = request.receiveTimeout] {
        if (watch->phase != Phase::Done)
            arm(Phase::Receive, receive); // receive time-out counts from the last data
        // Without a file the bytes stay buffered in the reply until finishReply() reads them in
        // one go.
        if (!sinkPtr)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray chunk = reply->readAll();
        // The status decides where a chunk goes, so the page sent with a 404 never reaches the
        // file. Chunks are read even after a failed write, which keeps them from piling up in the
        // reply.
        if (status >= 200 && status <= 299) {
            if (!watch->sinkFailed && sinkPtr->write(chunk) != chunk.size())
                watch->sinkFailed = true;
            if (!watch->sinkFailed)
                *received += chunk.size();
            if (!watch->sinkFailed && onProgress) {
                // A compressed body arrives inflated: its length is not the total.
                const bool compressed = isCompressed(reply->rawHeader("Content-Encoding"));
                bool known = false;
                const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
                onProgress(*received, (known && !compressed) ? length : -1);
            }
        } else {
            watch->errorBody += chunk;
        }
    });

    co_await qCoro(reply, &QNetworkReply::finished);
    // Set before the result is worked out, so that a time-out arriving now no longer aborts the
    // reply.
    watch->phase = Phase::Done;
    timer->stop();
    co_return finishReply(reply, request, url, *watch, sink.get(), *received);
}
