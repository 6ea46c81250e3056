// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translator.h"
#include "support/test_env.h"

#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Screens bind to the one Translations object; their texts follow a new
// translation object (a language switch or a new version).
TEST(TranslationsQml, BindingsFollowNewTranslations)
{
    Translator &translator = Translator::instance();
    translator.setTranslations(QJsonObject{{"greeting", "Ciao {name}"}});

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import OrvApp
        QtObject {
            property string text: Translations.revision, Translations.tr("greeting", { name: "Ada" })
        }
    )", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("text").toString(), "Ciao Ada");

    translator.setTranslations(QJsonObject{{"greeting", "Hello {name}"}});
    EXPECT_EQ(object->property("text").toString(), "Hello Ada");
    translator.setTranslations({});
}

} // namespace
