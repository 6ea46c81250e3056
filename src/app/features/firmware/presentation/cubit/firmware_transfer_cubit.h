// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "navigation/route_args.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "models/entities/file_system_entry.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What a download, upload or update page shows. `status` is the page's own
/// operation: loading from the page's request until its outcome (also while
/// the request waits for another transfer to end), then success or failure
/// (`errorText`: the retry panel of the download and upload pages).
struct FirmwareTransferState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// Percent of the page's transfer (0 until it has started).
    Q_PROPERTY(int progress MEMBER progress)
    /// progress / 100, for the circular indicator.
    Q_PROPERTY(double progressValue READ progressValue)
    /// "42%".
    Q_PROPERTY(QString progressText READ progressText)
    /// The update page shows no percentage.
    Q_PROPERTY(bool indeterminate MEMBER indeterminate)
    /// The page's transfer runs (the orchestrator keeps the machine awake).
    Q_PROPERTY(bool busy READ isBusy)
    /// The page must not be left or covered (its ScreenBusy): while the
    /// upload's question is open (a link would come between the answer and
    /// the upload), while its transfer runs, and from its success (the update:
    /// its outcome) until it has left the router's stack by its own
    /// navigation, so that neither back nor a link comes between the outcome
    /// and the page's replace or pop. Not after a failed download or upload,
    /// which stays on the page with its retry.
    Q_PROPERTY(bool holding READ isHolding)
    /// A retry control is offered (download and upload, after a failure),
    /// with the way back to the list beside it.
    Q_PROPERTY(bool canRetry MEMBER canRetry)
    /// The downloaded file was damaged and not kept (the failure's text says
    /// why): the retry downloads it again.
    Q_PROPERTY(bool damagedFile MEMBER damagedFile)
    /// The upload waits for the user's answer to its question; nothing has
    /// reached the board yet.
    Q_PROPERTY(bool asking MEMBER asking)
    /// The back control can be used: it is shown disabled while the transfer
    /// runs or the page is leaving, instead of being silently refused (while
    /// the question is open, the question's cancel is the way back).
    Q_PROPERTY(bool canLeave READ canLeave)

public:
    int progress = 0;
    bool indeterminate = false;
    bool canRetry = false;
    bool damagedFile = false;
    bool asking = false;
    /// The page has asked to leave (or will once the update's dialog is closed).
    bool leaving = false;
    /// The page has gone by its own navigation (replaced or popped).
    bool leftStack = false;

    [[nodiscard]] double progressValue() const { return progress / 100.0; }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] bool isBusy() const { return status == ScreenStatus::Loading; }
    [[nodiscard]] bool isHolding() const { return (isBusy() || leaving || asking) && !leftStack; }
    [[nodiscard]] bool canLeave() const { return asking || !isHolding(); }

    bool operator==(const FirmwareTransferState &) const = default;
};

/// The logic of the download, upload and update pages. Each page drives one
/// operation of the workflow's orchestrator, once, when it starts; the
/// transfer itself runs in the orchestrator, so nothing a page does cuts it.
///
/// An upload cannot be taken back, so the upload page asks first: the file,
/// the board and the firmware it runs now (ConfirmDialog). A file that is
/// not of the board's model (FirmwareRules::modelFit) is said to be so, and
/// going on takes a second, deliberate answer. Any other answer leaves the
/// page (back()) with nothing sent to the board.
///
/// Outcomes (each reacts once, on the change of the page's own status):
/// - download done: when the board's name starts with the file's first 16
///   characters, `replace("FirmwareDetailRoute", ...)`, else
///   `replace("FirmwareUploadRoute", ...)` (which uploads at once);
/// - upload done: `replace("FirmwareDetailRoute", ...)`;
/// - download or upload failed: status failure with its text; `retry()`
///   sends the request again (a damaged download: fetches the file again),
///   `backToList()` leaves the page (back());
/// - update done or failed: `outcome(title, message, confirm)` (translation
///   keys of the dialog); once it is closed, `outcomeClosed()` gives
///   `popUntil("FirmwareDetailRoute")`: back to the detail
///   that opened it, a navigation the page's own hold does not refuse.
class FirmwareTransferCubit : public Cubit<FirmwareTransferState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FirmwareTransferState state READ state NOTIFY stateChanged)
    /// Set before start().
    Q_PROPERTY(Operation operation READ operation WRITE setOperation NOTIFY setupChanged)
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestratorBloc READ orchestrator WRITE setOrchestrator NOTIFY setupChanged)
    /// The file (FirmwareEntryValue) for download and upload.
    Q_PROPERTY(QVariant entry READ entryArgument WRITE setEntry NOTIFY setupChanged)

public:
    enum Operation { Download, Upload, Update };
    Q_ENUM(Operation)

    explicit FirmwareTransferCubit(QObject *parent = nullptr);
    FirmwareTransferCubit(Operation operation, FirmwareOrchestratorBloc *orchestrator,
                               std::optional<FileSystemEntry> entry, QObject *parent = nullptr);

    /// Sends the page's request (the upload: asks first); later calls do nothing.
    Q_INVOKABLE void start();
    /// Sends the request again after a failed download or upload.
    Q_INVOKABLE void retry();
    /// Leaves a failed download or upload for the list that opened it.
    Q_INVOKABLE void backToList();
    /// The update's outcome dialog was closed.
    Q_INVOKABLE void outcomeClosed();
    /// Hidden after the page asked to leave: it has gone (replaced by the
    /// next page of its chain, or popped), and its hold goes with it.
    void deactivated() override;

    [[nodiscard]] Operation operation() const { return m_operation; }
    void setOperation(Operation operation);
    [[nodiscard]] FirmwareOrchestratorBloc *orchestrator() const { return m_orchestrator; }
    void setOrchestrator(FirmwareOrchestratorBloc *orchestrator);
    [[nodiscard]] QVariant entryArgument() const;
    void setEntry(const QVariant &entry);

Q_SIGNALS:
    /// The update ended: show the dialog (translation keys, no cancel button).
    void outcome(const QString &titleKey, const QString &messageKey, const QString &confirmKey);

private:
    enum class Phase { idle, asking, waiting, sent, done };

    /// The upload's question(s); then sends, or leaves.
    void askBeforeUpload();
    void answered(bool upload);

    /// Asks the orchestrator (again); waits while another transfer runs.
    void send();
    void trySend();
    void onBoardState();
    [[nodiscard]] ScreenStatus::Status ownStatus() const;
    [[nodiscard]] int ownProgress() const;
    void publish(ScreenStatus::Status status, FailurePtr failure = nullptr);
    void react(ScreenStatus::Status outcome);
    [[nodiscard]] bool canSetUp(const char *what) const;

    Operation m_operation = Download;
    QPointer<FirmwareOrchestratorBloc> m_orchestrator;
    std::optional<FileSystemEntry> m_entry;
    Phase m_phase = Phase::idle;
    bool m_sawLoading = false;
    bool m_leaving = false;
    bool m_leftStack = false;
};
