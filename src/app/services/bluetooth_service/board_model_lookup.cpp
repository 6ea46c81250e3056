// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/bluetooth_service/board_model_lookup.h"

#include "core/di/service_container.h"
#include "services/control_board_model_service.h"
#include "models/entities/control_board_model.h"

std::optional<DiagnosticsLayout> diagnosticsLayoutOf(const ControlBoardModel &model)
{
    const auto &diagnostics = model.settings().diagnostics();
    if (!diagnostics)
        return std::nullopt;
    return DiagnosticsLayout{
        .inputsAccessIndex = diagnostics->inputs().accessIndex(),
        .inputsCount = int(diagnostics->inputs().types().size()),
        .dipSwitchesAccessIndex = diagnostics->dipSwitches().accessIndex(),
        .trimmersAccessIndex = diagnostics->trimmers().accessIndex(),
        .trimmersNumber = diagnostics->trimmers().trimmersNumber(),
    };
}

BoardModelLookup boardModelLookupFromLocalDatabase()
{
    // The model is looked up when the scan needs it, so the service is created
    // on first use; a board whose model is not stored fails with
    // DbNotFoundFailure and the scan skips it.
    return [](const QString &boardId) -> QCoro::Task<BoardModelMatch> {
        auto find = service<ControlBoardModelService>().findOneByBoardId(boardId);
        ControlBoardModel model = co_await std::move(find);
        BoardModelMatch match;
        match.layout = diagnosticsLayoutOf(model);
        match.model = std::make_shared<const ControlBoardModel>(std::move(model));
        co_return match;
    };
}
