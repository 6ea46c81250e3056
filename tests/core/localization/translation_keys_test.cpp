// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translations_loader.h"
#include "core/localization/translator.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <map>

namespace {

/// Every translation key written in the application's C++ and QML: a quoted
/// dotted text of one of the key families. A text ending in "." is the start
/// of a key built at run time and is not a key itself.
QSet<QString> keysUsedInTheSources()
{
    static const QRegularExpression key(QStringLiteral(
        R"re("((?:core|features|miscellaneous|models|failures|warnings|diagnostics|firmware|validations|notifications)(?:\.[a-z0-9_]+)+)")re"));
    QSet<QString> keys;
    QDirIterator files(QStringLiteral(ORVAPP_SOURCE_DIR "/src/app"), {"*.qml", "*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = key.globalMatch(text); it.hasNext();)
            keys.insert(it.next().captured(1));
    }
    return keys;
}

/// Dotted key -> text, as the translator reads a translation file.
void flatten(const QJsonObject &object, const QString &prefix, std::map<QString, QString> &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it->isObject())
            flatten(it->toObject(), key, out);
        else
            out[key] = it->toString();
    }
}

std::map<QString, QString> packaged(const char *language)
{
    std::map<QString, QString> texts;
    flatten(TranslationsLoader::loadPackaged(TranslationsLoader::kPackagedFolder, QString::fromLatin1(language)), {},
            texts);
    return texts;
}

QSet<QString> arguments(const QString &text)
{
    static const QRegularExpression argument(QStringLiteral(R"(\{([A-Za-z_][A-Za-z0-9_]*)\})"));
    QSet<QString> names;
    for (auto it = argument.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// Offline on a first start only the packaged files are there: a key missing
// from them shows as the key itself.
TEST(PackagedTranslations, HoldEveryKeyTheApplicationUses)
{
    const QSet<QString> used = keysUsedInTheSources();
    ASSERT_GT(used.size(), 20); // the scan found the sources
    for (const char *language : {"en", "it"}) {
        SCOPED_TRACE(language);
        const std::map<QString, QString> texts = packaged(language);
        Translator translator(nullptr);
        translator.setTranslations(
            TranslationsLoader::loadPackaged(TranslationsLoader::kPackagedFolder, QString::fromLatin1(language)));
        for (const QString &key : used) {
            const auto text = texts.find(key);
            EXPECT_TRUE(text != texts.end() && !text->second.trimmed().isEmpty()) << key.toStdString();
            EXPECT_NE(translator.translate(key).toStdString(), key.toStdString());
        }
    }
}

// The two languages hold the same keys, each with the same named arguments,
// and every text is a real text.
TEST(PackagedTranslations, EnglishAndItalianHoldTheSameKeysAndArguments)
{
    const std::map<QString, QString> en = packaged("en");
    const std::map<QString, QString> it = packaged("it");
    ASSERT_FALSE(en.empty());
    for (const auto &[key, text] : en) {
        const auto other = it.find(key);
        if (other == it.end()) {
            ADD_FAILURE() << "missing in it: " << key.toStdString();
            continue;
        }
        EXPECT_EQ(arguments(text), arguments(other->second)) << key.toStdString();
        EXPECT_FALSE(text.trimmed().isEmpty()) << "en: " << key.toStdString();
        EXPECT_FALSE(other->second.trimmed().isEmpty()) << "it: " << key.toStdString();
        EXPECT_NE(text.toStdString(), key.toStdString());
    }
    for (const auto &[key, text] : it)
        EXPECT_TRUE(en.count(key)) << "missing in en: " << key.toStdString();
}

} // namespace
