// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The board configuration editors on the real application, over Bluetooth
// and through the relay: the sandbox's gate board read as the summary reads
// it, each editor's route pushed with that workflow, used as a person uses
// it, and what reached the simulated board checked byte by byte.
#include "core/localization/translator.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/editor_rules.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "core/di/service_container.h"
#include "features/screen_test.h"
#include "support/held_keep_awake.h"
#include "support/board_editor_driver.h"
#include "support/gate.h"
#include "kit/qml_harness.h"

#include <QQuickItem>

namespace {

using namespace BoardEditorDriver;

// Fixture for the tests below, each of which runs once for either link. SetUp leaves the app
// signed in at home with the gate board read, and copies of what the board held. A test then opens
// an editor with open(), works it through the BoardEditorDriver helpers and compares the simulated
// board with those copies through expectBoardImage().
class BoardEditorScreens : public ScreenTest, public ::testing::WithParamInterface<ConnectionType> {
protected:
    // The order matters: the base builds what the sign-in uses, and the board is read from the
    // signed-in app. A failed ASSERT here keeps the test body from running, so the tests use bloc
    // without checking it for null.
    void SetUp() override
    {
        ScreenTest::SetUp();
        signInToHome();
        bloc = readGateBoard(*app, GetParam());
        ASSERT_NE(bloc, nullptr);
        // Taken once the read is done. Later writes to the board change its own arrays and leave
        // these copies alone, so they stay the baseline.
        image = world.gateBoard->parameters;
        secondImage = world.gateBoard->parametersM2;
    }
    // The container gets the very object the fixture keeps, so a test can set or clear `hold` long
    // after the app has started. The member's initialiser has run before SetUp, so the pointer is
    // already filled by then.
    void registerStandIns(ServiceContainer &container) override { container.registerShared<KeepAwake>(keepAwake); }

    /// Holds a write at its first step while its `hold` is set.
    std::shared_ptr<HeldKeepAwake> keepAwake = std::make_shared<HeldKeepAwake>();

    /// Pushes an editor's route for the gate board's workflow.
    void open(const QString &route, const QVariantMap &pick = {})
    {
        // The arguments are built from the bloc's workflow plus `pick`, which says what the editor
        // opens on. An empty map counts as failure here, before the app navigates anywhere.
        const QVariantMap args = editorArgs(bloc, route, pick);
        ASSERT_FALSE(args.isEmpty());
        app->go(route, args);
        ASSERT_TRUE(app->waitForRoute(route));
    }
    [[nodiscard]] bool shows(const QString &text) const { return app->visibleTexts().contains(text); }
    /// The board holds exactly the image read, with `change` applied.
    void expectBoardImage(const std::function<void(QByteArray &)> &change) const
    {
        // Starts from the baseline and compares the whole image, so a write that also touched a
        // neighbouring byte fails as surely as a missing one. The second image must not have moved
        // at all. Hex text makes a failure readable byte by byte.
        QByteArray expected = image;
        change(expected);
        EXPECT_EQ(world.gateBoard->parameters.toHex(' '), expected.toHex(' '));
        EXPECT_EQ(world.gateBoard->parametersM2.toHex(' '), secondImage.toHex(' '));
    }

    BoardConfigurationOrchestratorBloc *bloc = nullptr;
    // The baseline for expectBoardImage(). A test that writes more than once must take it again
    // between writes, as the leaving test does, or the earlier change counts as a difference.
    QByteArray image;
    QByteArray secondImage;
};

// Follows one value all the way: list, edit page, four refused texts, one accepted write, the
// board's bytes, and back to the list.
TEST_P(BoardEditorScreens, AParameterIsTypedCheckedWrittenAndShownInItsList)
{
    open("ControlBoardsConfigurationParamsListRoute", {{"params", 0}});
    EXPECT_TRUE(shows("T:Motor force"));
    EXPECT_TRUE(shows("75 %"));
    EXPECT_TRUE(shows("120 s"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsList.row.0"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationParamsListRoute", "ControlBoardsConfigurationParamsEditRoute"}));
    EXPECT_TRUE(shows("T:Force the motor pushes with before it stops on an obstacle"));
    EXPECT_FALSE(canWrite(*app)) << "nothing changed yet";

