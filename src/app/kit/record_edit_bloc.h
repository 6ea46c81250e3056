// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "kit/edit_bloc.h"
#include "kit/form_rules.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The EditBloc of a page that edits one stored record: it owns the machine
/// that loads the record (its `loader`), holds the form's rules, and saves
/// only a loaded record with a valid form, once per press (a press while a
/// save runs is dropped). After a successful save the page pops with
/// `savedResult`.
///
/// A screen's machine derives from it: it makes its loader, hands it to
/// setLoader(), exposes it as a property, and gives rules() and the save
/// action for the form's values.
class RecordEditBloc : public EditBloc {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's edit machine derives from it")
    /// The save button has an action: the record is loaded and no save runs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QVariantMap savedResult READ savedResult CONSTANT)

public:
    explicit RecordEditBloc(QObject *parent = nullptr);

    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QVariantMap savedResult() const;

    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }
    /// Checks the form again, then saves it unless nothing is loaded or a
    /// save runs.
    Q_INVOKABLE void save(const QVariantMap &values);

    /// The form's fields and their rules.
    [[nodiscard]] virtual const FormRules &rules() const;

Q_SIGNALS:
    void canSaveChanged();
    /// A save went through: the page goes back with `result` (savedResult).
    void back(const QVariant &result);

protected:
    /// `loader` (a RecordDetailBloc, owned by this machine) and whether it
    /// holds the record.
    void setLoader(StateMachineBase *loader, std::function<bool()> loaded);
    /// The save of the loaded record with the form's `values`: it works on a
    /// copy taken now, never on the loader after it starts.
    [[nodiscard]] virtual std::function<QCoro::Task<void>()> saveAction(const QVariantMap &values) const;

private:
    std::function<bool()> m_loaded;
};
