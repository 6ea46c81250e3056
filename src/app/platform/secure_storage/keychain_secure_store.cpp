// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/secure_storage/keychain_secure_store.h"

#include "core/utils/logging.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

// Keeps secrets in the system keychain and moves to a memory store when the keychain cannot be
// reached. Each request builds a keychain job, run() awaits it and classify() sorts its error into
// one of these outcomes, which decides between returning, switching to memory and throwing. Once
// m_fallback is set, later requests go straight to it.
enum class Outcome { Ok, NotFound, Unreachable, Failed };

// OtherError counts as unreachable, so an unspecific backend error also moves the store to memory.
// Errors not listed, such as a denied access, become Failed: the request throws and the keychain
// stays in use.
Outcome classify(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return Outcome::Ok;
    case QKeychain::EntryNotFound: return Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return Outcome::Unreachable;
    default: return Outcome::Failed;
    }
}

struct JobResult {
    Outcome outcome;
    QString error;
    QString text; // what a read job found
};

/// Runs `job` to its end; the job is deleted afterwards. Every job's error()
/// is checked here.
QCoro::Task<JobResult> run(QKeychain::Job *job)
{
    // The job would otherwise delete itself once finished, while its error and text are still to
    // be read below.
    job->setAutoDelete(false);
    // Deletion is deferred because this coroutine may resume from inside the job's own finished
    // signal.
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job *)> owner(job, [](QKeychain::Job *j) { j->deleteLater(); });
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    JobResult result{classify(job->error()), job->errorString(), {}};
    if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(job); reader && result.outcome == Outcome::Ok)
        result.text = reader->textData();
    co_return result;
}

} // namespace

// The known keys seed m_keys so that removeAll() also reaches entries stored by earlier runs,
// which this run may never write.
KeychainSecureStore::KeychainSecureStore(QStringList knownKeys, QString serviceName)
    : m_service(std::move(serviceName))
    , m_keys(knownKeys.cbegin(), knownKeys.cend())
{
}

void KeychainSecureStore::switchToMemory(const QString &reason)
{
    // Several requests may be waiting on the keychain when it fails; the second to get here must
    // not replace a store the first has already written to.
    if (m_fallback)
        return;
    qCWarning(lcCore).noquote() << "The system keychain cannot be reached (" << reason
                                << "); secure settings are kept in memory for this run only";
    // Nothing is copied from the keychain, and the switch is not undone while this object lives.
    m_fallback = std::make_unique<InMemorySecureStore>();
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (m_fallback)
        co_return co_await m_fallback->read(key);
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobResult r = co_await run(job);
    const Outcome outcome = r.outcome;
    const QString &text = r.error;
    switch (outcome) {
    case Outcome::Ok: co_return r.text;
    case Outcome::NotFound: co_return std::nullopt;
    case Outcome::Unreachable:
        switchToMemory(text);
        // The request that found the keychain unreachable is repeated on the memory store, so its
        // caller sees no error.
        co_return co_await m_fallback->read(key);
    case Outcome::Failed: break;
    }
    const SecureStoreError error("Reading from the keychain failed: " + text.toStdString());
    throw error;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    // Noted before the write is tried, so removeAll() covers the key whichever store takes it and
    // even if the write throws.
    m_keys.insert(key);
    if (m_fallback) {
        co_await m_fallback->write(key, value);
        co_return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const JobResult r = co_await run(job);
    const Outcome outcome = r.outcome;
    const QString &text = r.error;
    if (outcome == Outcome::Ok)
        co_return;
    if (outcome == Outcome::Unreachable) {
        switchToMemory(text);
        co_await m_fallback->write(key, value);
        co_return;
    }
    const SecureStoreError error("Writing to the keychain failed: " + text.toStdString());
    throw error;
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    if (m_fallback) {
        co_await m_fallback->remove(key);
        co_return;
    }
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const JobResult r = co_await run(job);
    const Outcome outcome = r.outcome;
    const QString &text = r.error;
    // A missing entry counts as removed. removeAll() relies on this, since m_keys may name keys
    // that were never stored or are already gone.
    if (outcome == Outcome::Ok || outcome == Outcome::NotFound)
        co_return;
    if (outcome == Outcome::Unreachable) {
        switchToMemory(text);
        co_await m_fallback->remove(key);
        co_return;
    }
    const SecureStoreError error("Deleting from the keychain failed: " + text.toStdString());
    throw error;
}

// Removes the keys one after another; a throw from remove() ends the loop, so a failure on the
// second of three keys leaves the third untried.
QCoro::Task<void> KeychainSecureStore::removeAll()
{
    // Iterates over a copy because a write() running during an await may insert into m_keys; a key
    // added that way is not removed by this call.
    const QStringList keys(m_keys.cbegin(), m_keys.cend());
    for (const QString &key : keys)
        co_await remove(key);
}
