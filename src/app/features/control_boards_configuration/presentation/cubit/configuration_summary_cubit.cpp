// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/configuration_summary_cubit.h"

#include "core/di/service_container.h"
#include "kit/custom_toast.h"
#include "kit/overlay_requests.h"
#include "kit/text_translator.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "services/app_service.h"

#include <QJsonObject>

namespace {

// Turns the workflow's state into what the summary page shows, and taps on it into routes. The
// constructor makes the workflow object and connects its signals; a state change runs rebuild(),
// which derives a new state, fills the two menu models and emits. The page sets the route
// arguments, then calls open() to start the read. activated() and deactivated() track whether it
// is on top, which decides when a changed board is read again. Taps come back as the keys
// rebuild() gave out, and routes go through push().
const QString kSummary = QStringLiteral("features.control_boards_configuration.presentation.screens.summary.");
const QString kAdvancedModeProperty = QStringLiteral("control_board_configuration_advanced_mode");
constexpr int kCodeLength = PinSheetRequest::kCodeLength;

// Looks the text up in the language current at the call; the result is a plain string, so
// rebuild() has to run again after a language switch.
QString translated(const QString &key, const QVariantMap &args = {})
{
    return TextTranslator::current().tr(key, args);
}

/// One row per entry of a list: "<key>.<i>", titled with `titleKey` and the
/// number of the row ("" when the list has a single entry).
void addRows(QList<MenuItem> &menu, const QString &key, const QString &titleKey, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        // With two entries the titles carry 1 and 2 for the keys ending in .0 and .1. A single
        // entry gets an empty number, and trimmed() removes a space this leaves at the edge of the
        // title.
        const QString number = count < 2 ? QString() : QString::number(i + 1);
        menu.append(MenuItem{key + QLatin1Char('.') + QString::number(i),
                             translated(titleKey, {{QStringLiteral("number"), number}}).trimmed()});
    }
}

/// "engine.2" -> ("engine", 2); an index of -1 for anything else.
std::pair<QString, int> splitKey(const QString &key)
{
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {key, -1};
    bool ok = false;
    // toInt clears ok for "x" or an empty tail, so "engine.x" and "engine." give -1, which
    // openMenuItem() turns away.
    const int index = key.mid(dot + 1).toInt(&ok);
    return {key.left(dot), ok ? index : -1};
}

/// The account's advanced-mode access code, or nothing.
QCoro::Task<std::optional<QString>> advancedModeCode()
{
    auto read = service<AppService>().getAppProperties();
    const QJsonObject properties = co_await std::move(read);
    const QJsonValue mode = properties.value(kAdvancedModeProperty);
    // A missing property, one that is not an object and one without a text password all end in
    // nothing. An empty text is passed on; the caller's length check stops it.
    if (!mode.isObject() || !mode.toObject().value(QStringLiteral("password")).isString())
        co_return std::nullopt;
    co_return mode.toObject().value(QStringLiteral("password")).toString();
}

} // namespace

ConfigurationSummaryCubit::ConfigurationSummaryCubit(QObject *parent)
    : ConfigurationSummaryCubit(std::nullopt, nullptr, ConnectionType::bluetooth, QString(), Eeprom(), parent)
{
}

// boardInfo has been moved into m_boardInfo by the time the body runs, so the body reads the
// member. The closing rebuild() gives the first state, with the firmware and remotes rows, before
// a read is requested.
ConfigurationSummaryCubit::ConfigurationSummaryCubit(std::optional<ControlBoardInfo> boardInfo,
                                                     std::shared_ptr<const ControlBoardModel> boardModel,
                                                     ConnectionType connectionType, const QString &deviceId,
                                                     const Eeprom &eeprom, QObject *parent)
    : Cubit(State{}, parent)
    , m_boardInfo(std::move(boardInfo))
    , m_eeprom(eeprom)
    , m_menu(new MenuModel(this))
    , m_overflowMenu(new MenuModel(this))
{
    // Not a child: it outlives this object until its last handler has ended.
    m_bloc = new BoardConfigurationOrchestratorBloc(
        m_boardInfo, boardModel ? std::optional<QString>(boardModel->externalCode()) : std::nullopt, connectionType,
        deviceId);
    if (boardModel)
        m_bloc->setBoardModel(QVariant::fromValue(boardModel));
    connect(m_bloc, &StateMachineBase::stateChanged, this, &ConfigurationSummaryCubit::rebuild);
    connect(m_bloc, &BoardConfigurationOrchestratorBloc::writeStatusChanged, this,
            &ConfigurationSummaryCubit::reportWrite);
    connect(m_bloc, &BoardConfigurationOrchestratorBloc::boardChangedElsewhere, this,
            &ConfigurationSummaryCubit::readAgainIfChanged);
    // A read that started before the board changed has read it as it was.
    connect(m_bloc, &BoardConfigurationOrchestratorBloc::readStatusChanged, this, [this](ScreenStatus::Status status) {
        if (status == ScreenStatus::Success)
            readAgainIfChanged();
    });
    // The menu's and the card's texts follow a language switch.
    connect(&KitText::instance(), &KitText::revisionChanged, this, &ConfigurationSummaryCubit::rebuild);
    rebuild();
}

