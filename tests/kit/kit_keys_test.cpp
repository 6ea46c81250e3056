// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's key rules: which key goes back or scrolls, and how far.
#include "kit/kit_keys.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps from a key press to a scroll position. KitKeys::command turns a key and its
// modifiers into a command, and KitKeys::scrolledTo applies that command to the current position,
// keeping the result between two bounds. Both are tested from tables, without a window or key
// events.
TEST(KitKeys, KeysAndTheirCommands)
{
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        KitKeys::Command command;
    };
    // Modifiers decide the meaning: Left goes back only with Alt, Ctrl takes it away from Escape,
    // and Shift turns Space around. The keypad flag makes no difference to Page Down.
    const std::vector<Case> cases = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, KitKeys::Back},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, KitKeys::Back},
        {"the Back key", Qt::Key_Back, Qt::NoModifier, KitKeys::Back},
        {"Left alone moves a cursor", Qt::Key_Left, Qt::NoModifier, KitKeys::None},
        {"Ctrl+Escape", Qt::Key_Escape, Qt::ControlModifier, KitKeys::None},
        {"Up", Qt::Key_Up, Qt::NoModifier, KitKeys::LineUp},
        {"Down", Qt::Key_Down, Qt::NoModifier, KitKeys::LineDown},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, KitKeys::PageUp},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, KitKeys::PageDown},
        {"Space", Qt::Key_Space, Qt::NoModifier, KitKeys::PageDown},
        {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, KitKeys::PageUp},
        {"Home", Qt::Key_Home, Qt::NoModifier, KitKeys::Top},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, KitKeys::Bottom},
        {"keypad Page Down", Qt::Key_PageDown, Qt::KeypadModifier, KitKeys::PageDown},
        {"a letter", Qt::Key_A, Qt::NoModifier, KitKeys::None},
        {"Return belongs to the form", Qt::Key_Return, Qt::NoModifier, KitKeys::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KitKeys::command(c.key, int(c.modifiers)), c.command);
    }
}

TEST(KitKeys, ScrollingStaysWithinTheContent)
{
    // Content from -8 (a top margin) to 1000, a view 400 high, now at 100.
    struct Case {
        KitKeys::Command command;
        qreal from;
        qreal expected;
    };
    // A line moves 48 and a page 352, so 48 of the 400 high view stay in sight. LineUp from 20
    // would reach -28 and stops at -8; PageDown from 900 would reach 1252 and stops at 1000.
    const std::vector<Case> cases = {
        {KitKeys::LineDown, 100, 148},
        {KitKeys::LineUp, 100, 52},
        {KitKeys::LineUp, 20, -8},
        {KitKeys::PageDown, 100, 452},
        {KitKeys::PageDown, 900, 1000},
        {KitKeys::PageUp, 100, -8},
        {KitKeys::Top, 500, -8},
        {KitKeys::Bottom, 100, 1000},
        {KitKeys::None, 100, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.command));
        // The bounds are scroll positions: 1000 is itself reachable, with no view height taken off
        // it.
        EXPECT_DOUBLE_EQ(KitKeys::scrolledTo(c.from, -8, 1000, 400, c.command), c.expected);
    }
    // Nothing to scroll: the view stays at the top.
    EXPECT_DOUBLE_EQ(KitKeys::scrolledTo(0, 0, 0, 400, KitKeys::PageDown), 0);
}

} // namespace
