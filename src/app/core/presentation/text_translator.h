#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

/// How the presentation kit turns a translation key into display text. The
/// localization layer installs its own implementation at start-up; until then
/// every key reads as itself (which is also what a key without translation
/// gives), so the kit works, untranslated, on its own.
class TextTranslator {
public:
    virtual ~TextTranslator() = default;

    /// The text of `key` with each named placeholder replaced by its argument;
    /// a key without translation (or any other text) comes back unchanged.
    [[nodiscard]] virtual QString tr(const QString &key, const QVariantMap &namedArgs = {}) const = 0;

    /// The installed translator, or the key-echo fallback.
    static const TextTranslator &current();
    /// Installs `translator` (null puts the key-echo fallback back).
    static void install(std::shared_ptr<const TextTranslator> translator);
};

/// QML face of the installed translator: `Tr.tr(key, {number: 3})`.
/// `revision` changes whenever another translator is installed, so bindings
/// that read it re-evaluate after a language switch.
class KitText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static KitText &instance();
    static KitText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString tr(const QString &key, const QVariantMap &namedArgs = {}) const;
    [[nodiscard]] int revision() const { return m_revision; }
    void bumpRevision();

Q_SIGNALS:
    void revisionChanged();

private:
    // Private: QML must use create(), which hands out the one instance.
    KitText() = default;
    int m_revision = 0;
};
