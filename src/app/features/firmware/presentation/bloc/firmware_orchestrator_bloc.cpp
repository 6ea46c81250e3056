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

/// Publishes the current state with `change` applied, while the machine is open.
void update(Emitter<State> &emit, const std::function<void(State &)> &change)
{
    if (emit.isDone())
        return;
    State next = emit.state();
    change(next);
    emit(std::move(next));
}

/// The outcome of one operation in its own status (and the failure in `error`).
void finish(Emitter<State> &emit, ScreenStatus::Status State::*status, const FailurePtr &failure)
{
    update(emit, [&](State &s) {
        s.*status = failure ? ScreenStatus::Failure : ScreenStatus::Success;
        if (failure)
            s.error = failure;
    });
}

/// Runs `work` inside the shared error wrapper; its failure, or nothing.
QCoro::Task<FailurePtr> attempt(std::function<QCoro::Task<void>()> work)
{
    FailurePtr failure;
    auto wrapped = ErrorUtils::runWithErrorHandling(
        std::move(work), [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(wrapped);
    co_return failure;
}

/// Switches the keep-awake on or off. Best effort: a failure is logged and
/// the transfer goes on.
QCoro::Task<void> keepAwake(const KeepAwakeHook &hook, bool on)
{
    const std::function<QCoro::Task<void>()> &call = on ? hook.enable : hook.disable;
    if (!call)
        co_return;
    try {
        auto switched = call();
        co_await std::move(switched);
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Firmware: keep-awake" << (on ? "on" : "off") << "failed, the transfer goes on:" << e.what();
    }
}

/// A progress callback that publishes into `field` while `live` holds (the
/// operation that reports it is still being awaited).
std::function<void(int)> progressInto(Emitter<State> &emit, int State::*field, std::shared_ptr<bool> live)
{
    return [&emit, field, live](int percent) {
        if (*live)
            update(emit, [&](State &s) { s.*field = percent; });
    };
}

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

QCoro::Task<void> onReadFirmwareName(const ReadFirmwareNameRequested &, Emitter<State> &emit, Context ctx)
{
    if (emit.isDone())
        co_return;
    const FirmwareLink link = linkOf(emit.state(), ctx);
    update(emit, [](State &s) { s.firmwareNameReadStatus = ScreenStatus::Loading; });
    QString name;
    auto attempted = attempt([&]() -> QCoro::Task<void> {
        co_await ctx->board.lock();
        AsyncMutexGuard guard(ctx->board);
        auto read = link.readName();
        name = co_await std::move(read);
    });
    const FailurePtr failure = co_await std::move(attempted);
    update(emit, [&](State &s) {
        s.firmwareNameReadStatus = failure ? ScreenStatus::Failure : ScreenStatus::Success;
        if (failure)
            s.error = failure;
        else
            s.firmwareName = name;
    });
}

QCoro::Task<void> onDownloadFirmware(const DownloadFirmwareRequested &event, Emitter<State> &emit, Context ctx)
{
    TransferSlot slot(ctx);
    if (emit.isDone())
        co_return;
    const QString path = event.path;
    auto on = keepAwake(ctx->options.keepAwake, true);
    co_await std::move(on);
    update(emit, [](State &s) {
        s.firmwareDownloadStatus = ScreenStatus::Loading;
        s.downloadProgress = 0;
    });
    auto live = std::make_shared<bool>(true);
    auto attempted = attempt([&]() -> QCoro::Task<void> {
        const std::function<void(int)> report = progressInto(emit, &State::downloadProgress, live);
        auto downloaded = service<FirmwareService>().download(path, [report](qint64 received, qint64 total) {
            // An unknown size (-1: no length, a compressed answer) reports nothing.
            if (const std::optional<int> p = FirmwareRules::percent(received, total))
                report(*p);
        });
        co_await std::move(downloaded);
    });
    const FailurePtr failure = co_await std::move(attempted);
    *live = false;
    auto off = keepAwake(ctx->options.keepAwake, false);
    co_await std::move(off);
    slot.release();
    finish(emit, &State::firmwareDownloadStatus, failure);
}

QCoro::Task<void> onUploadFirmware(const UploadFirmwareRequested &event, Emitter<State> &emit, Context ctx)
{
    TransferSlot slot(ctx);
    if (emit.isDone())
        co_return;
    const QString path = event.path;
    const FirmwareLink link = linkOf(emit.state(), ctx);
    // The board is taken first, so a name read asked for after this request
    // comes after the upload.
    co_await ctx->board.lock();
    AsyncMutexGuard guard(ctx->board);
    auto on = keepAwake(ctx->options.keepAwake, true);
    co_await std::move(on);
    update(emit, [](State &s) {
        s.firmwareUploadStatus = ScreenStatus::Loading;
        s.uploadProgress = 0;
    });
    auto live = std::make_shared<bool>(true);
    auto attempted = attempt([&]() -> QCoro::Task<void> {
        // The whole file is read and checked before the board is touched.
        auto loaded = FirmwareImage::load(service<FirmwareCodec>(), path);
        const FirmwareImage image = co_await std::move(loaded);
        auto sent = link.upload(image, progressInto(emit, &State::uploadProgress, live));
        co_await std::move(sent);
    });
    const FailurePtr failure = co_await std::move(attempted);
    *live = false;
    auto off = keepAwake(ctx->options.keepAwake, false);
    co_await std::move(off);
    slot.release();
    finish(emit, &State::firmwareUploadStatus, failure);
}

QCoro::Task<void> onUpdateFirmware(const UpdateFirmwareRequested &, Emitter<State> &emit, Context ctx)
{
    TransferSlot slot(ctx);
    if (emit.isDone())
        co_return;
    const FirmwareLink link = linkOf(emit.state(), ctx);
    co_await ctx->board.lock();
    AsyncMutexGuard guard(ctx->board);
    auto on = keepAwake(ctx->options.keepAwake, true);
    co_await std::move(on);
    update(emit, [](State &s) { s.firmwareUpdateStatus = ScreenStatus::Loading; });
    auto attempted = attempt([&]() -> QCoro::Task<void> {
        auto started = link.start();
        co_await std::move(started);
    });
    const FailurePtr failure = co_await std::move(attempted);
    auto off = keepAwake(ctx->options.keepAwake, false);
    co_await std::move(off);
    slot.release();
    finish(emit, &State::firmwareUpdateStatus, failure);
}

} // namespace

FirmwareOrchestratorBloc::FirmwareOrchestratorBloc(ConnectionType connectionType, QString deviceId,
                                                   FirmwareOrchestratorOptions options, QObject *parent)
    : Bloc(State{.connectionType = connectionType, .deviceId = std::move(deviceId)}, parent)
    , m_context(std::make_shared<FirmwareOrchestratorContext>())
{
    m_context->options = std::move(options);
    const Context ctx = m_context;
    // Transfers are kept apart by the workflow's one transfer slot (across
    // the three kinds), taken in startTransfer(); a name read repeated while
    // one runs is dropped.
    on<ReadFirmwareNameRequested>(
        [ctx](const ReadFirmwareNameRequested &e, Emitter<State> &emit) { return onReadFirmwareName(e, emit, ctx); },
        EventPolicy::droppable);
    on<DownloadFirmwareRequested>(
        [ctx](const DownloadFirmwareRequested &e, Emitter<State> &emit) { return onDownloadFirmware(e, emit, ctx); });
    on<UploadFirmwareRequested>(
        [ctx](const UploadFirmwareRequested &e, Emitter<State> &emit) { return onUploadFirmware(e, emit, ctx); });
    on<UpdateFirmwareRequested>(
        [ctx](const UpdateFirmwareRequested &e, Emitter<State> &emit) { return onUpdateFirmware(e, emit, ctx); });
    reportChanges([this](const State &before, const State &now) { reportStatusChanges(before, now); });
}

void FirmwareOrchestratorBloc::requestFirmwareName()
{
    add(ReadFirmwareNameRequested{});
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
    add(std::move(event));
    return true;
}

void FirmwareOrchestratorBloc::reportStatusChanges(const State &before, const State &now)
{
    if (before.firmwareNameReadStatus != now.firmwareNameReadStatus)
        Q_EMIT firmwareNameReadStatusChanged(now.firmwareNameReadStatus);
    if (before.firmwareDownloadStatus != now.firmwareDownloadStatus)
        Q_EMIT firmwareDownloadStatusChanged(now.firmwareDownloadStatus);
    if (before.firmwareUploadStatus != now.firmwareUploadStatus)
        Q_EMIT firmwareUploadStatusChanged(now.firmwareUploadStatus);
    if (before.firmwareUpdateStatus != now.firmwareUpdateStatus)
        Q_EMIT firmwareUpdateStatusChanged(now.firmwareUpdateStatus);
}
