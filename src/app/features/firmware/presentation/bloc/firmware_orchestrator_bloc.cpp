// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "core/utils/async_primitives.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/firmware/utils/firmware_rules.h"
#include "services/firmware_service.h"

/// What the handlers share, kept alive by every running handler: a handler
/// may outlive the machine (a transfer goes on after the list has gone).
struct FirmwareOrchestratorContext {
    FirmwareOrchestratorOptions options;
    /// One board operation at a time: a Bluetooth read closes the link after
    /// itself, which would cut an upload's kept link.
    AsyncMutex board;
    /// A download, upload or start runs (from its request until its outcome
    /// is published).
    bool transferRunning = false;
};

namespace {

using State = FirmwareOrchestratorState;
using Context = std::shared_ptr<FirmwareOrchestratorContext>;

/// Holds the workflow's one transfer slot for a handler; let go before its
/// outcome is published (a page may ask for the next transfer on seeing it),
/// or at the latest when the handler ends.
class TransferSlot {
public:
    explicit TransferSlot(Context ctx)
        : m_ctx(std::move(ctx))
    {
    }
    ~TransferSlot() { release(); }
    TransferSlot(const TransferSlot &) = delete;
    TransferSlot &operator=(const TransferSlot &) = delete;
    void release()
    {
        if (std::exchange(m_held, false))
            m_ctx->transferRunning = false;
    }

private:
    Context m_ctx;
    bool m_held = true;
};

FirmwareLink linkOf(const State &state, const Context &ctx)
{
    return FirmwareLink(state.connectionType, state.deviceId, ctx->options.timings);
}

} // namespace

/// The handlers of the workflow's events. They share the context, never the
/// machine: a transfer may outlive it.
struct FirmwareOrchestratorHandlers {
    using M = FirmwareOrchestratorBloc;
    using Emit = M::Emit;

    /// A progress callback that publishes into `field` while `live` holds
    /// (the operation that reports it is still being awaited).
    static std::function<void(int)> progressInto(Emit &emit, int State::*field, std::shared_ptr<bool> live)
    {
        return [&emit, field, live](int percent) {
            if (*live)
                M::update(emit, [&](State &s) { s.*field = percent; });
        };
    }

    static QCoro::Task<void> readName(const ReadFirmwareNameRequested &, Emit &emit, Context ctx)
    {
        if (emit.isDone())
            co_return;
        const FirmwareLink link = linkOf(emit.state(), ctx);
        QString name;
        auto work = [&]() -> QCoro::Task<void> {
            co_await ctx->board.lock();
            AsyncMutexGuard guard(ctx->board);
            auto read = link.readName();
            name = co_await std::move(read);
        };
        auto ran = M::run(emit, &State::firmwareNameReadStatus, work,
                          {.succeeded = [&name](State &s) { s.firmwareName = name; }});
        co_await std::move(ran);
    }

    using Report = std::function<void(int)>;

    /// One transfer from its loading state to its outcome, holding the
    /// keep-awake. `work` gets the callback that publishes its progress into
    /// `progress` (none: the transfer tells no progress) while it runs; the
    /// transfer slot is let go before the outcome is published.
    static QCoro::Task<void> transfer(Emit &emit, M::Operation status, int State::*progress, TransferSlot &slot,
                                      KeepAwakeHook keepAwake, std::function<QCoro::Task<void>(const Report &)> work)
    {
        auto live = std::make_shared<bool>(true);
        const Report report = progress ? progressInto(emit, progress, live) : Report();
        auto ran = M::run(emit, status, [&] { return work(report); },
                          {.keepAwake = std::move(keepAwake),
                           .begin =
                               [progress](State &s) {
                                   if (progress)
                                       s.*progress = 0;
                               },
                           .ended =
                               [&] {
                                   *live = false;
                                   slot.release();
                               }});
        co_await std::move(ran);
    }

    static QCoro::Task<void> download(const DownloadFirmwareRequested &event, Emit &emit, Context ctx,
                                      KeepAwakeHook keepAwake)
    {
        TransferSlot slot(ctx);
        if (emit.isDone())
            co_return;
        const QString path = event.path;
        auto ran = transfer(emit, &State::firmwareDownloadStatus, &State::downloadProgress, slot, std::move(keepAwake),
                            [&path](const Report &report) -> QCoro::Task<void> {
                                auto downloaded = service<FirmwareService>().download(
                                    path, [report](qint64 received, qint64 total) {
                                        // An unknown size (-1: no length, a compressed answer) reports nothing.
                                        if (const std::optional<int> p = FirmwareRules::percent(received, total))
                                            report(*p);
                                    });
                                co_await std::move(downloaded);
                            });
        co_await std::move(ran);
    }

