// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

pragma Singleton
import QtQuick

// The one light theme of the application: colours, the named text styles and
// the two shadows. Colours with a fixed meaning across the kit live here too.
QtObject {
    // Theme roles
    readonly property color primary: "#DD052B"      // brand red
    readonly property color colorOnPrimary: "#FFFFFF"
    readonly property color secondary: "transparent"
    readonly property color colorOnSecondary: "#FFFFFF"
    readonly property color error: "#F03738"
    readonly property color colorOnError: "#FFFFFF"
    readonly property color surface: "#FFFFFF"
    readonly property color colorOnSurface: "#000000"
    readonly property color colorOnSurfaceVariant: "#49454F"

    // Kit colours
    readonly property color grey: "#91979D"          // secondary text, captions, field icons
    readonly property color lightGrey: "#E0E4E8"     // borders, dividers, splashes
    readonly property color disabledLabel: "#C2C9D1" // disabled elevated button label, shadows
    readonly property color disabledFill: "#1F000000" // disabled elevated button, disabled field
    // The grey action button (a secondary action such as "Read again"): dark
    // enough under its white label to read as a button that can be pressed,
    // unlike the pale disabled one.
    readonly property color greyAction: "#616568"
    readonly property color paleRed: "#F7C0CA"       // slider inactive track, switch track, icon bubbles
    readonly property color blue: "#33B5E5"          // location and information marks
    readonly property color prefixText: "#616568"
    readonly property color divider: "#F0F2F3"
    readonly property color success: "#3CC13B"
    readonly property color warning: "#F3BB1C"
    readonly property color amber: "#B68C15"
    readonly property color alertBackground: "#FCEEC6"

    // Input fields
    readonly property color inputFill: "#FFFFFF"
    readonly property color inputLabel: grey
    readonly property color inputBorder: lightGrey
    // The focus is blue, as on every control the keyboard reaches: red is
    // the mark of a wrong value alone.
    readonly property color inputFocusedBorder: focusRing
    readonly property int inputRadius: 16

    // Wide windows: a page's forms and cards stay in a centred column this
    // wide at most (the app bar and the page's background span the window).
    readonly property int readableWidth: 640
    // Keyboard focus and mouse hover on tappable things.
    readonly property color focusRing: "#33B5E5"
    readonly property color hoverTint: "#0F000000"

    // Poppins, registered in place by ThemeFonts::load (which the start-up
    // runs before any window) when its files were embedded at build time.
    // Without them the font matching takes the system's sans font for the
    // name. (Named here, not looked up: listing the font database's
    // families is slow, and this singleton may not import the module.)
    readonly property string fontFamily: "Poppins"

    // TextStyles
    readonly property font headlineHeavy: Qt.font({ family: fontFamily, pixelSize: 24, weight: Font.Bold })
    readonly property font titleHeavy: Qt.font({ family: fontFamily, pixelSize: 20, weight: Font.DemiBold })
    readonly property font subheaderHeavy: Qt.font({ family: fontFamily, pixelSize: 16, weight: Font.DemiBold })
    readonly property font subheaderLight: Qt.font({ family: fontFamily, pixelSize: 16, weight: Font.Normal })
    readonly property font bodyHeavy: Qt.font({ family: fontFamily, pixelSize: 14, weight: Font.DemiBold })
    readonly property font bodyLight: Qt.font({ family: fontFamily, pixelSize: 14, weight: Font.Normal })
    readonly property font captionHeavy: Qt.font({ family: fontFamily, pixelSize: 12, weight: Font.DemiBold })
    readonly property font captionLight: Qt.font({ family: fontFamily, pixelSize: 12, weight: Font.Normal })
    readonly property font smallLight: Qt.font({ family: fontFamily, pixelSize: 10, weight: Font.Normal })

    // Shadows: colour, vertical offset, blur radius
    readonly property QtObject elevation1: QtObject {
        readonly property color color: "#C2C9D1"
        readonly property int offsetY: 2
        readonly property int blur: 4
    }
    readonly property QtObject elevation2: QtObject {
        readonly property color color: "#C2C9D1"
        readonly property int offsetY: 2
        readonly property int blur: 16
    }

    function font(size, weight) {
        return Qt.font({ family: fontFamily, pixelSize: size, weight: weight })
    }
}
