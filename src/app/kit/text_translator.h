// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/qml_singleton.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

/// How the presentation kit turns a translation key into display text. By
/// default it asks the application's Translator; a test (or another text
/// source) registers its own in the service container.
class TextTranslator {
public:
    virtual ~TextTranslator() = default;

    /// The text of `key` with each named placeholder replaced by its argument;
    /// a key without translation (or any other text) comes back unchanged.
    [[nodiscard]] virtual QString tr(const QString &key, const QVariantMap &namedArgs = {}) const = 0;

    /// The translator registered in the service container, or the
    /// application's translations.
    static const TextTranslator &current();
};

/// QML face of the current translator: `Tr.tr(key, {number: 3})`.
/// `revision` changes with the language (and when a test puts another
/// translator in place), so bindings that read it re-evaluate.
class KitText : public QObject, public QmlSingleton<KitText> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static KitText &instance();

    Q_INVOKABLE QString tr(const QString &key, const QVariantMap &namedArgs = {}) const;
    [[nodiscard]] int revision() const { return m_revision; }
    void bumpRevision();

Q_SIGNALS:
    void revisionChanged();

private:
    // Private: QML must use create(), which hands out the one instance.
    friend class QmlSingleton<KitText>;
    KitText() = default;
    int m_revision = 0;
};