    // The range is 10 to 100, and every message carries the rule that was broken. 7.5 is also
    // below 10, yet the expected message is the numeric one: a text that is no whole number is
    // turned down before its size is judged.
    const std::pair<QString, QString> typed[] = {
        {"150", "T:miscellaneous.validations.max{value=100}"},
        {"", "T:miscellaneous.validations.required{field=T:Motor force}"},
        {"7.5", "T:miscellaneous.validations.numeric"},
        {"5", "T:miscellaneous.validations.min{value=10}"},
    };
    for (const auto &[text, message] : typed) {
        ASSERT_TRUE(app->type("controlBoardsConfigurationParamsEdit.value", text));
        // Leaving the field first checks that the message stays once the focus is gone, and that
        // moving on does not make a wrong value writable.
        app->leaveField();
        EXPECT_EQ(app->fieldError("controlBoardsConfigurationParamsEdit.value"), message) << text.toStdString();
        EXPECT_FALSE(canWrite(*app)) << text.toStdString();
    }
    ASSERT_TRUE(editParameter(*app, "80"));
    // The parameter is a single byte at offset 4, so 80 is stored as 0x50 and nothing else moves.
    expectBoardImage([](QByteArray &img) { img[4] = char(80); });
    EXPECT_FALSE(canWrite(*app)) << "written: nothing left to write";

    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute", "ControlBoardsConfigurationParamsListRoute"}));
    EXPECT_TRUE(shows("80 %")) << "the list reads the working copy again";
    // QML warnings do not fail a test by themselves; checked last, this covers the pages visited
    // on the whole walk.
    EXPECT_TRUE(app->qmlWarnings().isEmpty());
}

/// How a form field looks: what marks its focus, an error or being disabled.
struct FieldLook {
    QColor border;
    qreal borderWidth = 0;
    QColor fill;
    QColor text;
    bool errorSign = false;
    bool focusRing = false;
    // The defaulted comparison covers all members, so a trait added to the struct takes part in
    // the pairwise check below without further work. Colours and widths must match exactly to
    // count as alike.
    bool operator==(const FieldLook &) const = default;
};

// Collects the look from the named parts inside the field. A field that is not found gives a
// default look: invalid colours, no width, no sign and no ring.
FieldLook lookOf(const AppDriver &app, const QString &field)
{
    QQuickItem *item = app.find(field);
    if (!item)
        return {};
    QQuickItem *frame = QmlHarness::findIn<QQuickItem>(item, "fieldFrame");
    QQuickItem *sign = QmlHarness::findIn<QQuickItem>(item, "fieldErrorSign");
    QQuickItem *ring = QmlHarness::findIn<QQuickItem>(item, "fieldFocusRing");
    // A rectangle's border is an object of its own with a colour and a width, so it is fetched as
    // a QObject and its properties are read from there.
    QObject *border = frame ? frame->property("border").value<QObject *>() : nullptr;
    FieldLook look;
    if (frame && border) {
        look.border = border->property("color").value<QColor>();
        look.borderWidth = border->property("width").toReal();
        look.fill = frame->property("color").value<QColor>();
    }
    // The text's colour belongs to the inner input, which the field exposes as a property, and not
    // to the frame.
    look.text = item->property("input").value<QQuickItem *>()->property("color").value<QColor>();
    // isVisible() also takes the parents into account, so a sign inside a hidden parent counts as
    // not shown. A missing part counts the same.
    look.errorSign = sign && sign->isVisible();
    look.focusRing = ring && ring->isVisible();
    return look;
}

