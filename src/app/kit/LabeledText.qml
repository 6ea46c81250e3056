// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A grey bodyHeavy label above a bodyLight value.
Column {
    id: root
    property string label
    property string value
    spacing: 4
    Text { textFormat: Text.PlainText; width: root.width; text: root.label; font: Theme.bodyHeavy; color: Theme.grey; wrapMode: Text.Wrap }
    Text { textFormat: Text.PlainText; width: root.width; text: root.value; font: Theme.bodyLight; color: Theme.colorOnSurface; wrapMode: Text.Wrap }
}
