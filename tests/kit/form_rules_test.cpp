// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/form_rules.h"
#include "kit/kit_test_support.h"

#include <gtest/gtest.h>

namespace {

// The rules of a form give the first failing rule's translated text per
// field; a form is valid only when every field passes.
TEST(FormRules, FirstFailingRuleOfEachFieldGivesItsText)
{
    ScopedMarkingTranslator marking;
    // Order within a field matters: with required ahead of email, a blank address is reported as
    // missing and not as malformed.
    const FormRules rules = FormRules()
        .field("email", {FormRules::required("form.email"), FormRules::email()})
        .field("password", {FormRules::required("form.password")})
        .field("confirm", {FormRules::required("form.confirm"), FormRules::equalsField("password", "form.mismatch")})
        .field("consent", {FormRules::checked("form.consent")})
        .field("country", {});

    struct Case {
        const char *field;
        // What the whole form holds, since a rule such as equalsField reads another field's value
        // too.
        QVariantMap values;
        QString error;
    };
    // The field's label is translated before it goes into the message, hence the inner T:. For
    // email the text ends in {field=T:form.email}.
    const QString required = "T:miscellaneous.validations.required{field=T:form.%1}";
    // Spaces alone count as empty, while "ada@" passes required and fails the next rule. A consent
    // missing from the values counts as unchecked. A field without rules and a field the form does
    // not know both give an empty text.
    const std::vector<Case> cases = {
        {"email", {{"email", ""}}, required.arg("email")},
        {"email", {{"email", "   "}}, required.arg("email")},
        {"email", {{"email", "ada@"}}, "T:miscellaneous.validations.email"},
        {"email", {{"email", "ADA@EXAMPLE.COM"}}, ""},
        {"confirm", {{"password", "a"}, {"confirm", ""}}, required.arg("confirm")},
        {"confirm", {{"password", "a"}, {"confirm", "b"}}, "T:form.mismatch"},
        {"confirm", {{"password", "a"}, {"confirm", "a"}}, ""},
        {"consent", {{"consent", false}}, "T:form.consent"},
        {"consent", {}, "T:form.consent"},
        {"consent", {{"consent", true}}, ""},
        {"country", {}, ""},
        {"unknown", {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rules.errorOf(c.field, c.values), c.error) << c.field << " " << QVariant(c.values).toString().toStdString();

    // Leaves country out on purpose: a field without rules does not keep the form from being
    // valid.
    const QVariantMap valid{{"email", "ada@example.com"}, {"password", "pw"}, {"confirm", "pw"}, {"consent", true}};
    EXPECT_TRUE(rules.isValid(valid));
    QVariantMap mismatch = valid;
    mismatch.insert("confirm", "other");
    EXPECT_FALSE(rules.isValid(mismatch));
    // The map holds only the failing fields, so a passing one has no key, not an empty text.
    EXPECT_EQ(rules.errors(mismatch).keys(), QStringList{"confirm"});
}

} // namespace