/// Red as the error colour is: a strong colour of hue near 0.
bool isReddish(const QColor &c)
{
    // Hue is a circle of 0 to 359, so red lies at both ends: 350 and 10 pass, 30 does not. Colours
    // without a hue report -1, which the `hue >= 0` test keeps out. Saturation runs to 255, so
    // above 100 leaves out pale tints, and the alpha test leaves out a fully transparent border.
    const int hue = c.hslHue();
    return c.alpha() > 0 && c.hslSaturation() > 100 && (hue >= 340 || (hue >= 0 && hue <= 20));
}

// A valid value being typed, a wrong one, and a field that cannot be typed
// in each look their own way: red marks only the wrong value.
TEST_P(BoardEditorScreens, FocusErrorAndDisabledFieldsLookDifferent)
{
    const QString field = "controlBoardsConfigurationParamsEdit.value";
    open("ControlBoardsConfigurationParamsListRoute", {{"params", 0}});
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsList.row.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsEditRoute"));

    ASSERT_TRUE(app->type(field, "45"));
    app->settleLayout();
    // The state is asserted before the look is taken; otherwise a sample could be filed under the
    // wrong name and the comparisons below would mean nothing.
    ASSERT_EQ(app->fieldError(field), "");
    const FieldLook focusedValid = lookOf(*app, field);
    ASSERT_TRUE(app->type(field, "150"));
    app->settleLayout();
    ASSERT_NE(app->fieldError(field), "");
    const FieldLook focusedWrong = lookOf(*app, field);
    // 150 stays in the field, so this sample differs from the one before in its focus alone.
    app->leaveField();
    app->settleLayout();
    const FieldLook wrong = lookOf(*app, field);
    // Back to a valid value, for the look at rest and also because the write further down needs a
    // valid change to send.
    ASSERT_TRUE(app->type(field, "45"));
    app->leaveField();
    app->settleLayout();
    const FieldLook valid = lookOf(*app, field);

    EXPECT_FALSE(isReddish(focusedValid.border)) << "the focus wears no error colour: " << focusedValid.border.name().toStdString();
    EXPECT_FALSE(focusedValid.errorSign);
    EXPECT_TRUE(isReddish(focusedWrong.border));
    EXPECT_TRUE(focusedWrong.errorSign);
    EXPECT_TRUE(focusedWrong.focusRing) << "the focus still shows on a wrong value";
    EXPECT_FALSE(isReddish(valid.border));
    EXPECT_TRUE(isReddish(wrong.border));
    EXPECT_TRUE(wrong.errorSign);
    EXPECT_FALSE(wrong.focusRing);

    // While the value is written the field takes nothing.
    keepAwake->hold = std::make_shared<Gate>();
    // The hold is in place before the press. Without it the write could finish before the disabled
    // look is sampled.
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsEdit.write"));
    ASSERT_TRUE(app->waitUntil([&] { return !app->find(field)->property("input").value<QQuickItem *>()->isEnabled(); }));
    app->settleLayout();
    const FieldLook disabled = lookOf(*app, field);
    // Opening the gate lets the write go on. The hold is dropped after the success is seen, so a
    // later write would run freely.
    keepAwake->hold->open();
    ASSERT_TRUE(app->waitUntil([&] { return editorStatus(*app) == ScreenStatus::Success; }));
    keepAwake->hold.reset();

    // Five looks give twenty ordered pairs, and no two of them may be equal in all traits at once.
    const std::pair<const char *, FieldLook> looks[] = {
        {"focused", focusedValid}, {"wrong", wrong}, {"disabled", disabled}, {"at rest", valid}, {"focused and wrong", focusedWrong}};
    for (const auto &[a, lookA] : looks) {
        for (const auto &[b, lookB] : looks) {
            // This compares the pointers, not the letters. Both loops walk the same array, so an
            // entry meets its own pointer and is skipped, while the different literals have
            // different addresses.
            if (a != b) {
                EXPECT_FALSE(lookA == lookB) << a << " and " << b << " look alike";
            }
        }
    }
    // Beyond differing somewhere, the disabled field must differ from the one at rest in both its
    // fill and its text colour.
    EXPECT_NE(disabled.fill, valid.fill);
    EXPECT_NE(disabled.text, valid.text);
}

