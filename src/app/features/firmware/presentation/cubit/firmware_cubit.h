#pragma once

#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"
#include "models/entities/file_system_entry.h"

#include <variant>
#include <vector>

/// One firmware folder as listed: downloaded files first, then what only the
/// backend offers. While a new listing runs the earlier entries stay.
struct FirmwareState : ScreenState {
    std::vector<FileSystemEntry> entries;

    /// Entries compare with their ids too: a file that became downloaded
    /// (same path, now with a local id) is a change.
    friend bool operator==(const FirmwareState &a, const FirmwareState &b);
};

/// List the folder (empty: the top folder).
struct FirmwareListRequested {
    QString folder;
};

/// Lists one firmware folder through FirmwareService. The newest request
/// wins: an older listing still running publishes nothing more.
class FirmwareCubit : public Bloc<std::variant<FirmwareListRequested>, FirmwareState> {
    Q_OBJECT

public:
    explicit FirmwareCubit(QObject *parent = nullptr);

    void findAll(const QString &folder = {}) { add(FirmwareListRequested{folder}); }

private:
    static QCoro::Task<void> onListRequested(const FirmwareListRequested &event, Emitter<FirmwareState> &emit);
};
