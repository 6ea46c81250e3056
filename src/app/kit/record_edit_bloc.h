// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/edit_bloc.h"
#include "kit/form_rules.h"
#include "kit/record_detail_bloc.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The form of a page that edits one stored record: it holds the form's
/// rules, and saves only a loaded record with a valid form, once per press
/// (a press while a save runs is dropped); the save runs in its EditBloc,
/// whose state it shows. After a successful save it goes back with
/// `savedResult` (its `back(result)`, which the router carries).
///
/// The page's machine owns one, with its record's `loader` and the save
/// action for the form's values, and shows it as its `editor`.
class RecordEditBloc : public StateMachineBase {
    Q_OBJECT
    // It opens pages for the page machine that owns it.
    Q_CLASSINFO("PagePart", "true")
    QML_ELEMENT
    QML_UNCREATABLE("A record edit page's machine makes its editor")
    Q_PROPERTY(EditState state READ state NOTIFY stateChanged)
    Q_PROPERTY(RecordLoader *loader READ loader CONSTANT)
    /// The save button has an action: the record is loaded and no save runs.
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QVariantMap savedResult READ savedResult CONSTANT)

public:
    /// The save of the loaded record with the form's `values`: it works on a
    /// copy taken when it is made, never on the loader after it starts.
    using SaveActionOf = std::function<std::function<QCoro::Task<void>()>(const QVariantMap &values)>;

    /// `loader` and `rules` outlive this.
    RecordEditBloc(RecordLoader *loader, const FormRules &rules, SaveActionOf saveActionOf, QObject *parent);

    [[nodiscard]] const EditState &state() const { return m_save->state(); }
    [[nodiscard]] RecordLoader *loader() const { return m_loader; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QVariantMap savedResult() const;

    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return m_rules.errorOf(field, values);
    }
    /// Checks the form again, then saves it unless nothing is loaded or a
    /// save runs.
    Q_INVOKABLE void save(const QVariantMap &values);

Q_SIGNALS:
    void canSaveChanged();
    /// A save went through: the page goes back with `result` (savedResult).
    void back(const QVariant &result);

private:
    RecordLoader *m_loader;
    const FormRules &m_rules;
    SaveActionOf m_saveActionOf;
    EditBloc *m_save;
};
