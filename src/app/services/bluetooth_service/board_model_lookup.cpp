#include "services/bluetooth_service/board_model_lookup.h"

#include "core/exceptions/custom_exception.h"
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
    // PLACEHOLDER until the board model service is in the container: no model
    // is found, so the scan lists memories and standalone devices but skips
    // boards with a control board attached. Replace the body with
    // service<ControlBoardModelService>().findOneByBoardId(boardId) and
    // diagnosticsLayoutOf(model).
    return [](const QString &boardId) -> QCoro::Task<BoardModelMatch> {
        throw DbNotFoundFailure(QStringLiteral("Control board model with boardId ") + boardId +
                                QStringLiteral(" not found in local database."));
        co_return BoardModelMatch{};
    };
}
