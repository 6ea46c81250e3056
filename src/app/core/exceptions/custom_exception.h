// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>
#include <string>

/// Base of every failure and warning that a user may see. The text form is a
/// fixed translation key of the class; the message is a developer detail.
class CustomException : public std::exception {
public:
    CustomException(QString message, bool isFailure)
        : m_message(std::move(message))
        , m_isFailure(isFailure)
        , m_what(m_message.toStdString())
    {
    }
    ~CustomException() override = default;

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] bool isFailure() const { return m_isFailure; }

    /// A reason the user can act on, told after the class's text: a
    /// translation key with its named arguments.
    struct Detail {
        QString key;
        QVariantMap arguments;
    };
    [[nodiscard]] const std::optional<Detail> &detail() const { return m_detail; }
    void setDetail(QString key, QVariantMap arguments = {}) { m_detail = Detail{std::move(key), std::move(arguments)}; }

    /// The translation key of the class, independent of the message.
    [[nodiscard]] virtual QString toString() const = 0;
    [[nodiscard]] virtual QString className() const = 0;
    /// "ClassName(message: <message>)".
    [[nodiscard]] QString toDebugString() const
    {
        return className() + QStringLiteral("(message: ") + m_message + QStringLiteral(")");
    }

    /// A copy that keeps the dynamic type, for states that hold a failure.
    [[nodiscard]] virtual std::shared_ptr<const CustomException> clone() const = 0;
    /// Throws a copy of this failure with its dynamic type.
    [[noreturn]] virtual void raise() const = 0;

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    bool m_isFailure;
    std::string m_what;
    std::optional<Detail> m_detail;
};

using FailurePtr = std::shared_ptr<const CustomException>;

/// Declares a CustomException subclass with its translation key and kind.
#define ORV_DECLARE_CUSTOM_EXCEPTION(Name, key, failure)                                                 \
    class Name : public CustomException {                                                                \
    public:                                                                                              \
        explicit Name(QString message = {})                                                              \
            : CustomException(std::move(message), failure)                                               \
        {                                                                                                \
        }                                                                                                \
        QString toString() const override { return QStringLiteral(key); }                               \
        QString className() const override { return QStringLiteral(#Name); }                            \
        std::shared_ptr<const CustomException> clone() const override                                   \
        {                                                                                                \
            return std::make_shared<Name>(*this);                                                        \
        }                                                                                                \
        [[noreturn]] void raise() const override { throw Name(*this); }                                  \
    };

ORV_DECLARE_CUSTOM_EXCEPTION(UnknownFailure, "failures.unknown", true)
ORV_DECLARE_CUSTOM_EXCEPTION(DbNotFoundFailure, "failures.db_not_found", true)
/// The disk holding the local database is full: nothing more can be stored.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageFullFailure, "failures.storage_full", true)
/// The folder of the local database cannot be written (read-only, not ours,
/// or it cannot be made): nothing can be stored until that is mended.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageNotWritableFailure, "failures.storage_not_writable", true)
/// The file of the local database itself cannot be written (it belongs to
/// another user, as after the program was run as administrator, or it is
/// read-only) while its folder can: caught as the folder's failure; its
/// detail names the file.
class StorageFileNotWritableFailure : public StorageNotWritableFailure {
public:
    using StorageNotWritableFailure::StorageNotWritableFailure;
    QString toString() const override { return QStringLiteral("failures.storage_file_not_writable"); }
    QString className() const override { return QStringLiteral("StorageFileNotWritableFailure"); }
    std::shared_ptr<const CustomException> clone() const override
    {
        return std::make_shared<StorageFileNotWritableFailure>(*this);
    }
    [[noreturn]] void raise() const override { throw StorageFileNotWritableFailure(*this); }
};
/// Another program (another copy of this one) held the local database for
/// longer than a statement waits for it.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageBusyFailure, "failures.storage_busy", true)
/// The disk failed to read or write the local database.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageIoFailure, "failures.storage_io", true)
/// The local database was moved or deleted (its folder removed) during a
/// change: that change is lost, the next one goes to a new file.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageMovedFailure, "failures.storage_moved", true)
/// A change was being saved when the local database went from under it (its
/// folder removed): it may have been saved. The person looks for it before
/// making it again.
ORV_DECLARE_CUSTOM_EXCEPTION(StorageMaybeSavedFailure, "failures.storage_maybe_saved", true)
ORV_DECLARE_CUSTOM_EXCEPTION(StorageNotFoundFailure, "failures.storage_not_found", true)
ORV_DECLARE_CUSTOM_EXCEPTION(FirmwareDownloadFailure, "failures.firmware_download_failure", true)
/// A downloaded firmware file is not a whole, well-formed Intel HEX text: it
/// was not kept. Its reason, where the person can act on it, is its detail.
ORV_DECLARE_CUSTOM_EXCEPTION(DamagedFirmwareFileFailure, "failures.damaged_firmware_file", true)
ORV_DECLARE_CUSTOM_EXCEPTION(PasswordVerificationFailure, "failures.password_verification", true)
ORV_DECLARE_CUSTOM_EXCEPTION(PasswordVerificationFailedFailure, "failures.password_verification_failed", true)
