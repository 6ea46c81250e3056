#pragma once

#include "core/presentation/gadget_list_model.h"
#include "models/entities/control_board_model.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <optional>

class BoardConfigurationOrchestratorBloc;

/// One function of an output as the outputs list shows it.
struct OutputRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The function's index in the output, which is also its nibble ("0".."3").
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    /// The name of the function's current value (a translation key with
    /// `subtitleArgs`); empty when `plainSubtitle` holds a plain text ("N/A").
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)
    Q_PROPERTY(QVariantMap subtitleArgs MEMBER subtitleArgs)
    Q_PROPERTY(QString plainSubtitle MEMBER plainSubtitle)

public:
    QString key;
    QString titleKey;
    QString subtitleKey;
    QVariantMap subtitleArgs;
    QString plainSubtitle;
    bool operator==(const OutputRow &) const = default;
};

/// The functions of one output with the names of their current values, read
/// from the working copy; refresh() reads them again after an edit page
/// closes. An output word holds four functions: a layout's further functions
/// are not shown. A value the layout does not list is shown as such
/// ("...outputs.list.unlisted_value" with the number).
class OutputsListModel : public GadgetListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The output (route argument `output`), set once.
    Q_PROPERTY(QVariant output READ outputArgument WRITE setOutput NOTIFY outputChanged)
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)

public:
    static inline const QString kUnlistedKey =
        QStringLiteral("features.control_boards_configuration.presentation.screens.outputs.list.unlisted_value");

    explicit OutputsListModel(QObject *parent = nullptr);

    [[nodiscard]] QVariant outputArgument() const;
    void setOutput(const QVariant &output);
    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);

    /// The rows for `output` with the nibbles of its word (none: not readable).
    static QList<OutputRow> rowsOf(const ControlBoardOutput &output, const std::optional<QList<int>> &nibbles);

    Q_INVOKABLE void refresh();
    /// The arguments of ControlBoardsConfigurationOutputsEditRoute for `row`.
    Q_INVOKABLE QVariantMap editRouteArgs(int row) const;

Q_SIGNALS:
    void outputChanged();
    void blocChanged();

private:
    std::shared_ptr<const ControlBoardOutput> m_output;
    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
};
