// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/localization/locale_info.h"

#include <QCoro/QCoroTask>

#include <memory>

/// The backend's list of supported languages.
class LocaleApiRepository {
public:
    /// GET "/i18n/locales": the entries of an array answer, without those
    /// whose code is empty or not a language tag; [] for any other answer.
    QCoro::Task<LocaleInfoList> findAll();
};

/// Hands out a new repository per call.
class LocaleRepository {
public:
    static std::unique_ptr<LocaleApiRepository> api() { return std::make_unique<LocaleApiRepository>(); }
};
