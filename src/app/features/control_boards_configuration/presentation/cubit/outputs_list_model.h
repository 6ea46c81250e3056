// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/control_boards_configuration/presentation/cubit/board_list_model.h"
#include "models/entities/control_board_model.h"

#include <QVariantMap>

#include <memory>
#include <optional>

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
class OutputsListModel : public BoardListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The output (route argument `output`), set once.
    Q_PROPERTY(QVariant output READ outputArgument WRITE setOutput NOTIFY setupChanged)

public:
    static inline const QString kUnlistedKey =
        QStringLiteral("features.control_boards_configuration.presentation.screens.outputs.list.unlisted_value");

    explicit OutputsListModel(QObject *parent = nullptr);

    [[nodiscard]] QVariant outputArgument() const;
    void setOutput(const QVariant &output);

    /// The rows for `output` with the nibbles of its word (none: not readable).
    static QList<OutputRow> rowsOf(const ControlBoardOutput &output, const std::optional<QList<int>> &nibbles);

    void refresh() override;
    /// The arguments of ControlBoardsConfigurationOutputsEditRoute for `row`.
    QVariantMap editRouteArgs(int row) const override;

private:
    std::shared_ptr<const ControlBoardOutput> m_output;
};