ConfigurationSummaryCubit::~ConfigurationSummaryCubit()
{
    if (m_bloc)
        m_bloc->disposeWhenIdle();
}

bool ConfigurationSummaryCubit::pageUsesSecondEngine(const ControlBoardModel &model, int page)
{
    return page > 0 && model.settings().hasSecondEngine();
}

// --- what the page shows --------------------------------------------------------------------------

void ConfigurationSummaryCubit::rebuild()
{
    if (isClosed() || !m_bloc)
        return;
    const BoardConfigurationOrchestratorState &workflow = m_bloc->state();
    State next;
    // Failure is tested before boardChanged and wins: a failed read keeps the retry panel even if
    // the board changed, while Success with boardChanged is turned into Loading.
    next.status = workflow.readStatus;
    if (workflow.readStatus == ScreenStatus::Failure)
        next.exception = workflow.error;
    else if (workflow.boardChanged)
        next.status = ScreenStatus::Loading; // what the workflow holds may be the board as it was
    next.showOverflowMenu = m_boardInfo.has_value();
    const std::shared_ptr<const ControlBoardModel> boardModel = workflow.boardModel;
    // The buttons depend on the model alone, so they can work while the card shows the
    // not-connected notice, for example with a model but no board information.
    next.buttonsEnabled = boardModel != nullptr;
    // The card shows the status block the workflow read last (discovery's
    // until the board is read again).
    const std::optional<ControlBoardInfo> &info = workflow.boardInfo;
    next.boardNotConnected = !m_boardInfo || !info || !boardModel;
    if (!next.boardNotConnected) {
        // A sub-model the model does not list is said to be unknown, with the
        // code the board gave, rather than left as a bare mark.
        QString subModel = workflow.subModelName();
        if (subModel.isEmpty())
            subModel = translated(QStringLiteral("features.control_boards_configuration.presentation.screens.summary.info.unknown_model"),
                                  {{QStringLiteral("code"), info->modelIndex}});
        const auto row = [](const QString &labelKey, const QString &value) {
            return QVariantMap{{QStringLiteral("label"), translated(labelKey)}, {QStringLiteral("value"), value}};
        };
        next.infoRows = {row(QStringLiteral("models.control_board_entry.name"), boardModel->name()),
                         row(QStringLiteral("models.control_board_entry.info.firmware_version"), info->firmwareVersion),
                         row(QStringLiteral("models.control_board_model.name"), subModel)};
    }
    // Without a model the menu holds just the two rows added after this block. With two parameter
    // pages, no switches and one output the keys are engine.0, engine.1, output.0, firmware,
    // remotes.
    if (boardModel) {
        const ControlBoardModelSettings &settings = boardModel->settings();
        addRows(next.menu, QStringLiteral("engine"), kSummary + QStringLiteral("menu.engine"), settings.parameters().size());
        addRows(next.menu, QStringLiteral("dipSwitch"), kSummary + QStringLiteral("menu.dip_switch"),
                settings.dipSwitches().size());
        addRows(next.menu, QStringLiteral("output"), kSummary + QStringLiteral("menu.output"), settings.outputs().size());
    }
    for (const char *key : {"firmware", "remotes"}) {
        next.menu.append(MenuItem{QString::fromLatin1(key), translated(kSummary + QStringLiteral("menu.") + QString::fromLatin1(key))});
    }
    QList<MenuItem> overflow;
    if (next.showOverflowMenu)
        overflow.append(MenuItem{QStringLiteral("advancedMode"),
                                 translated(kSummary + QStringLiteral("popup_menu.advanced_mode")), QStringLiteral("wrench")});
    // Compared before emitState() replaces the old state; signalled after it, because infoRows()
    // reads the rows from the current state.
    const bool infoChanges = next.infoRows != state().infoRows;
    // next.menu is copied here, as next is moved into emitState() afterwards. The models are
    // filled first, so handlers of the state change find rows that match it.
    m_menu->setItems(next.menu);
    m_overflowMenu->setItems(std::move(overflow));
    emitState(std::move(next));
    if (infoChanges)
        Q_EMIT infoRowsChanged();
}

