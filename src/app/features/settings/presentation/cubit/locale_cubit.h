// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/localization/locale_info.h"
#include "kit/screen_state.h"
#include "kit/page_machine.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <variant>

class Translator;

/// State of the language screen: the languages offered, the one shown now
/// and the one being switched to. `status` is the switch's.
struct LocaleState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// One map per language, in list order: code, name, flag (text),
    /// current, switching, enabled (the language being switched to is not).
    Q_PROPERTY(QVariantList rows READ rows)
    Q_PROPERTY(bool loaded MEMBER loaded)
    Q_PROPERTY(bool empty READ isEmpty)
    Q_PROPERTY(QString currentCode MEMBER currentCode)
    Q_PROPERTY(QString switchingCode MEMBER switchingCode)
    /// The screen is done and closes (the language chosen is now shown).
    Q_PROPERTY(bool done MEMBER done)

public:
    LocaleInfoList locales;
    bool loaded = false;
    QString currentCode;
    QString switchingCode;
    bool done = false;

    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] bool isEmpty() const { return loaded && locales.isEmpty(); }

    bool operator==(const LocaleState &) const = default;
};

/// (Re)reads the list: the supported languages online, only the cached ones
/// offline (a check that fails counts as offline).
struct LocalesRequested {};
/// Switches to the language `code`.
struct LocaleChosen {
    QString code;
    QPointer<Translator> translator;
};

/// The language screen's machine. Switching makes sure the language's
/// translation file is in the cache (downloaded from the backend when it is
/// not), then makes it the application's language, which every text on
/// every page follows at once. Only one switch runs at a time; one that
/// fails (a code that is no language code, the download, the cache or the
/// load) leaves the language as it was and fails with LocaleSwitchFailure.
/// Once done (the language chosen is shown) the screen goes back, once.
class LocaleCubit : public Bloc<std::variant<LocalesRequested, LocaleChosen>, LocaleState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LocaleState state READ state NOTIFY stateChanged)

public:
    explicit LocaleCubit(QObject *parent = nullptr);

    /// The language shown now, as its language code ("iw" reads "he").
    static QString currentLanguageOf(const Translator &translator);

    /// Tests give a translator of their own; the application's by default.
    void setTranslator(Translator *translator);

    Q_INVOKABLE void load() { add(LocalesRequested{}); }
    Q_INVOKABLE void choose(const QString &code) { add(LocaleChosen{code, m_translator}); }

private:
    void followCurrentLanguage();
    static QCoro::Task<void> onLoad(const LocalesRequested &event, Emitter<LocaleState> &emit);
    static QCoro::Task<void> onChosen(const LocaleChosen &event, Emitter<LocaleState> &emit);

    QPointer<Translator> m_translator;
    QMetaObject::Connection m_followLocale;
};
