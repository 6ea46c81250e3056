// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/menu_model.h"
#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "models/bluetooth/control_board_info.h"
#include "models/bluetooth/eeprom.h"
#include "models/entities/control_board_model.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

using Enums::ConnectionType;

/// What the configuration summary shows. `status` follows the workflow's
/// read: Loading -> the spinner (also while the board changed under the
/// workflow and has not been read again), Failure -> the retry panel with
/// `errorText`, otherwise the body.
struct ConfigurationSummaryState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The card shows the board-not-connected notice (no board information
    /// from discovery, or no model read yet) instead of `infoRows`.
    Q_PROPERTY(bool boardNotConnected MEMBER boardNotConnected)
    /// The card's rows: [{label, value}], translated.
    Q_PROPERTY(QVariantList infoRows MEMBER infoRows)
    /// The four buttons (set password, diagnostics, load, save) work: the
    /// board's model has been read.
    Q_PROPERTY(bool buttonsEnabled MEMBER buttonsEnabled)
    /// The app bar's overflow menu (advanced mode): discovery found a board.
    Q_PROPERTY(bool showOverflowMenu MEMBER showOverflowMenu)

public:
    bool boardNotConnected = true;
    QVariantList infoRows;
    /// The menu's rows in order, labels translated; keys "engine.<i>",
    /// "dipSwitch.<i>", "output.<i>", "firmware", "remotes" (the page shows
    /// them through the machine's `menu` model).
    QList<MenuItem> menu;
    bool buttonsEnabled = false;
    bool showOverflowMenu = false;

    bool operator==(const ConfigurationSummaryState &) const = default;
};

/// The hub of a connected board (the configuration summary): makes the
/// workflow's BoardConfigurationOrchestratorBloc from the route's arguments,
/// reads the configuration when the page opens, and decides what the page
/// shows and where each row and button leads. It disposes of the
/// orchestrator when it goes (a write still running ends by itself).
///
/// When another workflow changed the board (a firmware started from the
/// firmware pages it opened), the card never shows what the board ran
/// before: the summary reads the board again as soon as it is the top page
/// again (or at once when it is), and shows the spinner until then.
///
/// It stays on the stack under every editor and is the one place that
/// reports the workflow's writes: a toast for each change of the write
/// status (success: "parameters sent", also for a password; failure: the
/// failure's text).
///
/// It decides where each row and button leads and tells the page through
/// `navigate(route, args)`, which the page pushes. A parameter page's route
/// says which image it edits: the second engine's when the board has two
/// engines and the page is not the first.
class ConfigurationSummaryCubit : public Cubit<ConfigurationSummaryState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ConfigurationSummaryState state READ state NOTIFY stateChanged)
    /// The workflow's state machine, handed to every editor.
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc CONSTANT)
    // The route's arguments, set once by the page before open().
    /// ControlBoardInfo, or nothing for a device without a board.
    Q_PROPERTY(QVariant boardInfo READ boardInfoArgument WRITE setBoardInfo NOTIFY setupChanged)
    /// std::shared_ptr<const ControlBoardModel>, or nothing.
    Q_PROPERTY(QVariant boardModel READ boardModelArgument WRITE setBoardModel NOTIFY setupChanged)
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    /// Eeprom (what is attached to the device).
    Q_PROPERTY(QVariant eeprom READ eepromArgument WRITE setEeprom NOTIFY setupChanged)
    /// state.menu as a list model, and state.infoRows, changed only when
    /// they change (the page's rows are not made again for every state of
    /// the workflow).
    Q_PROPERTY(MenuModel *menu READ menu CONSTANT)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY infoRowsChanged)
    /// The app bar's overflow menu: the advanced mode ("advancedMode") while
    /// state.showOverflowMenu.
    Q_PROPERTY(MenuModel *overflowMenu READ overflowMenu CONSTANT)

public:
    using State = ConfigurationSummaryState;

    explicit ConfigurationSummaryCubit(QObject *parent = nullptr);
    ConfigurationSummaryCubit(std::optional<ControlBoardInfo> boardInfo,
                              std::shared_ptr<const ControlBoardModel> boardModel, ConnectionType connectionType,
                              const QString &deviceId, const Eeprom &eeprom, QObject *parent = nullptr);
    ~ConfigurationSummaryCubit() override;

    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    [[nodiscard]] MenuModel *menu() const { return m_menu; }
    [[nodiscard]] MenuModel *overflowMenu() const { return m_overflowMenu; }
    [[nodiscard]] QVariantList infoRows() const { return state().infoRows; }

    /// Reads the board's configuration (the page opens; the retry panel).
    Q_INVOKABLE void open();
    /// Opens the menu row `key` (see State::menu); unknown keys do nothing.
    Q_INVOKABLE void openMenuItem(const QString &key);
    // The buttons; each does nothing until the model has been read.
    Q_INVOKABLE void openSetPassword();
    Q_INVOKABLE void openDiagnostics();
    Q_INVOKABLE void openLoadConfiguration();
    Q_INVOKABLE void openSaveConfiguration();
    /// The overflow menu's entry: asks for the account's advanced-mode access
    /// code in the PIN sheet (compared here) and opens the advanced mode on
    /// a match; without an access code (or one shorter than the sheet's six
    /// characters) nothing happens.
    Q_INVOKABLE void openAdvancedMode();
    /// An entry of the overflow menu was chosen.
    Q_INVOKABLE void openOverflowItem(const QString &key);

    [[nodiscard]] QVariant boardInfoArgument() const;
    void setBoardInfo(const QVariant &boardInfo);
    [[nodiscard]] QVariant boardModelArgument() const { return m_bloc->boardModelArgument(); }
    void setBoardModel(const QVariant &boardModel);
    [[nodiscard]] QVariant connectionTypeArgument() const { return m_bloc->connectionTypeArgument(); }
    void setConnectionType(const QVariant &connectionType);
    [[nodiscard]] QString deviceId() const { return m_bloc->deviceId(); }
    void setDeviceId(const QString &deviceId);
    [[nodiscard]] QVariant eepromArgument() const { return QVariant::fromValue(m_eeprom); }
    void setEeprom(const QVariant &eeprom);

    /// The page is the top again: reads the board again when it changed
    /// meanwhile.
    void activated() override;
    void deactivated() override { m_shown = false; }

    /// The image a parameter page edits: the second engine's for every page
    /// but the first, and only when the board has two engines.
    static bool pageUsesSecondEngine(const ControlBoardModel &model, int page);

Q_SIGNALS:
    void infoRowsChanged();

private:
    void rebuild();
    void reportWrite(ScreenStatus::Status status);
    /// Reads the board again when it changed under the workflow and this
    /// page is the top.
    void readAgainIfChanged();
    /// Tells the page to push `route` with `args`, once they are the route's.
    bool push(const QString &route, const QVariantMap &args);
    void openParameterPage(int page);
    [[nodiscard]] std::shared_ptr<const ControlBoardModel> model() const { return m_bloc->state().boardModel; }

    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
    std::optional<ControlBoardInfo> m_boardInfo; // as discovery found it (the card's firmware version)
    Eeprom m_eeprom;
    MenuModel *m_menu;
    MenuModel *m_overflowMenu;
    bool m_shown = false; // the top page
};
