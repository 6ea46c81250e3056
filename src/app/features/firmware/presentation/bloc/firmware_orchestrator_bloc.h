// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/screen_state.h"
#include "kit/workflow_orchestrator.h"
#include "features/firmware/utils/firmware_link.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

using Enums::ConnectionType;

struct FirmwareOrchestratorContext;

// Events of the firmware workflow.

/// Read the name of the firmware the board runs.
struct ReadFirmwareNameRequested {};
/// Download a firmware file (path relative to the firmware folder, as the listing gives it).
struct DownloadFirmwareRequested {
    QString path;
};
/// Upload a downloaded firmware file to the board.
struct UploadFirmwareRequested {
    QString path;
};
/// Tell the board to start the uploaded firmware.
struct UpdateFirmwareRequested {};

using FirmwareOrchestratorEvent = std::variant<ReadFirmwareNameRequested, DownloadFirmwareRequested,
                                               UploadFirmwareRequested, UpdateFirmwareRequested>;

/// Where one board's firmware workflow stands. Four independent statuses,
/// one per operation; each goes to loading when its operation starts and to
/// success or failure when it ends, and keeps that until the next run.
/// `error` keeps the last failure of any operation (look at a status first).
struct FirmwareOrchestratorState : WorkflowState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status firmwareNameReadStatus MEMBER firmwareNameReadStatus)
    Q_PROPERTY(ScreenStatus::Status firmwareUpdateStatus MEMBER firmwareUpdateStatus)
    Q_PROPERTY(ScreenStatus::Status firmwareUploadStatus MEMBER firmwareUploadStatus)
    Q_PROPERTY(ScreenStatus::Status firmwareDownloadStatus MEMBER firmwareDownloadStatus)
    /// The board's firmware name is known and not empty (the status card).
    Q_PROPERTY(bool hasFirmwareName READ hasFirmwareName)
    /// The name last read from the board; empty until a read succeeded.
    Q_PROPERTY(QString firmwareName READ firmwareNameText)
    Q_PROPERTY(int downloadProgress MEMBER downloadProgress)
    Q_PROPERTY(int uploadProgress MEMBER uploadProgress)
    /// A download, upload or start runs.
    Q_PROPERTY(bool transferRunning READ isTransferRunning)

public:
    ScreenStatus::Status firmwareNameReadStatus = ScreenStatus::Initial;
    ScreenStatus::Status firmwareUpdateStatus = ScreenStatus::Initial;
    ScreenStatus::Status firmwareUploadStatus = ScreenStatus::Initial;
    ScreenStatus::Status firmwareDownloadStatus = ScreenStatus::Initial;
    /// Absent until a read succeeded; empty for a board without name.
    std::optional<QString> firmwareName;
    int downloadProgress = 0;
    int uploadProgress = 0;

    [[nodiscard]] bool hasFirmwareName() const { return firmwareName && !firmwareName->isEmpty(); }
    [[nodiscard]] QString firmwareNameText() const { return firmwareName.value_or(QString()); }
    [[nodiscard]] bool isTransferRunning() const
    {
        return firmwareDownloadStatus == ScreenStatus::Loading || firmwareUploadStatus == ScreenStatus::Loading
            || firmwareUpdateStatus == ScreenStatus::Loading;
    }

    bool operator==(const FirmwareOrchestratorState &) const = default;
};

/// What the workflow needs besides its board: the keep-awake switch and the
/// link's time-outs (tests put their own).
struct FirmwareOrchestratorOptions {
    KeepAwakeHook keepAwake = KeepAwakeHook::platform();
    FirmwareLinkTimings timings;
};

/// The state machine of one board's firmware workflow: reads the name of the
/// firmware the board runs, downloads a firmware file, uploads it to the
/// board and tells the board to start it, over the workflow's link
/// (Bluetooth LE or the backend's relay).
///
/// Lifetime: the firmware list screen's controller makes it and hands it to
/// every following screen (route arguments `orchestratorBloc` / `bloc`),
/// which never close it; the list disposes of it when it goes away. A
/// transfer that runs then goes on to its end or its failure (board link
/// closed, keep-awake released); only its states are no longer published.
///
/// One transfer at a time: while a download, upload or start runs, a request
/// for any of the three is dropped (the request methods answer false), so a
/// double press never writes the board twice. Board operations (name read,
/// upload, start) take the board one after another: a name read asked for
/// during an upload waits for its end. Download, upload and start keep the
/// machine awake while they run (best effort). A file to upload is read and
/// checked whole before the board is touched.
///
/// QML: bind `state.*`; the per-status signals fire once for every change of
/// that status. Request methods never throw.
class FirmwareOrchestratorBloc
    : public WorkflowOrchestrator<FirmwareOrchestratorBloc, FirmwareOrchestratorEvent, FirmwareOrchestratorState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the firmware list screen's controller")
    Q_PROPERTY(FirmwareOrchestratorState state READ state NOTIFY stateChanged)

public:
    FirmwareOrchestratorBloc(ConnectionType connectionType, QString deviceId, FirmwareOrchestratorOptions options = {},
                             QObject *parent = nullptr);

    /// ReadFirmwareNameRequested; dropped while a read runs.
    Q_INVOKABLE void requestFirmwareName();
    /// DownloadFirmwareRequested; false (nothing started) while a transfer runs or after close.
    Q_INVOKABLE bool requestDownload(const QString &path);
    /// UploadFirmwareRequested; false while a transfer runs or after close.
    Q_INVOKABLE bool requestUpload(const QString &path);
    /// UpdateFirmwareRequested; false while a transfer runs or after close.
    Q_INVOKABLE bool requestUpdate();

    /// A download, upload or start runs: from its request (before its
    /// loading state too) until its outcome is published.
    [[nodiscard]] bool isTransferRunning() const;

Q_SIGNALS:
    /// The status changed from one published state to the next.
    void firmwareNameReadStatusChanged(ScreenStatus::Status status);
    void firmwareDownloadStatusChanged(ScreenStatus::Status status);
    void firmwareUploadStatusChanged(ScreenStatus::Status status);
    void firmwareUpdateStatusChanged(ScreenStatus::Status status);

private:
    friend struct FirmwareOrchestratorHandlers;

    bool startTransfer(FirmwareOrchestratorEvent event);

    std::shared_ptr<FirmwareOrchestratorContext> m_context;
};