void ConfigurationSummaryCubit::reportWrite(ScreenStatus::Status status)
{
    if (status == ScreenStatus::Success)
        FailureToast::showSuccess(kSummary + QStringLiteral("toasts.success.parameters_sent"));
    else if (status == ScreenStatus::Failure && m_bloc)
        FailureToast::show(m_bloc->state().error);
}

// --- actions --------------------------------------------------------------------------------------

void ConfigurationSummaryCubit::open()
{
    if (m_bloc)
        m_bloc->requestConfiguration();
}

void ConfigurationSummaryCubit::activated()
{
    // Set first: readAgainIfChanged() returns at once while m_shown is false.
    m_shown = true;
    readAgainIfChanged();
}

// Runs when the page comes on top, when the board changes elsewhere and when a read succeeds. A
// change during a read is passed over while the status is Loading, then caught by the call that
// the read's success makes. A failed read makes no such call, but coming back to the page starts a
// new one if boardChanged still holds.
void ConfigurationSummaryCubit::readAgainIfChanged()
{
    if (!m_shown || isClosed() || !m_bloc)
        return;
    const BoardConfigurationOrchestratorState &workflow = m_bloc->state();
    // A read under way is followed by one when it has ended well (a failed
    // one shows the retry panel, whose retry reads the board as it is now).
    if (workflow.boardChanged && workflow.readStatus != ScreenStatus::Loading)
        open();
}

bool ConfigurationSummaryCubit::push(const QString &route, const QVariantMap &args)
{
    // Building the route here is a trial whose result is dropped: arguments the route refuses by
    // throwing end in a warning and no navigation.
    try {
        (void)RouteTable::application().build(route, args);
    } catch (const std::exception &e) {
        qCWarning(lcUi) << route << "refused:" << e.what();
        return false;
    }
    Q_EMIT navigate(route, args);
    return true;
}

void ConfigurationSummaryCubit::openParameterPage(int page)
{
    const std::shared_ptr<const ControlBoardModel> boardModel = model();
    // With two pages, 0 and 1 pass and 2 returns; at() below requires an index in range.
    if (!boardModel || page < 0 || page >= boardModel->settings().parameters().size())
        return;
    push(Routes::ControlBoardsConfigurationParamsListRoute,
         BoardRoutes::paramsListArgs(boardModel->settings().parameters().at(page), m_bloc,
                                     pageUsesSecondEngine(*boardModel, page)));
}

void ConfigurationSummaryCubit::openMenuItem(const QString &key)
{
    if (!m_bloc)
        return;
    const BoardConfigurationOrchestratorState &workflow = m_bloc->state();
    // Tested before the model is looked at, so firmware and remotes open also when no model has
    // been read.
    if (key == QLatin1String("firmware")) {
        push(Routes::FirmwareListRoute, {{QStringLiteral("connectionType"), QVariant::fromValue(workflow.connectionType)},
                                         {QStringLiteral("deviceId"), workflow.deviceId}});
        return;
    }
    if (key == QLatin1String("remotes")) {
        push(Routes::MemoryConfigurationOperationChoiceRoute,
             {{QStringLiteral("deviceId"), workflow.deviceId},
              {QStringLiteral("connectionType"), QVariant::fromValue(workflow.connectionType)},
              {QStringLiteral("isConnected"), m_eeprom.isBoardConnected() || m_eeprom.isSMConnected()}});
        return;
    }
    const std::shared_ptr<const ControlBoardModel> boardModel = workflow.boardModel;
    const auto [kind, index] = splitKey(key);
    if (!boardModel || index < 0)
        return;
    const ControlBoardModelSettings &settings = boardModel->settings();
    // Only the lower bound is checked so far. openParameterPage() checks the upper one for
    // engines, the other branches do it themselves: with three outputs, output.2 opens and
    // output.3 does nothing.
    if (kind == QLatin1String("engine")) {
        openParameterPage(index);
    } else if (kind == QLatin1String("dipSwitch") && index < settings.dipSwitches().size()) {
        push(Routes::ControlBoardsConfigurationDipSwitchesRoute, BoardRoutes::dipSwitchesArgs(settings.dipSwitches().at(index), m_bloc));
    } else if (kind == QLatin1String("output") && index < settings.outputs().size()) {
        push(Routes::ControlBoardsConfigurationOutputsListRoute, BoardRoutes::outputsListArgs(settings.outputs().at(index), m_bloc));
    }
}

void ConfigurationSummaryCubit::openSetPassword()
{
    if (model())
        push(Routes::ControlBoardsConfigurationSetPasswordRoute, BoardRoutes::blocArgs(m_bloc));
}

