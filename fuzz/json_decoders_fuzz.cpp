// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The decoders of outside JSON: the backend's records, sign-in answers,
// pages and firmware check, the relay's answers, the language list, the
// settings the application stores and the saved board configurations. The
// first byte picks the decoder, the rest is its text. A decoder either gives
// a value or throws a std::exception; nothing else is allowed.
#include "core/localization/locale_info.h"
#include "core/utils/json_reader.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/control_boards_configuration/utils/saved_configuration.h"
#include "fuzz_support.h"
#include "models/api/auth_api_models.h"
#include "models/api/dto/control_board_entry_api_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/api/dto/file_system_entry_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/responses/check_firmware_api_response.h"
#include "models/api/responses/pagination.h"
#include "models/mqtt/mqtt_messages.h"
#include "models/responses/find_all.h"
#include "services/settings_service.h"

#include <QJsonDocument>

#include <exception>
#include <functional>
#include <vector>

namespace {

/// The text as a JSON object, or nothing (the HTTP layer hands decoders
/// objects only).
std::optional<QJsonObject> objectOf(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

template <typename T>
std::function<void(const QByteArray &)> record()
{
    return [](const QByteArray &text) {
        if (const auto json = objectOf(text))
            (void)T::fromJson(*json);
    };
}

/// A board's working copy to fit saved configurations to: a main image of
/// 4 bytes and, for odd selectors, a second one of 2.
HexConfigurationCodec workingCopy(bool twoImages)
{
    HexConfigurationCodec codec;
    codec.initialize(QStringList{"00", "01", "02", "03"},
                     twoImages ? std::optional<QStringList>(QStringList{"0a", "0b"}) : std::nullopt);
    return codec;
}

const std::vector<std::function<void(const QByteArray &)>> &decoders()
{
    static const std::vector<std::function<void(const QByteArray &)>> all = {
        // REST records.
        record<ControlBoardEntryApiDTO>(),
        record<ControlBoardEntrySimpleApiDTO>(),
        record<ControlBoardModelApiDTO>(),
        record<ControlBoardModelSimpleApiDTO>(),
        record<ControlBoardModelRelationApiDTO>(),
        record<ControlBoardModelSettingsApiDTO>(),
        record<UserApiDTO>(),
        record<UserRelationApiDTO>(),
        record<GatewaySimpleApiDTO>(),
        record<GatewayRelationApiDTO>(),
        record<MemoryApiDTO>(),
        record<MemorySimpleApiDTO>(),
        record<MemoryTypeApiDTO>(),
        record<RemoteApiDTO>(),
        record<RemoteButtonApiDTO>(),
        record<FileSystemEntryApiDTO>(),
        // Sign-in answers (any JSON value).
        [](const QByteArray &text) { (void)AuthApiResponse::fromJson(QJsonDocument::fromJson(text).object()); },
        [](const QByteArray &text) {
            const QJsonDocument doc = QJsonDocument::fromJson(text);
            (void)RefreshTokenApiResponse::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        },
        // Paging.
        record<Pagination>(),
        [](const QByteArray &text) {
            if (const auto json = objectOf(text))
                (void)FindAllResponse<MemoryTypeApiDTO>::fromJson(*json);
        },
        // Firmware check.
        [](const QByteArray &text) {
            if (const auto json = objectOf(text))
                (void)CheckFirmwareApiResponse::fromResponseBody(*json);
        },
        // Relay answers.
        record<GetDiagnosticsMqttResponse>(),
        record<GetParametersMqttResponse>(),
        record<GetParametersM2MqttResponse>(),
        record<GetPasswordMqttResponse>(),
        record<GetEepromRcMqttResponse>(),
        [](const QByteArray &text) {
            if (const auto json = objectOf(text)) {
                const ReadEepromRcMqttResponse answer = ReadEepromRcMqttResponse::fromJson(*json);
                for (const int b : answer.rc)
                    FUZZ_CHECK(b >= 0 && b <= 255);
            }
        },
        record<WriteEepromRcMqttResponse>(),
        record<GetRcPasswordMqttResponse>(),
        record<GetFirmwareMqttResponse>(),
        record<LoadFirmwareMqttResponse>(),
        record<StartFirmwareMqttResponse>(),
        // The language list: one entry of the backend's, and the stored list.
        record<LocaleInfo>(),
        [](const QByteArray &text) {
            for (const LocaleInfo &info : LocaleInfos::fromStoredText(text))
                FUZZ_CHECK(LocaleInfo::isValidCode(info.code));
        },
        // Stored settings: the remote-button defaults and the account's properties.
        [](const QByteArray &text) {
            const RemoteButtonChannels channels = SettingsService::decode(text);
            // What is written back can be read again.
            bool readable = true;
            try {
                (void)SettingsService::decode(SettingsService::encode(channels));
            } catch (const std::exception &) {
                readable = false;
            }
            FUZZ_CHECK(readable);
        },
        [](const QByteArray &text) { (void)JsonReader::parse(text, QStringLiteral("PROPERTIES")).object(); },
        // Saved board configurations, read and fitted to a board.
        [](const QByteArray &text) {
            const SavedConfiguration::Read saved = SavedConfiguration::read(QString::fromUtf8(text));
            for (const bool twoImages : {false, true}) {
                HexConfigurationCodec codec = workingCopy(twoImages);
                try {
                    SavedConfiguration::checkFits(saved, codec);
                } catch (const std::exception &) {
                    continue;
                }
                FUZZ_CHECK(saved.parameters && saved.parameters->size() == 4);
                codec.initialize(saved.parameters, saved.parametersM2);
            }
        },
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto &all = decoders();
    const auto &decode = all[data[0] % all.size()];
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        decode(text);
    } catch (const std::exception &) {
        // A refusal: what every decoder does with bad input.
    }
    return 0;
}
