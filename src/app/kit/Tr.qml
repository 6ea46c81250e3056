// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton
import QtQuick
import OrvApp

// Translation for bindings: `Tr.tr("miscellaneous.buttons.back")`. Reading
// KitText.revision here makes every binding that calls tr() re-evaluate when
// another language is installed (a call into C++ alone would not).
QtObject {
    function tr(key, namedArgs) {
        const revision = KitText.revision // dependency only
        return KitText.tr(key, namedArgs === undefined ? {} : namedArgs)
    }
}