/// The frame every confirming editor shares: leaving with a change not
/// written asks first; while the write runs, back is refused and asks nothing.
TEST_P(BoardEditorScreens, LeavingAsksFirstAndWaitsForAWrite)
{
    // One editor's run: `edit` makes the change that gets written, `written` applies the same
    // change to the expected image, and `editAgain` makes another one that is thrown away.
    struct Case {
        QString route;
        QVariantMap pick;
        std::function<bool()> edit;
        std::function<void(QByteArray &)> written;
        std::function<bool()> editAgain;
    };
    // The expected bytes follow from the edits. 66 goes to byte 5 as it is. Clicking output row 4
    // makes byte 62 equal to 4. Dip switch row 4 sets bit 4 of byte 40: 0x05 becomes 0x15, the
    // switches already on staying on.
    const Case cases[] = {
        {"ControlBoardsConfigurationParamsEditRoute", {{"param", "0.1"}},
         [&] { return app->type("controlBoardsConfigurationParamsEdit.value", "66"); },
         [](QByteArray &img) { img[5] = char(66); },
         [&] { return app->type("controlBoardsConfigurationParamsEdit.value", "67"); }},
        {"ControlBoardsConfigurationOutputsEditRoute", {{"output", 1}, {"outputFunctionIndex", 0}},
         [&] { return app->click("controlBoardsConfigurationOutputsEdit.row.4"); },
         [](QByteArray &img) { img[62] = char(0x04); },
         [&] { return app->click("controlBoardsConfigurationOutputsEdit.row.0"); }},
        {"ControlBoardsConfigurationDipSwitchesRoute", {{"dipSwitch", 0}},
         [&] { return app->click("controlBoardsConfigurationDipSwitches.row.4"); },
         [](QByteArray &img) { img[40] = char(0x15); },
         [&] { return app->click("controlBoardsConfigurationDipSwitches.row.5"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        // The cases share one board, so the baseline is taken again for each. Otherwise the second
        // case would report the first one's byte 5 as a stray change.
        image = world.gateBoard->parameters;
        open(c.route, c.pick);
        // The page's object name is also the prefix of its write button, which lets one loop serve
        // all three editors.
        const QString page = app->page()->objectName();
        ASSERT_TRUE(c.edit());

        ASSERT_TRUE(app->click("backControl"));
        ASSERT_TRUE(app->waitForItem("dialogContent"));
        EXPECT_EQ(app->find("dialogContent")->property("text").toString(),
                  "T:miscellaneous.dialogs.confirm.subtitle.unsaved_changes");
        EXPECT_EQ(app->find("cancelButton")->property("text").toString(), "T:miscellaneous.buttons.back");
        ASSERT_TRUE(app->click("cancelButton"));
        // The closing is waited for, so that the write press below reaches the page and not a
        // dialog still on its way out.
        ASSERT_TRUE(app->waitUntil([&] { return app->find("dialogContent") == nullptr; }));
        EXPECT_EQ(app->currentRoute(), c.route) << "cancelled: the page stays";

        // Set before the press, so that both ways of going back are tried while the write is
        // certainly still under way.
        keepAwake->hold = std::make_shared<Gate>();
        ASSERT_TRUE(app->click(page + ".write"));
        ASSERT_TRUE(app->click("backControl"));
        app->press(Qt::Key_Escape); // the keyboard's back is refused alike
        // A dialog may take a moment to appear. Letting the app settle first gives the absence
        // check its meaning.
        app->settle();
        EXPECT_EQ(app->find("dialogContent"), nullptr) << "no dialog while it writes";
        EXPECT_EQ(app->currentRoute(), c.route) << "back is refused while it writes";
        keepAwake->hold->open();
        // The bytes are compared after success is reported, when the board has received the write.
        ASSERT_TRUE(app->waitUntil([&] { return editorStatus(*app) == ScreenStatus::Success; }));
        keepAwake->hold.reset();
        expectBoardImage(c.written);

        // The first write has made its value the current one, so this must pick something
        // different (67 after 66) for the page to count as changed again.
        ASSERT_TRUE(c.editAgain()); // a new change, left on purpose
        ASSERT_TRUE(app->click("backControl"));
        ASSERT_TRUE(app->waitForItem("confirmButton"));
        ASSERT_TRUE(app->click("confirmButton"));
        // Confirming leads straight home, which is also the stack the next case starts from.
        ASSERT_TRUE(app->waitForStack({"HomeRoute"}));
    }
    EXPECT_TRUE(app->toasts().isEmpty()) << "editors leave write reports to the summary";
}

TEST_P(BoardEditorScreens, AnOutputFunctionIsChosenAndWritten)
{
    open("ControlBoardsConfigurationOutputsListRoute", {{"output", 0}});
    EXPECT_TRUE(shows("T:On while moving"));
    EXPECT_TRUE(shows("T:Blinking"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationOutputsList.row.1"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationOutputsEditRoute"));
    // Value 2 is the one in force, so choosing 1 below is a real change; opening the page by
    // itself must not enable the write.
    EXPECT_TRUE(app->find("controlBoardsConfigurationOutputsEdit.radio.2")->property("selected").toBool());
    EXPECT_FALSE(canWrite(*app));
    ASSERT_TRUE(chooseOutputValue(*app, 1));
    // The whole byte must come out as 0x11. A write that stored the chosen 1 as the entire byte
    // would give 0x01 and fail.
    expectBoardImage([](QByteArray &img) { img[60] = char(0x11); });
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationOutputsListRoute"));
    EXPECT_TRUE(shows("T:Fixed"));
}

TEST_P(BoardEditorScreens, ADipSwitchIsTurnedOnAndWritten)
{
    open("ControlBoardsConfigurationDipSwitchesRoute", {{"dipSwitch", 0}});
    // Labels count from 1 and item names from 0, so "[1]" is switch.0. A hidden switch leaves a
    // gap in the numbering: "[5]" is still row 4.
    EXPECT_TRUE(shows("[1] T:Automatic close"));
    EXPECT_FALSE(shows("[4] T:Reserved")) << "a hidden switch is not shown";
    EXPECT_TRUE(shows("[5] T:Photocells on opening"));
    EXPECT_TRUE(app->find("controlBoardsConfigurationDipSwitches.switch.0")->property("value").toBool());
    ASSERT_TRUE(toggleDipSwitch(*app, 1));
    // Row 1 is bit 1 of byte 40, so 0x05 becomes 0x07 with bits 0 and 2 kept.
    expectBoardImage([](QByteArray &img) { img[40] = char(0x07); });
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForStack({"HomeRoute"})) << "written: leaves without asking";
}

// A value the board holds outside its parameter's range (a board set by
// other means) is marked in the list and on the edit page until a value
// within it is written; the slider stands where the typed number points, at
// the nearer end when that lies outside the range.
TEST_P(BoardEditorScreens, AValueOutsideItsRangeIsMarkedAndTheSliderFollowsTheTypedNumber)
{
    // Goes into the working copy directly, past the editor's range check, and before the list
    // opens so that the list finds it there. The simulated board itself is not touched, so the
    // image comparison below still starts from what was read.
    bloc->workingCopy().writeParameter(4, DataType::byte, 197); // motor force, 10-100 %
    const QString keys = "T:features.control_boards_configuration.presentation.screens.params.";
    open("ControlBoardsConfigurationParamsListRoute", {{"params", 0}});
    EXPECT_TRUE(shows("197 %"));
    // Counted instead of merely looked for, so that a mark on a second parameter with the same
    // range would fail too.
    EXPECT_EQ(app->visibleTexts().count(keys + "list.out_of_range{max=100,min=10}"), 1) << "the motor force only";
    ASSERT_TRUE(app->click("controlBoardsConfigurationParamsList.row.0"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsEditRoute"));
    const QString note = keys + "edit.out_of_range{max=100,min=10,value=197}";
    EXPECT_TRUE(shows(note));

    // Looks the slider up afresh at each call, so no item pointer is kept across the edits.
    const auto slider = [&] { return app->find("controlBoardsConfigurationParamsEdit.slider")->property("value").toInt(); };
    EXPECT_EQ(slider(), 100) << "197 stands at the end";
    // The order matters, as the slider remembers its place. 5 and 150 go to the ends, 60 to
    // itself; then 7.5 and the empty text give no whole number to follow, so the slider stays at
    // 60 instead of dropping to 10. The last 60 leaves a valid value to write.
    const std::pair<QString, int> typed[] = {{"5", 10}, {"150", 100}, {"60", 60}, {"7.5", 60}, {"", 60}, {"60", 60}};
    for (const auto &[text, at] : typed) {
        ASSERT_TRUE(app->type("controlBoardsConfigurationParamsEdit.value", text));
        EXPECT_EQ(slider(), at) << text.toStdString();
    }
    ASSERT_TRUE(pressWrite(*app, "controlBoardsConfigurationParamsEdit"));
    expectBoardImage([](QByteArray &img) { img[4] = char(60); });
    EXPECT_FALSE(shows(note)) << "the board now holds a value within the range";
    ASSERT_TRUE(app->click("backControl"));
    ASSERT_TRUE(app->waitForRoute("ControlBoardsConfigurationParamsListRoute"));
    EXPECT_TRUE(app->waitUntil([&] { return shows("60 %"); }));
    // The mark must go from the list as well, which shows that it depends on the value now held
    // and not on the one found when the list first opened.
    EXPECT_EQ(app->visibleTexts().count(keys + "list.out_of_range{max=100,min=10}"), 0);
}

TEST_P(BoardEditorScreens, TheAdvancedModeWritesAWordByItsIndex)
{
    open("ControlBoardsConfigurationAdvancedModeRoute");
    EXPECT_FALSE(app->find("controlBoardsConfigurationAdvancedMode.index")->isEnabled()) << "waits for a data type";
    ASSERT_TRUE(app->click("controlBoardsConfigurationAdvancedMode.dataType"));
    ASSERT_TRUE(app->waitForItem("controlBoardsConfigurationAdvancedMode.dataType.word"));
    ASSERT_TRUE(app->click("controlBoardsConfigurationAdvancedMode.dataType.word"));
    // Choosing the type is what unlocks the index, and the typing below needs an enabled field.
    ASSERT_TRUE(app->waitUntil([&] { return app->find("controlBoardsConfigurationAdvancedMode.index")->isEnabled(); }));
    ASSERT_TRUE(app->type("controlBoardsConfigurationAdvancedMode.index", "9"));
    // Typing an index fetches the word held there, so the value field fills by itself.
    EXPECT_EQ(app->find("controlBoardsConfigurationAdvancedMode.value")->property("text").toString(), "120");
    // The result of type() is left unchecked because the field is meant to refuse the text; that
    // the index still reads 9 is the proof. Index 63 is the word at bytes 126 and 127.
    app->type("controlBoardsConfigurationAdvancedMode.index", "99"); // a word index stops at 63
    EXPECT_EQ(app->find("controlBoardsConfigurationAdvancedMode.index")->property("text").toString(), "9");
    ASSERT_TRUE(app->type("controlBoardsConfigurationAdvancedMode.value", "1000"));
    ASSERT_TRUE(pressWrite(*app, "controlBoardsConfigurationAdvancedMode"));
    // A word takes two bytes, so index 9 starts at byte 18. 1000 is 0x03e8 and is stored low byte
    // first: e8, then 03.
    expectBoardImage([](QByteArray &img) { img[18] = char(0xe8); img[19] = char(0x03); });
    EXPECT_EQ(app->find("controlBoardsConfigurationAdvancedMode.index")->property("text").toString(), "");
    EXPECT_EQ(app->find("controlBoardsConfigurationAdvancedMode.value")->property("text").toString(), "");
    // Emptied, not in error: nothing under the fields, nothing to write.
    EXPECT_EQ(app->fieldError("controlBoardsConfigurationAdvancedMode.index"), "");
    EXPECT_EQ(app->fieldError("controlBoardsConfigurationAdvancedMode.value"), "");
    EXPECT_FALSE(canWrite(*app));
}

TEST_P(BoardEditorScreens, ABoardPasswordIsCheckedConfirmedAndWritten)
{
    open("ControlBoardsConfigurationSetPasswordRoute");
    ASSERT_TRUE(app->type("controlBoardsConfigurationSetPassword.password", "ab1"));
    // The button can be pressed with a password that is too short: the press itself brings up the
    // error, and the three characters must not get as far as the confirming dialog.
    ASSERT_TRUE(app->click("controlBoardsConfigurationSetPassword.write"));
    EXPECT_EQ(app->fieldError("controlBoardsConfigurationSetPassword.password"), "T:validations.equal_length{value=6}");
    EXPECT_EQ(app->find("dialogContent"), nullptr);
    EXPECT_EQ(app->find("controlBoardsConfigurationSetPassword.password")->property("obscure").toBool(), true);
    ASSERT_TRUE(app->click("controlBoardsConfigurationSetPassword.password.toggle"));
    EXPECT_EQ(app->find("controlBoardsConfigurationSetPassword.password")->property("obscure").toBool(), false);

    ASSERT_TRUE(setBoardPassword(*app, "Zx81Qp"));
    // The password is looked up in the board's own field, as it is not checked through the
    // parameter image.
    EXPECT_EQ(world.gateBoard->boardPassword, "Zx81Qp");
    EXPECT_EQ(app->find("controlBoardsConfigurationSetPassword.password")->property("text").toString(), "")
        << "emptied once the board has it";
}

TEST_P(BoardEditorScreens, DiagnosticsShowTheBlockAndReadItAgain)
{
    open("ControlBoardsConfigurationDiagnosticsRoute");
    // Warnings 0 and 3, an obstacle; inputs of the Duo layout.
    EXPECT_TRUE(shows("T:diagnostics.warnings.0\nT:diagnostics.warnings.3"));
    EXPECT_TRUE(shows("T:diagnostics.errors1.1"));
    EXPECT_TRUE(shows(t("features.control_boards_configuration.presentation.screens.diagnostics.text.not_available")));
    EXPECT_TRUE(shows("Duo 230V Plus")) << "the sub-model's name, as the model gives it";
    EXPECT_TRUE(shows("T:Photocell 1 (1)"));
    EXPECT_TRUE(shows("T:Open (1)"));
    // The colours are compared as text, and HexArgb gives the alpha first in lower-case digits, so
    // these entries must be written the same way. Their position is the number in the dot's name.
    const QStringList dots{"#ffe0e4e8", "#ffe0e4e8", "#ffe0e4e8", "#fff44336", "#ff00cc00"};
    for (int i = 0; i < dots.size(); ++i) {
        EXPECT_EQ(app->find("controlBoardsConfigurationDiagnostics.inputs.dot." + QString::number(i))->property("color").value<QColor>().name(QColor::HexArgb),
                  dots.at(i)) << i;
    }
    EXPECT_TRUE(shows("8 (1)"));
    EXPECT_TRUE(shows("180"));
    // What the lamps' colours mean, and that these switches are the board's own.
    EXPECT_TRUE(shows("T:features.control_boards_configuration.presentation.widgets.diagnostics_input.legend"));
    EXPECT_TRUE(shows("T:features.control_boards_configuration.presentation.widgets.diagnostics_dip_switches.note"));

    // The counter grouped with full stops, in every language.
    Translator &translator = Translator::instance();
    // The translator is one shared instance, so the language is noted here and put back after the
    // loop; the texts expected further down and other tests depend on it.
    const QString started = translator.locale();
    for (const QString &language : {QStringLiteral("it"), QStringLiteral("en")}) {
        translator.changeLocale(language);
        // The number reads the same in both languages, so waiting for the text alone could succeed
        // before the change of language took effect. Both conditions are needed.
        ASSERT_TRUE(app->waitUntil([&] { return translator.locale() == language && shows("12.345"); })) << language.toStdString();
    }
    translator.changeLocale(started);

    // The counter is three bytes, low byte first: 0x40 + 0xe2 * 256 + 0x01 * 65536 = 64 + 57856 +
    // 65536 = 123456. The change is made on the board alone, so the page can learn of it just by
    // reading again.
    world.gateBoard->statusBlock[0] = char(0x40); // 123456 manoeuvres
    world.gateBoard->statusBlock[1] = char(0xe2);
    world.gateBoard->statusBlock[2] = char(0x01);
    // Clears the two warnings seen at the start, so the second reading differs in more than the
    // counter.
    world.gateBoard->statusBlock[20] = 0;
    // "Read again" at work looks as it does at rest, not disabled.
    const QString reload = "controlBoardsConfigurationDiagnostics.write";
    const auto fillOf = [&] {
        return QmlHarness::findIn<QQuickItem>(app->find(reload), "elevatedFill")->property("color").value<QColor>();
    };
    const QColor atRest = fillOf();
    // Keeps the answer back until the button has been examined at work. It must be tied to the
    // request before the press, or the reading could be over too soon.
    Gate answer;
    // The links are held at different points: over Bluetooth the board's next read of the block
    // waits, over the internet the relay's reply to the command does.
    if (GetParam() == ConnectionType::bluetooth)
        world.gateBoard->holdNextRead(QStringLiteral("cbDiagnostics"), answer.future());
    else
        world.relay.script(QStringLiteral("get_diagnostics"), {RelayScript::heldUntil(answer.future())});
    ASSERT_TRUE(canWrite(*app));
    ASSERT_TRUE(app->click(reload));
    ASSERT_TRUE(app->waitUntil([&] { return app->find(reload)->property("loading").toBool(); }));
    app->settleLayout();
    EXPECT_EQ(fillOf(), atRest) << "a working button never looks disabled";
    // The fill alone would not tell a working button from an idle one, so the refusal of a second
    // press is checked separately.
    EXPECT_FALSE(app->find(reload)->property("interactive").toBool()) << "and takes no second press";
    answer.open();
    EXPECT_TRUE(app->waitForToast("T:features.control_boards_configuration.presentation.screens.diagnostics.toasts.success.diagnostics_reloaded"));
    EXPECT_TRUE(app->waitUntil([&] { return shows("123.456"); }));
    // Checked after the new counter is on the page, so the warnings are missing because of the new
    // block and not because the page was still loading.
    EXPECT_FALSE(shows("T:diagnostics.warnings.0\nT:diagnostics.warnings.3"));
}

// Runs every test of the suite over both links and uses the link's name as the suffix, so a
// failure says which one broke. Google Test needs these suffixes to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothLinks, BoardEditorScreens, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         [](const ::testing::TestParamInfo<ConnectionType> &info) { return Enums::name(info.param).toStdString(); });

} // namespace
