// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/outputs_list_model.h"

#include "core/di/service_container.h"
#include "navigation/route_table.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

// Lists an output's functions with the names of their current values. setOutput() stores the
// output and calls refresh(), which reads the word from the working copy and passes its values to
// rowsOf(), where function i is paired with nibble i. If nothing can be read, the rows still
// appear, with "N/A" as their value. editRouteArgs() applies the same limit as rowsOf(), so a row
// number is also the function index handed to the edit page.
OutputsListModel::OutputsListModel(QObject *parent)
    : BoardListModel(&OutputRow::staticMetaObject, Routes::ControlBoardsConfigurationOutputsEditRoute, parent)
{
}

QVariant OutputsListModel::outputArgument() const
{
    return m_output ? QVariant::fromValue(m_output) : QVariant();
}

void OutputsListModel::setOutput(const QVariant &output)
{
    m_output = EditorRoutes::entityOf<ControlBoardOutput>(output);
    // Runs before the signal, so that listeners already find the new output's rows.
    refresh();
    Q_EMIT setupChanged();
}

QList<OutputRow> OutputsListModel::rowsOf(const ControlBoardOutput &output, const std::optional<QList<int>> &nibbles)
{
    QList<OutputRow> rows;
    // A layout with six functions gives four rows, one with two gives two.
    const qsizetype count = std::min<qsizetype>(output.functions().size(), EditorRules::kOutputFunctions);
    for (qsizetype i = 0; i < count; ++i) {
        const ControlBoardOutputFunction &function = output.functions().at(i);
        // Starts as not readable; the "N/A" is cleared below once there is a nibble for this
        // function.
        OutputRow row{QString::number(i), function.text().shortText(), {}, {}, QStringLiteral("N/A")};
        if (nibbles && i < nibbles->size()) {
            const int nibble = nibbles->at(i);
            const auto &values = function.values();
            // The first match wins if the layout lists a value twice.
            const auto listed = std::find_if(values.cbegin(), values.cend(),
                                             [&](const ControlBoardOutputFunctionValue &v) { return v.value() == nibble; });
            if (listed != values.cend()) {
                row.subtitleKey = listed->text().shortText();
            } else {
                row.subtitleKey = kUnlistedKey;
                // The number travels as an argument of the translated text: an unlisted nibble 7
                // gives value = "7".
                row.subtitleArgs = {{QStringLiteral("value"), QString::number(nibble)}};
            }
            // Both branches have set subtitleKey, and the plain text must be empty whenever the
            // key is used.
            row.plainSubtitle.clear();
        }
        rows.append(row);
    }
    return rows;
}

void OutputsListModel::refresh()
{
    if (!m_output) {
        setItems(QList<OutputRow>());
        return;
    }
    std::optional<QList<int>> nibbles;
    // A missing working copy or a throwing read leaves nibbles empty, so the list shows "N/A"
    // instead of letting the exception out.
    try {
        if (const HexConfigurationCodec *copy = workingCopy())
            nibbles = copy->readOutput(m_output->accessIndex());
    } catch (const std::exception &) {
    }
    setItems(rowsOf(*m_output, nibbles));
}

QVariantMap OutputsListModel::editRouteArgs(int row) const
{
    // Without an output, or for a row outside the list, there are no arguments, and outputEdit()
    // is not called with a bad index.
    if (!m_output || row < 0 || row >= std::min<qsizetype>(m_output->functions().size(), EditorRules::kOutputFunctions))
        return {};
    return EditorRoutes::outputEdit(*m_output, row, bloc());
}
