// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/control_boards_configuration/presentation/cubit/board_list_model.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "models/entities/control_board_model.h"

#include <QVariantMap>

#include <memory>

/// One parameter of a page as its list shows it.
struct ParamRow {
    Q_GADGET
    QML_ANONYMOUS
    /// The row's place in the page ("0", "1", ...).
    Q_PROPERTY(QString key MEMBER key)
    /// The parameter's name (a translation key, or a text).
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    /// The value and its unit ("42 s"; the unit as given, so an empty one
    /// leaves a blank), or "N/A" when the working copy does not hold it.
    Q_PROPERTY(QString valueText MEMBER valueText)
    /// The value lies outside the parameter's range `minimum`-`maximum`
    /// (a board set by other means): the row says so.
    Q_PROPERTY(bool outOfRange MEMBER outOfRange)
    Q_PROPERTY(int minimum MEMBER minimum)
    Q_PROPERTY(int maximum MEMBER maximum)

public:
    QString key;
    QString titleKey;
    QString valueText;
    bool outOfRange = false;
    int minimum = 0;
    int maximum = 0;
    bool operator==(const ParamRow &) const = default;
};

/// The rows of a parameter page, read from the workflow's working copy (the
/// image the route names); refresh() reads them again after an edit page
/// closes.
class ParamsListModel : public BoardListModel {
    Q_OBJECT
    QML_ELEMENT
    /// The page (route argument `params`), set once.
    Q_PROPERTY(QVariantList params READ paramList WRITE setParamList NOTIFY setupChanged)
    /// The page is the second engine's (route argument `secondEngine`): its
    /// values are in the second image, and its edit pages say so.
    Q_PROPERTY(bool secondEngine READ secondEngine WRITE setSecondEngine NOTIFY setupChanged)

public:
    using ParamPtr = std::shared_ptr<const ControlBoardParameter>;

    explicit ParamsListModel(QObject *parent = nullptr);

    [[nodiscard]] QVariantList paramList() const;
    void setParamList(const QVariantList &params);
    [[nodiscard]] bool secondEngine() const { return m_image == ParameterImage::secondEngine; }
    void setSecondEngine(bool secondEngine);

    /// The row of a parameter: its value and unit ("N/A" when the working
    /// copy does not hold it) and whether that value lies outside its range.
    [[nodiscard]] ParamRow rowOf(const ControlBoardParameter &param) const;

    void refresh() override;
    /// The arguments of ControlBoardsConfigurationParamsEditRoute for `row`.
    QVariantMap editRouteArgs(int row) const override;

private:
    QList<ParamPtr> m_params;
    ParameterImage m_image = ParameterImage::main;
};
