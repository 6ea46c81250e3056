// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

/// Form field validators: each gives the translated error text, or nothing
/// when the value passes.
namespace Validators {

using Validator = std::function<std::optional<QString>(const QString &value)>;

/// Fails on an empty value or one made of white space only, with the
/// translation of "miscellaneous.validations.required" (argument `field`).
std::optional<QString> required(const QString &value, const QString &fieldLabel);
/// Fails on a value that is not an e-mail address, with the translation of
/// "miscellaneous.validations.email". An empty value passes (see required).
std::optional<QString> email(const QString &value);
/// Whether `value` (compared lower-cased) has the form of an e-mail address.
bool isEmail(const QString &value);
/// The first error of `validators`, in order.
Validator compose(std::vector<Validator> validators);

} // namespace Validators

/// The validators for QML fields: each returns the error text, or "" when the
/// value passes. `validator: text => FormValidators.required(text, label)`.
class FormValidators : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString required(const QString &value, const QString &fieldLabel) const;
    Q_INVOKABLE QString email(const QString &value) const;
    /// required, then e-mail format: the validators of every e-mail field.
    Q_INVOKABLE QString requiredEmail(const QString &value, const QString &fieldLabel) const;
};