void ConfigurationSummaryCubit::openDiagnostics()
{
    if (model())
        push(Routes::ControlBoardsConfigurationDiagnosticsRoute, BoardRoutes::blocArgs(m_bloc));
}

void ConfigurationSummaryCubit::openLoadConfiguration()
{
    if (model())
        push(Routes::ControlBoardsConfigurationLoadRoute, BoardRoutes::loadArgs(m_bloc, m_bloc->state().boardIdText()));
}

void ConfigurationSummaryCubit::openSaveConfiguration()
{
    if (model())
        push(Routes::ControlBoardsConfigurationSaveRoute, BoardRoutes::blocArgs(m_bloc));
}

void ConfigurationSummaryCubit::openOverflowItem(const QString &key)
{
    if (key == QLatin1String("advancedMode"))
        openAdvancedMode();
}

void ConfigurationSummaryCubit::openAdvancedMode()
{
    if (!m_boardInfo || !m_bloc)
        return;
    // The coroutine can go on after this method has returned, so it holds a QPointer and not this,
    // which would dangle if the page were destroyed during the request.
    QPointer<ConfigurationSummaryCubit> self(this);
    // self is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures live in the temporary lambda object, which is gone once this statement
    // ends.
    fireAndForget(
        [](QPointer<ConfigurationSummaryCubit> self) -> QCoro::Task<void> {
            auto read = advancedModeCode();
            const std::optional<QString> code = co_await std::move(read);
            if (!self || self->isClosed() || !self->m_bloc)
                co_return;
            if (!code || code->size() < kCodeLength) {
                // The sheet compares six characters: a shorter code could never be typed.
                qCInfo(lcUi) << "No usable advanced-mode access code for this account";
                co_return;
            }
            const QPointer<BoardConfigurationOrchestratorBloc> bloc = self->m_bloc;
            // Runs later, from the sheet, when the page or the workflow may have gone, so both
            // pointers are tested again.
            const auto onSuccess = [self, bloc] {
                if (self && bloc)
                    self->push(Routes::ControlBoardsConfigurationAdvancedModeRoute, BoardRoutes::blocArgs(bloc));
            };
            // A longer code is cut to the length the sheet takes, so its first kCodeLength
            // characters are the ones to type.
            PasswordBottomSheet::show(PinSheetCode::advancedModeCode, onSuccess, code->left(kCodeLength));
        }(self),
        [](std::exception_ptr) { qCWarning(lcUi) << "The advanced mode could not be opened"; });
}

// --- route arguments ------------------------------------------------------------------------------

QVariant ConfigurationSummaryCubit::boardInfoArgument() const
{
    return m_boardInfo ? QVariant::fromValue(*m_boardInfo) : QVariant();
}

void ConfigurationSummaryCubit::setBoardInfo(const QVariant &boardInfo)
{
    m_bloc->setBoardInfo(boardInfo);
    // The type has to be exactly ControlBoardInfo; an empty or other value clears the member, and
    // rebuild() then shows the not-connected notice and empties the overflow menu.
    m_boardInfo = boardInfo.metaType() == QMetaType::fromType<ControlBoardInfo>()
        ? std::optional<ControlBoardInfo>(boardInfo.value<ControlBoardInfo>())
        : std::nullopt;
    // m_boardInfo is not part of the workflow's state, so a rebuild set off by the call to the
    // workflow above would still have seen the old value.
    rebuild();
    Q_EMIT setupChanged();
}

void ConfigurationSummaryCubit::setBoardModel(const QVariant &boardModel)
{
    m_bloc->setBoardModel(boardModel);
    Q_EMIT setupChanged();
}

void ConfigurationSummaryCubit::setConnectionType(const QVariant &connectionType)
{
    m_bloc->setConnectionType(connectionType);
    Q_EMIT setupChanged();
}

void ConfigurationSummaryCubit::setDeviceId(const QString &deviceId)
{
    m_bloc->setDeviceId(deviceId);
    Q_EMIT setupChanged();
}

void ConfigurationSummaryCubit::setEeprom(const QVariant &eeprom)
{
    // Unlike the board information, a value of another type leaves the previous one in place: an
    // empty one silently, others with a warning. No rebuild() is needed, as the value is read when
    // the remotes row is opened.
    if (eeprom.metaType() == QMetaType::fromType<Eeprom>())
        m_eeprom = eeprom.value<Eeprom>();
    else if (eeprom.isValid() && !eeprom.isNull())
        qCWarning(lcUi) << "Configuration summary: eeprom of type" << eeprom.metaType().name() << "ignored";
    Q_EMIT setupChanged();
}