    static QCoro::Task<void> upload(const UploadFirmwareRequested &event, Emit &emit, Context ctx,
                                    KeepAwakeHook keepAwake)
    {
        TransferSlot slot(ctx);
        if (emit.isDone())
            co_return;
        const QString path = event.path;
        const FirmwareLink link = linkOf(emit.state(), ctx);
        // The board is taken first, so a name read asked for after this
        // request comes after the upload.
        co_await ctx->board.lock();
        AsyncMutexGuard guard(ctx->board);
        auto ran = transfer(emit, &State::firmwareUploadStatus, &State::uploadProgress, slot, std::move(keepAwake),
                            [&](const Report &report) -> QCoro::Task<void> {
                                // The whole file is read and checked before the board is touched.
                                auto loaded = FirmwareImage::load(service<FirmwareCodec>(), path);
                                const FirmwareImage image = co_await std::move(loaded);
                                auto sent = link.upload(image, report);
                                co_await std::move(sent);
                            });
        co_await std::move(ran);
    }

    static QCoro::Task<void> start(const UpdateFirmwareRequested &, Emit &emit, Context ctx, KeepAwakeHook keepAwake)
    {
        TransferSlot slot(ctx);
        if (emit.isDone())
            co_return;
        const FirmwareLink link = linkOf(emit.state(), ctx);
        co_await ctx->board.lock();
        AsyncMutexGuard guard(ctx->board);
        auto ran = transfer(emit, &State::firmwareUpdateStatus, nullptr, slot, std::move(keepAwake),
                            [&link](const Report &) -> QCoro::Task<void> {
                                auto started = link.start();
                                co_await std::move(started);
                            });
        co_await std::move(ran);
    }
};

FirmwareOrchestratorBloc::FirmwareOrchestratorBloc(ConnectionType connectionType, QString deviceId,
                                                   FirmwareOrchestratorOptions options, QObject *parent)
    : WorkflowOrchestrator("Firmware", initialState(connectionType, std::move(deviceId)), parent,
                           options.keepAwake)
    , m_context(std::make_shared<FirmwareOrchestratorContext>())
{
    m_context->options = std::move(options);
    const Context ctx = m_context;
    using H = FirmwareOrchestratorHandlers;
    // Transfers are kept apart by the workflow's one transfer slot (across
    // the three kinds), taken in startTransfer(); a name read repeated while
    // one runs is dropped.
    on<ReadFirmwareNameRequested>(
        [ctx](const ReadFirmwareNameRequested &e, Emit &emit) { return H::readName(e, emit, ctx); },
        EventPolicy::droppable);
    on<DownloadFirmwareRequested>([this, ctx](const DownloadFirmwareRequested &e, Emit &emit) {
        return H::download(e, emit, ctx, keepAwake());
    });
    on<UploadFirmwareRequested>([this, ctx](const UploadFirmwareRequested &e, Emit &emit) {
        return H::upload(e, emit, ctx, keepAwake());
    });
    on<UpdateFirmwareRequested>([this, ctx](const UpdateFirmwareRequested &e, Emit &emit) {
        return H::start(e, emit, ctx, keepAwake());
    });
    reportStatusChanges({
        {&State::firmwareNameReadStatus, [this](ScreenStatus::Status s) { Q_EMIT firmwareNameReadStatusChanged(s); }},
        {&State::firmwareDownloadStatus, [this](ScreenStatus::Status s) { Q_EMIT firmwareDownloadStatusChanged(s); }},
        {&State::firmwareUploadStatus, [this](ScreenStatus::Status s) { Q_EMIT firmwareUploadStatusChanged(s); }},
        {&State::firmwareUpdateStatus, [this](ScreenStatus::Status s) { Q_EMIT firmwareUpdateStatusChanged(s); }},
    });
}

void FirmwareOrchestratorBloc::requestFirmwareName()
{
    // A named event, not a temporary: GCC 12 warns (-Wmaybe-uninitialized)
    // that the temporary's destruction reads another alternative's string.
    FirmwareOrchestratorEvent event{ReadFirmwareNameRequested{}};
    send(std::move(event));
}

bool FirmwareOrchestratorBloc::requestDownload(const QString &path)
{
    return startTransfer(DownloadFirmwareRequested{path});
}

bool FirmwareOrchestratorBloc::requestUpload(const QString &path)
{
    return startTransfer(UploadFirmwareRequested{path});
}

bool FirmwareOrchestratorBloc::requestUpdate()
{
    return startTransfer(UpdateFirmwareRequested{});
}

bool FirmwareOrchestratorBloc::isTransferRunning() const
{
    return m_context->transferRunning;
}

bool FirmwareOrchestratorBloc::startTransfer(FirmwareOrchestratorEvent event)
{
    if (isClosed() || m_context->transferRunning)
        return false;
    m_context->transferRunning = true;
    send(std::move(event));
    return true;
}
