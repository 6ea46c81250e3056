// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/utils/internet_discovery_utils.h"

#include "core/di/service_container.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "services/control_board_model_service.h"
#include "services/mqtt_service/mqtt_service.h"

namespace InternetDiscoveryUtils {

namespace {

// The gateway is held by reference across several suspensions, so the caller must keep it alive
// until the task ends; handleGatewaySelection() does so with its own by-value parameter.
QCoro::Task<Selection> fetchControlBoardInfo(const GatewaySimple &gateway)
{
    MqttService &relay = service<MqttService>();
    auto askType = relay.getEepromRc(gateway.id());
    const Eeprom eeprom((co_await std::move(askType)).eeprom);
    // With no board attached, the status request and the model lookup are skipped, and the
    // memory-type block is returned alone.
    if (!eeprom.isBoardConnected())
        co_return Selection{std::nullopt, nullptr, eeprom};

    auto askStatus = relay.getDiagnostics(gateway.id());
    const DeviceBytes block = (co_await std::move(askStatus)).dati;
    QStringList texts;
    for (const QString &t : HexUtils::toHexBytes(block))
        texts.append(t.toUpper());
    // The model the gateway is registered with, not the one the block names.
    auto lookup = service<ControlBoardModelService>().findOneByBoardId(gateway.controlBoardModel().externalCode());
    auto model = std::make_shared<const ControlBoardModel>(co_await std::move(lookup));
    // The model supplies the diagnostics layout, so the lookup has to finish before the block can
    // be decoded.
    ControlBoardInfo info = ControlBoardInfo::fromHex(texts, model->settings().diagnostics());
    co_return Selection{std::move(info), std::move(model), eeprom};
}

} // namespace

QCoro::Task<Selection> handleGatewaySelection(GatewaySimple gateway)
{
    Selection selection;
    // The outer selection is assigned only after the whole fetch has succeeded. If the first
    // request works but the status request fails, it stays empty and the block already read is
    // dropped.
    auto work = [&]() -> QCoro::Task<void> {
        auto fetched = fetchControlBoardInfo(gateway);
        selection = co_await std::move(fetched);
    };
    auto attempted = ErrorUtils::runWithErrorHandling(work, [&](const CustomException &f, const HttpClientError *) {
        qCInfo(lcUi) << "Gateway" << gateway.id() << "gave no usable answer:" << f.toDebugString();
    });
    co_await std::move(attempted);
    co_return selection;
}

} // namespace InternetDiscoveryUtils
