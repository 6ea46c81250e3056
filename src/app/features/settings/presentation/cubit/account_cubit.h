// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the account screen. `status` is the loading of the signed-in
/// user (its failure shows as a retry panel), `deleteStatus` the deletion
/// of the account; `exception` is the failure of whichever failed last.
struct AccountState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status deleteStatus MEMBER deleteStatus)
    Q_PROPERTY(bool deleting READ isDeleting)
    Q_PROPERTY(QString email MEMBER email)
    /// The e-mail has something to show (not empty, not only blanks).
    Q_PROPERTY(bool emailAvailable READ isEmailAvailable)
    /// Translation key of the user's role.
    Q_PROPERTY(QString roleKey READ roleKey)
    /// The failure as this screen tells it: a missing local user or stored
    /// e-mail reads "failures.db_not_found" (also with the debug switch on),
    /// anything else as every screen shows it.
    Q_PROPERTY(QString failureText READ failureText)

public:
    ScreenStatus::Status deleteStatus = ScreenStatus::Initial;
    QString email;
    Role role = Role::technician;

    [[nodiscard]] bool isDeleting() const { return deleteStatus == ScreenStatus::Loading; }
    [[nodiscard]] bool isEmailAvailable() const { return !email.trimmed().isEmpty(); }
    [[nodiscard]] QString roleKey() const;
    [[nodiscard]] QString failureText() const;

    bool operator==(const AccountState &) const = default;
};

/// Loads the signed-in user.
struct AccountLoadRequested {};
/// Deletes the account: online only, after the user confirmed it when
/// `confirmFirst`; then signs out.
struct AccountDeleteRequested {
    bool confirmFirst = true;
};

/// The account screen's machine. The deletion is refused offline (a check
/// that fails counts as offline) with InternetRequiredWarning and sends
/// nothing; a press while the question is open or the deletion runs starts
/// nothing. After the backend and the local row are gone the user is signed
/// out, also when the page has gone meanwhile.
class AccountCubit : public Bloc<std::variant<AccountLoadRequested, AccountDeleteRequested>, AccountState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AccountState state READ state NOTIFY stateChanged)

public:
    explicit AccountCubit(QObject *parent = nullptr);

    Q_INVOKABLE void load() { add(AccountLoadRequested{}); }
    /// The danger zone's button: checks the connection, asks, deletes.
    Q_INVOKABLE void deleteAccount() { add(AccountDeleteRequested{true}); }
    /// Deletes without asking (the connection is still checked).
    Q_INVOKABLE void deleteAccountConfirmed() { add(AccountDeleteRequested{false}); }

Q_SIGNALS:
    /// The account is gone (once per deletion).
    void deleted();
    /// A new failure or warning of the deletion was published.
    void deleteFailed();

private:
    void reportDeleteChanges(const AccountState &previous, const AccountState &current);
    static QCoro::Task<void> onLoad(const AccountLoadRequested &event, Emitter<AccountState> &emit);
    static QCoro::Task<void> onDelete(const AccountDeleteRequested &event, Emitter<AccountState> &emit);

};
