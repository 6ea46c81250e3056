// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/validators.h"
#include "kit_test_support.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of the form validators, where an empty optional means the text is accepted
// and a string is the error to show. Most tests install a marking translator that turns a key into
// "T:" plus the key and its parameters, so the expected values prove which message was asked for
// and with what arguments.
struct Case {
    const char *value;
    std::optional<QString> expected;
};

TEST(ValidatorsTest, RequiredNamesTheFieldAndRejectsBlankText)
{
    // Has to stay in scope for the whole test, as messages are translated while the validators
    // run.
    ScopedMarkingTranslator tr;
    const QString requiredMessage = QStringLiteral("T:miscellaneous.validations.required{field=E-mail}");
    const Case cases[] = {
        {"", requiredMessage},
        {"   ", requiredMessage},
        {"\t\n", requiredMessage},
        {"a", std::nullopt},
        {" x ", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Validators::required(QString::fromUtf8(c.value), QStringLiteral("E-mail")), c.expected) << c.value;
}

TEST(ValidatorsTest, EmailFormat)
{
    ScopedMarkingTranslator tr;
    const QString bad = QStringLiteral("T:miscellaneous.validations.email");
    const Case cases[] = {
        {"", std::nullopt}, // left to "required"
        {"installer@example.com", std::nullopt},
        {"First.Last+tag@Sub.Example.IT", std::nullopt},
        {"a@b.co", std::nullopt},
        {"plainaddress", bad},
        {"@example.com", bad},
        {"user@", bad},
        {"user@example", bad},
        {"installer@example.com\n", bad},
        {"user@@example.com", bad},
        {"user@exa mple.com", bad},
        {".user@example.com", bad},
        {"us..er@example.com", bad},
        {"user.@example.com", bad},
        {"user@-example.com", bad},
        {"user@example.c", bad},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Validators::email(QString::fromUtf8(c.value)), c.expected) << c.value;
}

TEST(ValidatorsTest, ComposeGivesTheFirstErrorInOrder)
{
    ScopedMarkingTranslator tr;
    const auto emailField = Validators::compose({
        [](const QString &v) { return Validators::required(v, QStringLiteral("E-mail")); },
        [](const QString &v) { return Validators::email(v); },
    });
    // An empty text passes the email check, so this error can only come from required; "nope"
    // below passes required and is stopped by the second check.
    EXPECT_EQ(emailField(QString()), QStringLiteral("T:miscellaneous.validations.required{field=E-mail}"));
    EXPECT_EQ(emailField(QStringLiteral("nope")), QStringLiteral("T:miscellaneous.validations.email"));
    EXPECT_EQ(emailField(QStringLiteral("a@b.it")), std::nullopt);

    FormValidators forQml;
    EXPECT_EQ(forQml.requiredEmail(QString(), QStringLiteral("E-mail")),
              QStringLiteral("T:miscellaneous.validations.required{field=E-mail}"));
    // The variant for QML returns a plain string, so here an empty one means valid, in place of
    // the empty optional.
    EXPECT_EQ(forQml.requiredEmail(QStringLiteral("a@b.it"), QStringLiteral("E-mail")), QString());
}

TEST(ValidatorsTest, WithoutTranslatorTheKeyIsShown)
{
    // The missing "T:" also shows that no marking translator from an earlier test is still active.
    EXPECT_EQ(Validators::email(QStringLiteral("x")), QStringLiteral("miscellaneous.validations.email"));
}

} // namespace
