// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The scan's rows: two boards that would show the same name and model also
// show their addresses, so that a technician can tell which one to open.
#include "features/control_boards_discovery/presentation/bloc/discovered_devices_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Everything but the address and the name is left empty, so the model part of each subtitle is "-"
// and two rows look alike exactly when their names match.
CustomBluetoothDevice device(const QString &address, const QString &name)
{
    return CustomBluetoothDevice(address, name, std::nullopt, nullptr, Eeprom());
}

QStringList subtitles(const DiscoveredDevicesModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row), DiscoveredDevicesModel::SubtitleRole).toString();
    return out;
}

TEST(DiscoveredDevicesModel, RowsThatLookAlikeShowTheirAddresses)
{
    struct Case {
        const char *name;
        QList<CustomBluetoothDevice> devices;
        QStringList expected;
    };
    // In the third case AA:01 and AA:03 are both called Gate and get their addresses, while Door
    // between them keeps a plain "-": alike rows need not be neighbours. Two empty names count as
    // alike too.
    const std::vector<Case> cases = {
        {"all different", {device("AA:01", "Gate"), device("AA:02", "Door")}, {"-", "-"}},
        {"two alike", {device("AA:01", "Gate"), device("AA:02", "Gate")}, {"- · AA:01", "- · AA:02"}},
        {"two alike beside another",
         {device("AA:01", "Gate"), device("AA:02", "Door"), device("AA:03", "Gate")},
         {"- · AA:01", "-", "- · AA:03"}},
        {"unnamed boards alike",
         {device("AA:01", ""), device("AA:02", "")},
         {"- · AA:01", "- · AA:02"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiscoveredDevicesModel model;
        model.setDevices(c.devices);
        EXPECT_EQ(subtitles(model), c.expected);
    }
    // The last argument asks for the address to be appended.
    EXPECT_EQ(DiscoveredDevicesModel::secondaryText("Duo 230V", "5A:00:00:00:00:04", true), "Duo 230V · 5A:00:00:00:00:04");
}

TEST(DiscoveredDevicesModel, ARowThatGetsALookalikeLaterIsShownAgain)
{
    DiscoveredDevicesModel model;
    model.setDevices({device("AA:01", "Gate"), device("AA:02", "Door")});
    ASSERT_EQ(subtitles(model), (QStringList{"-", "-"}));

    // The spy is created after the first fill, so it records only what the second one causes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDevices({device("AA:01", "Gate"), device("AA:02", "Door"), device("AA:03", "Gate")});
    EXPECT_EQ(subtitles(model), (QStringList{"- · AA:01", "-", "- · AA:03"}));
    // Row 0 goes from "-" to "- · AA:01" because of the new third row. Without this signal a view
    // would keep the old text. Row 1 reads as before, and row 2 is new, so neither is announced as
    // changed.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_GE(changed.at(0).at(1).value<QModelIndex>().row(), 0);
    EXPECT_TRUE(changed.at(0).at(2).value<QList<int>>().contains(DiscoveredDevicesModel::SubtitleRole));
}

} // namespace
