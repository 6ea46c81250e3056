// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// An empty page with a spinner in the centre.
Rectangle {
    objectName: "splash"
    color: Theme.surface
    KitSpinner { anchors.centerIn: parent; width: 36; height: 36; strokeWidth: 4 }
}
