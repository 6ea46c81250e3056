// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The board configuration editors' machines on the real workflow: a board
// read over Bluetooth or through the relay, its working copy changed by an
// editor and written back; what reaches the simulated board, when an editor
// is busy, when it asks before leaving, and what it shows.
#include "kit/overlay_requests.h"
#include "features/board_workflow_fixture.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/presentation/cubit/advanced_mode_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/diagnostics_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/dip_switches_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/output_edit_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/outputs_list_model.h"
#include "features/control_boards_configuration/presentation/cubit/param_edit_cubit.h"
#include "features/control_boards_configuration/presentation/cubit/params_list_model.h"
#include "features/control_boards_configuration/presentation/cubit/set_password_cubit.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "kit/kit_test_support.h"
#include "support/confirm_view.h"
#include "support/gate.h"
#include "support/model_checks.h"

#include <QSignalSpy>

namespace {

/// An editor's back() signals.
struct Leaves {
    // Goes up once per back() signal, so a test can tell a single leave from none or from a
    // doubled one.
    int count = 0;
    // The lambda keeps this object's address, so the object must stay where it was built: a copy
    // would keep its own count at the value copied. Declare it after the editor it watches and in
    // the same scope.
    explicit Leaves(BoardEditor &editor)
    {
        QObject::connect(&editor, &BoardEditor::back, &editor, [this] { ++count; });
    }
};

// Fixture for tests that run once per connection type. It prepares a simulated board with known
// bytes, reads it into a workflow with readBoard(), and gives access to that workflow's layout and
// working copy. Editors are built on the raw bloc pointer, so an editor should not be used after a
// later readBoard() has replaced the workflow.
class EditorTest : public BoardLinkTest {
protected:
    // The base set-up has to run first, because the lines after it fill in the board. The byte
    // values are the starting point of the numbers expected below, so changing one here means
    // changing the edits and expectations that build on it.
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        // 64 bytes give byte indexes 0 to 63 and word indexes 0 to 31. Tests that need a place
        // outside the image use word 40, which would start at byte 80.
        board->parameters = QByteArray(64, '\0');
        board->parameters[4] = char(50);                               // force (byte 4, 10-100 %)
        // Words are stored low byte first and word n starts at byte 2n: word 9 is bytes 18 and 19,
        // and 0x2c + 0x01 * 256 = 44 + 256 = 300.
        board->parameters[18] = char(0x2c);                            // pause 300 s (word 9)
        board->parameters[19] = char(0x01);
        board->parameters[40] = char(0x01);                            // DIP switches: bit 0 (shown) ...
        board->parameters[41] = char(0x80);                            // ... and bit 15 (not in the layout)
        // An output word holds one function per four bits, the lowest four being function 0, so
        // the 3 in this byte is function 0's value.
        board->parameters[60] = char(0x03);                            // output function 0: "out.on"
        board->parametersM2 = QByteArray::fromHex("0000010000000000"); // engine 2: byte 2 = 1
        // The snapshot is taken once the bytes above are set. Bytes that a test body changes on
        // the board later are not in it, so a test that compares with it must start from this
        // image.
        original = board->parameters;
    }

    /// A workflow for the board with its configuration read.
    BoardConfigurationOrchestratorBloc *readBoard()
    {
        const ControlBoardModel model = TestEnv::run(service<ControlBoardModelService>().findOneByBoardId("12.2"));
        const ControlBoardInfo info = ControlBoardInfo::fromHex(hexOf(board->statusBlock), model.settings().diagnostics());
        // Assigning here destroys the workflow of an earlier call, together with the state that
        // layout() refers to and the working copy behind codec(). Loops that call this again
        // therefore build their editor inside the loop body, where it is gone before the next
        // round.
        bloc = std::make_unique<BoardConfigurationOrchestratorBloc>(info, QStringLiteral("12.2"), link(), deviceId());
        bloc->requestConfiguration();
        settle();
        // EXPECT, not ASSERT, since this method returns a value and a fatal assertion may only be
        // used in a function returning void. After a failed read the test goes on and can stumble
        // over the missing layout, so look at this message first.
        EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Success) << bloc->state().errorText().toStdString();
        // Both records are emptied after the read, so the commands a test counts later are only
        // those sent since this point.
        relay.delivered.clear();
        board->log.clear();
        return bloc.get();
    }
    // Needs a successful read, as the optional or pointer is dereferenced unchecked. The reference
    // points into the workflow's state, so copy what has to outlive the next readBoard().
    const ControlBoardModelSettings &layout() const { return bloc->state().boardModel->settings(); }
    // Waits until the workflow has no handler running and then delivers what is still queued, so
    // results have reached the editors before a test checks them. The assertion ends only this
    // method on a timeout, not the calling test. It cannot be used while a test deliberately holds
    // a handler back.
    void settle()
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bloc->runningHandlers() == 0; }));
        deliverQueued();
    }
    /// The working copy of the workflow read last.
    HexConfigurationCodec &codec() { return bloc->workingCopy(); }
    // Counts from the last readBoard(), which empties the records, so a loop that reads the board
    // again for each case gets a count per case.
    [[nodiscard]] int writesOfMainImage() const { return int(commands().count(QStringLiteral("set_parameters"))); }

    std::unique_ptr<BoardConfigurationOrchestratorBloc> bloc;
    QByteArray original;
};

/// One way of changing a value, for the rules every parameter editor shares.
struct EditorCase {
    // Shown by SCOPED_TRACE, so a failure inside the shared loops tells which case it belongs to.
    const char *name;
    // Builds a fresh editor on each call. The editor takes its starting value from the working
    // copy at that moment, so the board has to be read first.
    std::function<std::unique_ptr<BoardEditor>(BoardConfigurationOrchestratorBloc *, const ControlBoardModelSettings &)> make;
    // Has to lead from the value set in SetUp() to a different, valid one. Otherwise canWrite
    // stays false and the shared tests stop at their first write.
    std::function<void(BoardEditor &)> edit;
    /// Back to the value read (none: the editor has no notion of a change).
    std::function<void(BoardEditor &)> undo;
    /// What the edit does to the board's image.
    std::function<void(QByteArray &)> expected;
    // Also the value expected of the state's changed flag after an edit: an editor that does not
    // ask before leaving reports no change even with a value typed in. A case that leaves this
    // true must supply undo as well, since the leaving test then calls it, and calling an empty
    // std::function throws.
    bool confirmsLeaving = true;
};

// An unchecked downcast. It holds because the edit and undo of a case only ever get the editor
// built by the make of that same case, so the type named in them must match the one made there.
template <typename T>
T &as(BoardEditor &editor)
{
    return static_cast<T &>(editor);
}

// The table behind the three tests of shared rules; an entry added here is run through all of
// them, on both links. Each entry pairs an edit through the editor with the same change made by
// hand on the raw image.
const std::vector<EditorCase> &editorCases()
{
    // Some values are chosen for an edge. Undoing with "050" shows that the number is compared and
    // not the text. 513 is 0x0201, stored as 01 02, so swapped bytes would show. The slider
    // positions 42.9 and 50.2 count as 42 and 50, cut and not rounded. The DIP switch case clears
    // bit 0 in byte 40 and expects byte 41, which holds the bit missing from the layout, to stay
    // 0x80.
    static const std::vector<EditorCase> cases = {
        {"byte parameter typed",
         [](auto *b, const auto &l) { return std::make_unique<ParamEditCubit>(b, l.parameters()[0][0]); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setText("75"); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setText("050"); },
         [](QByteArray &img) { img[4] = char(75); }},
        {"word parameter typed",
         [](auto *b, const auto &l) { return std::make_unique<ParamEditCubit>(b, l.parameters()[0][1]); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setText("513"); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setText("300"); },
         [](QByteArray &img) { img[18] = char(0x01); img[19] = char(0x02); }},
        {"byte parameter slid",
         [](auto *b, const auto &l) { return std::make_unique<ParamEditCubit>(b, l.parameters()[0][0]); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setSliderValue(42.9); },
         [](BoardEditor &e) { as<ParamEditCubit>(e).setSliderValue(50.2); },
         [](QByteArray &img) { img[4] = char(42); }},
        {"output function",
         [](auto *b, const auto &l) { return std::make_unique<OutputEditCubit>(b, l.outputs()[0], 0); },
         [](BoardEditor &e) { as<OutputEditCubit>(e).select(0); },
         [](BoardEditor &e) { as<OutputEditCubit>(e).select(3); },
         [](QByteArray &img) { img[60] = char(0x00); }},
        {"DIP switch",
         [](auto *b, const auto &l) { return std::make_unique<DipSwitchesCubit>(b, l.dipSwitches()[0]); },
         [](BoardEditor &e) { as<DipSwitchesCubit>(e).setBit(0, false); },
         [](BoardEditor &e) { as<DipSwitchesCubit>(e).setBit(0, true); },
         [](QByteArray &img) { img[40] = char(0x00); }},
        {"advanced mode word",
         [](auto *b, const auto &) { return std::make_unique<AdvancedModeCubit>(b); },
         [](BoardEditor &e) {
             // The order matters: the fields take nothing before a data type is chosen, and
             // setting the index loads the stored value, which would replace a value typed
             // earlier. 1000 is 0x03e8, so word 9 becomes e8 03 in bytes 18 and 19.
             auto &a = as<AdvancedModeCubit>(e);
             a.chooseDataType("word");
             a.setIndex("9");
             a.setValue("1000");
         },
         {},
         [](QByteArray &img) { img[18] = char(0xe8); img[19] = char(0x03); },
         false},
    };
    return cases;
}

// Takes each case through a whole write: nothing to send at first, one command after the edit, and
// a new baseline at the end. The complete image is compared, so a write that disturbs a
// neighbouring byte fails as well as one that misses its own.
TEST_P(EditorTest, AWriteSendsExactlyTheEditedImageOnceAndMovesTheBaseline)
{
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name);
        // The previous case has written to the board. Its image is put back before the read,
        // because the working copy and the editor's baseline come from what is read.
        board->parameters = original;
        readBoard();
        auto editor = c.make(bloc.get(), layout());
        // The advanced mode has no undo and no stored value to compare with before an index is
        // entered, so these two checks are left out for it. The refused write below holds for it
        // too, as no data type is chosen yet.
        if (c.undo) {
            EXPECT_FALSE(editor->editorState().changed);
            EXPECT_FALSE(editor->editorState().canWrite) << "nothing changed, nothing to write";
        }
        EXPECT_FALSE(editor->write());

        c.edit(*editor);
        EXPECT_EQ(editor->editorState().changed, c.confirmsLeaving);
        ASSERT_TRUE(editor->editorState().canWrite);
        // True means that the write was started, not that it is done: the editor is busy right
        // afterwards, and the result is there only after settle().
        EXPECT_TRUE(editor->write());
        EXPECT_TRUE(editor->editorState().busy);
        EXPECT_FALSE(editor->write()) << "a second press while it writes sends nothing";
        settle();

        // Built from the snapshot and not from the board, which already holds the written bytes by
        // now.
        QByteArray expected = original;
        c.expected(expected);
        EXPECT_EQ(hexOf(board->parameters), hexOf(expected));
        EXPECT_EQ(hexOf(board->parametersM2), QStringList({"00", "00", "01", "00", "00", "00", "00", "00"}));
        // One command although write() was called three times: the first call had nothing to send
        // and the third met a busy editor.
        EXPECT_EQ(writesOfMainImage(), 1);
        const BoardEditorState after = editor->editorState();
        EXPECT_EQ(after.status, ScreenStatus::Success);
        EXPECT_FALSE(after.busy);
        EXPECT_FALSE(after.changed) << "the written value is the new baseline";
        if (c.undo) {
            EXPECT_FALSE(after.canWrite);
        }
    }
}

// Lets the first write fail and repeats it without touching the editor again. The second write can
// only succeed if the editor has kept both the edited value and the old baseline to compare it
// with.
TEST_P(EditorTest, AFailedWriteKeepsTheChangeToWriteAgain)
{
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name);
        board->parameters = original;
        readBoard();
        auto editor = c.make(bloc.get(), layout());
        c.edit(*editor);
        // Has to be set before write(), and covers one command only: the second write below sends
        // the same command and gets through.
        failNext(QStringLiteral("set_parameters"));
        ASSERT_TRUE(editor->write());
        settle();
        EXPECT_EQ(bloc->state().writeStatus, ScreenStatus::Failure);
        EXPECT_EQ(editor->editorState().status, ScreenStatus::Failure);
        EXPECT_EQ(editor->editorState().changed, c.confirmsLeaving) << "the baseline stays";
        EXPECT_TRUE(editor->editorState().canWrite);
        // The failed command left the board's image as it was, so the final comparison below shows
        // the work of the second write alone.
        EXPECT_EQ(board->parameters, original);

        ASSERT_TRUE(editor->write());
        settle();
        QByteArray expected = original;
        c.expected(expected);
        EXPECT_EQ(hexOf(board->parameters), hexOf(expected));
        EXPECT_FALSE(editor->editorState().changed);
    }
}

// Goes through the ways of leaving for each editor and compares two things: the exact question put
// to the user, if there was one, and the number of back() signals. Only a confirmed question or an
// editor without an open change may leave.
TEST_P(EditorTest, LeavingAsksFirstOnlyWithAChangeNotWritten)
{
    // While this object lives, translated texts come out as "T:" followed by their key, with
    // arguments in braces. The expectations then name keys and do not depend on a language.
    ScopedMarkingTranslator keys;
    // The question as ConfirmView records it: title, subtitle and the two button labels, joined by
    // a bar.
    const QString unsaved = "T:miscellaneous.dialogs.confirm.title|T:miscellaneous.dialogs.confirm.subtitle.unsaved_changes|"
                            "T:miscellaneous.buttons.back|T:miscellaneous.buttons.confirm";
    // One read serves all cases, because no step here writes and the working copy stays as it was
    // read.
    readBoard();
    for (const EditorCase &c : editorCases()) {
        SCOPED_TRACE(c.name);
        struct Step {
            const char *what;
            std::function<void(BoardEditor &)> change;
            // Empty stands for a dialog closed without an answer, which must count like a "no":
            // the editor stays open.
            std::optional<bool> answer;
            bool asks;
            bool leaves;
        };
        // The first step has no change function, which is why the loop tests it before calling it.
        std::vector<Step> steps = {{"unchanged", {}, std::nullopt, false, true}};
        if (c.confirmsLeaving) {
            steps.push_back({"changed, dialog dismissed", c.edit, std::nullopt, true, false});
            steps.push_back({"changed, cancelled", c.edit, false, true, false});
            steps.push_back({"changed, confirmed", c.edit, true, true, true});
            // Undoing must clear the change, not merely add a second one: an editor that only
            // remembered having been touched would ask here. The reference to the case stays valid
            // because the table is static.
            steps.push_back({"changed back", [&c](BoardEditor &e) { c.edit(e); c.undo(e); }, std::nullopt, false, true});
        } else {
            steps.push_back({"changed", c.edit, std::nullopt, false, true});
        }
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            // A new editor for each step, so a change left open by one step cannot make the next
            // one ask.
            auto editor = c.make(bloc.get(), layout());
            Leaves leaves(*editor);
            // Stands in for the user and has to exist, with its answer set, before requestLeave()
            // puts the question.
            ConfirmView view;
            view.answer = step.answer;
            if (step.change)
                step.change(*editor);
            editor->requestLeave();
            deliverQueued();
            EXPECT_EQ(view.asked, step.asks ? QStringList{unsaved} : QStringList());
            EXPECT_EQ(leaves.count, step.leaves ? 1 : 0);
        }
    }
    // The edited values live in the editor until write(). Even the confirmed leave, which gives up
    // a change, must leave the working copy equal to the board.
    EXPECT_EQ(codec().parameterTexts(), hexOf(board->parameters)) << "leaving writes nothing";
}

// Stops a write halfway to look at the editor in its busy state, then lets it finish and checks
// that the lock is gone.
TEST_P(EditorTest, WhileItWritesAnEditorRefusesToLeaveAndToWriteAgain)
{
    // The closed gate holds the write in the keep-awake step until it is opened further down.
    // Reading the board still has to finish with the gate closed, as readBoard() waits for it.
    keepAwakeLayer->hold = std::make_shared<Gate>();
    readBoard();
    ParamEditCubit editor(bloc.get(), layout().parameters()[0][0]);
    Leaves leaves(editor);
    ConfirmView view;
    editor.setText("60");
    ASSERT_TRUE(editor.write());
    // Not settle(): the write's handler is still running behind the gate, so waiting for it here
    // would run into the timeout.
    deliverQueued();

    EXPECT_TRUE(editor.state().busy);
    EXPECT_FALSE(editor.state().canWrite);
    editor.requestLeave();
    EXPECT_FALSE(editor.write());
    editor.setText("70"); // the field is locked while it writes
    deliverQueued();
    EXPECT_EQ(leaves.count, 0);
    EXPECT_TRUE(view.asked.isEmpty()) << "no dialog while busy";
    // The 70 typed during the write was dropped, so the text still matches the value being sent,
    // which arrives on the board below.
    EXPECT_EQ(editor.state().text, "60");

    keepAwakeLayer->hold->open();
    settle();
    EXPECT_FALSE(editor.state().busy);
    EXPECT_EQ(board->parameters.at(4), char(60));
    editor.requestLeave();
    EXPECT_EQ(leaves.count, 1) << "written: leaves without asking";
    EXPECT_TRUE(view.asked.isEmpty());
}

// The first half opens an editor on readable, missing and out-of-range values; the second half
// types and slides on a single editor, where each entry starts from what the one before it left.
TEST_P(EditorTest, AParameterShowsWhatTheWorkingCopyHoldsAndKeepsTheLastValidValue)
{
    ScopedMarkingTranslator keys;
    readBoard();
    // A copy, because every readBoard() in the loop below replaces the workflow that layout()
    // refers into. The same goes for the second engine's parameter.
    const QList<ControlBoardParameter> page = layout().parameters()[0];
    const ControlBoardParameter beyond(ParamsText("", "far"), ControlBoardParameterData(DataType::word, "s", 0, 10), 40);
    const ControlBoardParameter secondEngine = layout().parameters()[1][0];
    struct Case {
        const char *name;
        ControlBoardParameter param;
        // Runs between the read and the building of the editor, so that it changes the working
        // copy before the editor takes its value from it.
        std::function<void()> arrange;
        bool readable;
        QString text;
        int sliderValue;
        bool outOfRange = false;
        ParameterImage image = ParameterImage::main;
    };
    const auto second = ParameterImage::secondEngine;
    // A stored value outside the range is still shown as it is; only the slider moves to the
    // nearer end: 5 in a range from 10 stands at 10, and 34939 in a range up to 600 at 600. 34939
    // also needs the word's top bit, so reading it as a signed number would show -30597.
    const Case cases[] = {
        {"byte 4", page[0], [] {}, true, "50", 50},
        {"word 9: bytes 18 and 19", page[1], [] {}, true, "300", 300},
        {"outside the image", beyond, [] {}, false, "", 0},
        {"second engine", secondEngine, [] {}, true, "1", 1, false, second},
        {"second engine missing", secondEngine, [&] { codec().clearParametersM2(); }, false, "", 0, false, second},
        {"stored below the range", page[0], [&] { codec().writeParameter(4, DataType::byte, 5); }, true, "5", 10, true},
        {"stored above the range", page[1], [&] { codec().writeParameter(9, DataType::word, 34939); }, true, "34939", 600, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, since arrange may have overwritten or removed part of the
        // previous working copy.
        readBoard();
        c.arrange();
        ParamEditCubit editor(bloc.get(), c.param, c.image);
        EXPECT_EQ(editor.secondEngine(), c.image == second);
        EXPECT_EQ(editor.state().readable, c.readable);
        EXPECT_EQ(editor.state().text, c.text);
        EXPECT_EQ(editor.state().sliderValue(), c.sliderValue);
        EXPECT_EQ(editor.state().outOfRange(), c.outOfRange);
        EXPECT_EQ(editor.state().titleKey, c.param.text().shortText());
        // A text that is no number must block writing in all cases, the readable ones included.
        editor.setText("x");
        EXPECT_FALSE(editor.state().canWrite);
        if (!c.readable) {
            EXPECT_FALSE(editor.write()) << "a value that could not be read is never written";
        }
    }
    EXPECT_EQ(writesOfMainImage(), 0);

    // Typing: only a valid whole number becomes the value.
    readBoard();
    ParamEditCubit editor(bloc.get(), page[0]); // 10-100 %, stored 50
    // The slider stands where a typed whole number points, at the nearer end
    // when it lies outside the range; anything else leaves it at the value.
    struct Typed {
        QString text;
        QString error;
        int value;
        bool canWrite;
        int sliderValue;
    };
    // The order of the rows counts. "7" is too small, so the value stays at the stored 50 while
    // the slider goes to 10. "75" becomes the value, and the invalid texts after it keep that 75;
    // "150" still moves the slider to 100. "50" then returns to the baseline, which is why it is
    // valid and yet leaves nothing to write.
    const Typed typed[] = {
        {"7", "T:miscellaneous.validations.min{value=10}", 50, false, 10},
        {"75", "", 75, true, 75},
        {"150", "T:miscellaneous.validations.max{value=100}", 75, false, 100}, // an invalid text is never written
        {"7.5", "T:miscellaneous.validations.numeric", 75, false, 75},
        {"1e2", "T:miscellaneous.validations.numeric", 75, false, 75},
        {"", "T:miscellaneous.validations.required{field=T:params.force.short}", 75, false, 75},
        {"50", "", 50, false, 50}, // the value read: nothing to write
        {"100", "", 100, true, 100},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.text.toStdString());
        editor.setText(t.text);
        // fieldError() is given the text, so the message can be checked beside the state. The text
        // itself is kept even when it is invalid, so the user can go on correcting it.
        EXPECT_EQ(editor.fieldError(t.text), t.error);
        EXPECT_EQ(editor.state().value, t.value);
        EXPECT_EQ(editor.state().sliderValue(), t.sliderValue);
        EXPECT_EQ(editor.state().text, t.text);
        EXPECT_EQ(editor.state().canWrite, t.canWrite);
    }
    // Positions are cut to whole numbers, 55.9 to 55 and 99.99 to 99, and held inside the range:
    // 150 becomes 100 and -3 becomes 10. Unlike typing, sliding therefore cannot produce an
    // invalid text.
    const std::pair<double, QString> slid[] = {{55.9, "55"}, {150, "100"}, {-3, "10"}, {99.99, "99"}};
    for (const auto &[position, text] : slid) {
        editor.setSliderValue(position);
        EXPECT_EQ(editor.state().text, text) << position;
    }
}

// Uses an output made up for the test, with more functions than a word can hold, values too large
// for four bits and a stored value missing from the choices.
TEST_P(EditorTest, AnOutputOffersTheValuesItsFourBitsHoldAndKeepsTheOtherFunctions)
{
    // Low byte first, the word is 0x4321. Read from the lowest four bits upwards it gives 1, 2, 3
    // and 4 for functions 0 to 3. It is set before the read so that the working copy contains it.
    board->parameters[6] = char(0x21); // word 3: functions 1, 2, 3, 4
    board->parameters[7] = char(0x43);
    readBoard();
    auto value = [](const QString &name, int v) { return ControlBoardOutputFunctionValue(ParamsText("", name), v); };
    const ControlBoardOutput output(3, {
        ControlBoardOutputFunction(ParamsText("", "f0"), {value("one", 1), value("two", 2)}),
        ControlBoardOutputFunction(ParamsText("", "f1"), {value("two", 2), value("big", 16), value("five", 5)}),
        ControlBoardOutputFunction(ParamsText("", "f2"), {value("three", 3), value("five", 5)}),
        ControlBoardOutputFunction(ParamsText("", "f3"), {value("one", 1)}), // holds 4: not listed
        ControlBoardOutputFunction(ParamsText("", "f4"), {value("one", 1)}), // no fifth nibble
    });
    struct Case {
        int function;
        bool readable;
        int selected;
        QList<int> offered;
    };
    // An unlisted stored value stays selected without being added to the choices, so the page can
    // open without changing it. A function without a place in the word is unreadable and offers
    // nothing, not even the choices its layout names.
    const Case cases[] = {
        {0, true, 1, {1, 2}},
        {1, true, 2, {2, 5}}, // 16 does not fit four bits
        {2, true, 3, {3, 5}},
        {3, true, 4, {1}},    // the stored value is none of the choices
        {4, false, -1, {}}, // the word has no fifth place
        {7, false, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        OutputEditCubit editor(bloc.get(), output, c.function);
        EXPECT_EQ(editor.state().readable, c.readable);
        EXPECT_EQ(editor.state().selected, c.selected);
        QList<int> offered;
        for (const QVariant &row : editor.choices()->rows())
            offered << row.value<OutputChoice>().value;
        EXPECT_EQ(offered, c.offered);
        // For function 1 the layout does list 16, but it was left out of the choices above, so
        // select() must go by what is offered and not by the layout.
        editor.select(16);
        EXPECT_FALSE(editor.state().changed) << "a value that is not offered is not taken";
    }
    EXPECT_EQ(OutputsListModel::rowsOf(output, codec().readOutput(3)).size(), 4) << "the word holds four functions";

    // Function 2 sits in the low four bits of byte 7, so choosing 5 turns 0x43 into 0x45. Function
    // 3 shares that byte and keeps its 4; byte 6 with functions 0 and 1 stays 0x21.
    OutputEditCubit editor(bloc.get(), output, 2);
    editor.select(5);
    ASSERT_TRUE(editor.write());
    settle();
    EXPECT_EQ(board->parameters.at(6), char(0x21));
    EXPECT_EQ(board->parameters.at(7), char(0x45));
}

// Covers a block with a hidden switch and more switches than a word has bits. Switches without a
// row must be out of reach for setBit(), and their bits must survive a write.
TEST_P(EditorTest, ADipSwitchBlockChangesOnlyItsShownSwitches)
{
    // Low byte first, 05 80 is the word 0x8005. This replaces the force value that SetUp() puts
    // into byte 4, which this test does not use.
    board->parameters[4] = char(0x05); // word 2: bits 0, 2 and 15
    board->parameters[5] = char(0x80);
    readBoard();
    // Only bit 1 is marked as not shown. Bits 16 and 17 are marked as shown and must still get no
    // row.
    QList<ControlBoardDipSwitchBit> bits;
    for (int i = 0; i < 18; ++i) // more than a word holds
        bits << ControlBoardDipSwitchBit(ParamsText("", "bit" + QString::number(i)), i != 1);
    DipSwitchesCubit editor(bloc.get(), ControlBoardDipSwitch(2, 1, bits));
    // The state holds all 16 bits of the word, hidden ones included. Only the rows leave some out.
    QList<int> expectedBits(16, 0);
    expectedBits[0] = expectedBits[2] = expectedBits[15] = 1;
    EXPECT_EQ(editor.state().bits, expectedBits);
    // Rows are numbered from 1, so bit i appears as i + 1: the hidden bit 1 is the missing 2, and
    // bit 15 is the last row, 16.
    QList<int> numbers;
    for (const QVariant &row : editor.rows()->rows())
        numbers << row.value<DipSwitchRow>().number;
    EXPECT_EQ(numbers, (QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})) << "bit 1 is hidden, bits 16 and 17 have no place";

    editor.setBit(1, true);  // hidden
    editor.setBit(16, true); // beyond the word
    EXPECT_FALSE(editor.state().changed);
    editor.setBit(3, true);
    editor.setBit(3, false);
    EXPECT_FALSE(editor.state().changed) << "on and off again is no change";
    // Clearing bit 0 turns 0x05 into 0x04. Bit 2 in the same byte and bit 15 in the next have to
    // stay set.
    editor.setBit(0, false);
    ASSERT_TRUE(editor.write());
    settle();
    EXPECT_EQ(board->parameters.at(4), char(0x04));
    EXPECT_EQ(board->parameters.at(5), char(0x80));

    // A block whose only switch is hidden leaves an empty page with nothing to write.
    QList<ControlBoardDipSwitchBit> hidden{ControlBoardDipSwitchBit(ParamsText("", "x"), false)};
    DipSwitchesCubit none(bloc.get(), ControlBoardDipSwitch(2, 1, hidden));
    EXPECT_EQ(none.rows()->count(), 0);
    EXPECT_FALSE(none.state().canWrite);
}

// The same index exists in both images, so a write that forgot which image it belongs to would
// land in the main one. Both images are therefore compared in full.
TEST_P(EditorTest, ASecondEngineParameterIsWrittenIntoTheSecondImageOnly)
{
    readBoard();
    const ControlBoardParameter param = layout().parameters()[1][0];
    const QByteArray secondBefore = board->parametersM2;
    ParamEditCubit editor(bloc.get(), param, ParameterImage::secondEngine);
    ASSERT_TRUE(editor.state().readable);
    const EditorRules::Range range = editor.state().range;
    // Takes the upper end, or the lower end if the value already stands at the upper one. Either
    // is valid and differs from the value read as long as the two ends differ, so there is
    // something to write.
    const int value = int(editor.state().value != range.max ? range.max : range.min); // a change within the range
    editor.setText(QString::number(value));
    ASSERT_TRUE(editor.write());
    settle();

    // A second codec makes the same change on the images from before the write, so the test needs
    // no byte position or width of its own for the parameter.
    HexConfigurationCodec expected;
    expected.initialize(hexOf(original), hexOf(secondBefore));
    expected.writeParameter(param.accessIndex(), param.dataType().type(), value, ParameterImage::secondEngine);
    EXPECT_EQ(hexOf(board->parametersM2), *expected.parametersM2Texts());
    EXPECT_EQ(hexOf(board->parameters), hexOf(original)) << "the main image is untouched";
}

// Follows the form through its whole life: locked without a data type, filled from the image by
// index, refused for a place outside it, and emptied after a successful write.
TEST_P(EditorTest, TheAdvancedModeReadsAndWritesTheMainImageByIndex)
{
    ScopedMarkingTranslator keys;
    readBoard();
    AdvancedModeCubit editor(bloc.get());
    // The index counts in units of the data type: byte 4 is the fifth byte, word 9 starts at byte
    // 18. Index 63 is the last byte but would be byte 126 as a word, so it lies outside. Places
    // outside read as 0, the same as a stored zero, so a 0 does not prove that the place exists.
    const std::tuple<int, DataType, int> reads[] = {
        {4, DataType::byte, 50}, {9, DataType::word, 300}, {2, DataType::byte, 0}, {63, DataType::word, 0},
        {64, DataType::byte, 0}, // beyond the 64-byte image
    };
    for (const auto &[index, type, value] : reads)
        EXPECT_EQ(editor.getParamValue(index, type), value) << index;

    EXPECT_FALSE(editor.state().canWrite) << "no data type yet";
    // The type chooser's rows come from the machine, the first one choosing nothing.
    const QString typeKey = "T:features.control_boards_configuration.presentation.screens.advanced_mode.dropdown.data_type.";
    ASSERT_EQ(editor.dataTypes()->count(), 3);
    EXPECT_EQ(editor.dataTypes()->items().at(0).label, typeKey + "select");
    EXPECT_EQ(editor.dataTypes()->items().at(2).label, typeKey + "word");
    EXPECT_FALSE(editor.state().typeChosen());
    EXPECT_EQ(editor.state().dataTypeIndex(), 0);
    editor.setIndex("4");
    EXPECT_EQ(editor.state().indexText, "") << "the fields wait for a data type";
    // Choosing a type opens the form and checks it at once, so the empty index is reported before
    // anything is typed.
    editor.chooseDataType("byte");
    EXPECT_EQ(editor.state().indexError, "T:miscellaneous.validations.required{field=T:features.control_boards_configuration.presentation.screens.advanced_mode.form.index}");
    // The call gives back the first of the two texts, so 128 is not let into the field and 12
    // stays.
    EXPECT_EQ(editor.filterIndex("12", "128"), "12");
    // Setting the index loads the value stored there, 50 in byte 4. The form can be written
    // straight away, although this is the value the board already has.
    editor.setIndex("4");
    EXPECT_EQ(editor.state().valueText, "50");
    EXPECT_TRUE(editor.state().canWrite);
    // 300 is too large for a byte, whose range in the message ends at 255, though it would fit a
    // word.
    editor.setValue("300");
    EXPECT_EQ(editor.state().valueError, "T:miscellaneous.validations.invalid_range{field=T:features.control_boards_configuration.presentation.screens.advanced_mode.form.value,max=255,min=0}");
    EXPECT_FALSE(editor.state().canWrite);
    // Row 2 is the word type. Both fields are emptied, because the same index names another place
    // under the new type: 4 was byte 4 and would now be bytes 8 and 9.
    editor.chooseDataTypeAt(2);
    EXPECT_EQ(editor.state().dataType, "word");
    EXPECT_EQ(editor.state().dataTypeIndex(), 2);
    EXPECT_EQ(editor.state().indexText, "");
    EXPECT_EQ(editor.state().valueText, "");
    editor.chooseDataType("");
    EXPECT_EQ(editor.state().dataType, "word") << "the empty choice is no data type";
    editor.chooseDataTypeAt(0);
    EXPECT_EQ(editor.state().dataType, "word") << "nor is the chooser's first row";

    // An index the image does not reach: refused, nothing sent.
    editor.setIndex("40");
    EXPECT_EQ(editor.state().valueText, "0");
    int failures = 0;
    QObject::connect(&editor, &StateMachineBase::failed, &editor, [&] { ++failures; });
    editor.setValue("7");
    EXPECT_FALSE(editor.write());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(editor.state().errorText(), "T:failures.working_copy");
    // Handlers would have run by the end of this, so the zero count below means that no command
    // was sent and not merely that none has arrived yet.
    settle();
    EXPECT_EQ(writesOfMainImage(), 0);
    EXPECT_EQ(codec().parameterTexts(), hexOf(original));

    // Written: the form empties, the data type stays; the second image is untouched.
    editor.setIndex("2");
    editor.setValue("4660");
    ASSERT_TRUE(editor.write());
    settle();
    EXPECT_EQ(board->parameters.mid(4, 2), QByteArray::fromHex("3412"));
    EXPECT_EQ(board->parametersM2, QByteArray::fromHex("0000010000000000"));
    // Counted once for the write that succeeded; the refused one did not empty the form.
    EXPECT_EQ(editor.state().resets, 1);
    EXPECT_EQ(editor.state().indexText, "");
    EXPECT_EQ(editor.state().dataType, "word");
    EXPECT_FALSE(editor.state().canWrite);
    EXPECT_EQ(editor.state().indexError, "") << "a write that succeeded leaves a blank form, not one in error";
    EXPECT_EQ(editor.state().valueError, "");
    editor.setIndex("7");
    editor.setIndex("");
    EXPECT_EQ(editor.state().indexError, "T:miscellaneous.validations.required{field=T:features.control_boards_configuration.presentation.screens.advanced_mode.form.index}")
        << "what is typed after it is checked again";
}

// Follows a password from the length check through the question to the write. It goes to the board
// only if it has six characters and the question was answered with yes, and the field is emptied
// only after the board has taken it.
TEST_P(EditorTest, TheBoardPasswordIsWrittenOnlyValidAndConfirmed)
{
    ScopedMarkingTranslator keys;
    readBoard();
    board->boardPassword = "OLD123";
    SetPasswordCubit editor(bloc.get());
    ConfirmView view;
    // Refused before the question is put: the count of two questions further down comes from the
    // loop alone.
    EXPECT_FALSE(editor.submit("ab12c")) << "five characters";
    EXPECT_EQ(editor.fieldError("ab12c"), "T:validations.equal_length{value=6}");

    // Dismissing the dialog and answering no must have the same effect. submit() returns true in
    // both rounds, so its result means that the text was accepted for the question and says
    // nothing about a write.
    for (const std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(false)}) {
        view.answer = answer;
        EXPECT_TRUE(editor.submit("Ab12cD"));
        settle();
    }
    EXPECT_EQ(board->boardPassword, "OLD123") << "not confirmed: nothing is written";
    EXPECT_EQ(view.asked.size(), 2);
    EXPECT_EQ(view.asked.first(), "T:miscellaneous.dialogs.confirm.title|T:features.control_boards_configuration.presentation."
                                  "screens.set_password.dialogs.confirm.set_password|T:miscellaneous.buttons.cancel|"
                                  "T:miscellaneous.buttons.save");

    // The failure is set only now, after the unconfirmed rounds, so that it meets the first
    // command that is really sent.
    failNext(QStringLiteral("set_password"));
    view.answer = true;
    EXPECT_TRUE(editor.submit("Ab12cD"));
    settle();
    EXPECT_EQ(editor.state().resets, 0) << "a failed write keeps the text";
    EXPECT_EQ(board->boardPassword, "OLD123");

    // The same text is submitted again after the failure, which must have ended the busy state.
    // The second call, made before settle(), has to be refused, or the board could end up with
    // "Zz99zz".
    EXPECT_TRUE(editor.submit("Ab12cD"));
    EXPECT_TRUE(editor.state().busy);
    EXPECT_FALSE(editor.submit("Zz99zz")) << "one write at a time";
    settle();
    EXPECT_EQ(board->boardPassword, "Ab12cD") << "exactly the typed text, case kept";
    EXPECT_EQ(editor.state().resets, 1);
}

// Decodes a status block set byte by byte, reloads it with other values, and then lets a reload
// fail. The first block comes from the workflow's board information; the reload has to fetch only
// diagnostics, not the whole configuration again.
TEST_P(EditorTest, DiagnosticsShowTheLastBlockAndReadItAgain)
{
    ScopedMarkingTranslator keys;
    // Layout of the fixture model: inputs in word 5 (types 1, 0), physical
    // DIP switches in word 6 (8 shown), trimmers in bytes 14 and 15.
    board->statusBlock[0] = char(0x87); // 1234567 manoeuvres
    board->statusBlock[1] = char(0xd6);
    board->statusBlock[2] = char(0x12);
    board->statusBlock[5] = 1;                 // "Duo 24 Plus"
    // An input is at rest when its bit equals its type. Bit 0 is 1 with type 1 and bit 1 is 0 with
    // type 0, so both rows get the same neutral colour.
    board->statusBlock[10] = char(0x01);       // inputs 1 and 0: both at rest (their types are 1 and 0)
    // 0x81 sets bits 0 and 7, shown as switches 1 and 8, since the numbers start at 1. The
    // warnings below use the same byte value, but their keys keep the bit numbers 0 and 7.
    board->statusBlock[12] = char(0x81);       // DIP switches 1 and 8
    board->statusBlock[14] = char(180);
    board->statusBlock[15] = char(7);
    board->statusBlock[20] = char(0x81);       // warnings 0 and 7
    board->statusBlock[21] = 0;
    board->statusBlock[22] = char(0x04);       // second errors: 2
    // Has to follow the changes above, as readBoard() decodes the status block when it creates the
    // workflow.
    readBoard();

    DiagnosticsCubit diagnostics(bloc.get());
    EXPECT_EQ(diagnostics.state().maneuverCount, "1.234.567");
    // A reference into the cubit's state, used only before the reload; the checks after it ask for
    // the state again.
    const DiagnosticsState &s = diagnostics.state();
    EXPECT_EQ(s.subModel, "Duo 24 Plus");
    EXPECT_EQ(s.boardId, "12.2");
    EXPECT_EQ(s.warningKeys, (QStringList{"diagnostics.warnings.0", "diagnostics.warnings.7"}));
    EXPECT_TRUE(s.error1Keys.isEmpty());
    EXPECT_EQ(s.error2Keys, QStringList{"diagnostics.errors2.2"});
    // As the page shows them: translated, one per line, "N/A" (translated) for none.
    EXPECT_EQ(s.warningsText, "T:diagnostics.warnings.0\nT:diagnostics.warnings.7");
    EXPECT_EQ(s.errors1Text, "T:features.control_boards_configuration.presentation.screens.diagnostics.text.not_available");
    EXPECT_EQ(s.errors2Text, "T:diagnostics.errors2.2");
    ASSERT_TRUE(s.hasLayout);
    ASSERT_EQ(diagnostics.inputs()->count(), 2);
    const auto input0 = diagnostics.inputs()->rows().at(0).value<DiagnosticsInputRow>();
    const auto input1 = diagnostics.inputs()->rows().at(1).value<DiagnosticsInputRow>();
    EXPECT_EQ(input0, (DiagnosticsInputRow{"in.photo", 1, "#FFE0E4E8"}));
    EXPECT_EQ(input1, (DiagnosticsInputRow{"in.stop", 0, "#FFE0E4E8"}));
    ASSERT_EQ(diagnostics.dipSwitches()->count(), 8);
    EXPECT_EQ(diagnostics.dipSwitches()->rows().at(0).value<DiagnosticsDipSwitchRow>(), (DiagnosticsDipSwitchRow{1, true, "1 (1)"}));
    EXPECT_EQ(diagnostics.dipSwitches()->rows().at(1).value<DiagnosticsDipSwitchRow>(), (DiagnosticsDipSwitchRow{2, false, "2 (0)"}));
    EXPECT_EQ(diagnostics.dipSwitches()->rows().at(7).value<DiagnosticsDipSwitchRow>(), (DiagnosticsDipSwitchRow{8, true, "8 (1)"}));
    ASSERT_EQ(diagnostics.trimmers()->count(), 2);
    // 180 does not fit a signed byte, so this also shows that trimmer bytes are read as 0 to 255.
    EXPECT_EQ(diagnostics.trimmers()->rows().at(0).value<DiagnosticsTrimmerRow>(), (DiagnosticsTrimmerRow{"tr.force", 180}));

    // Read again: the new block shows, and the reload is reported once.
    int reloads = 0;
    // Connected before the first reload, so the count covers the successful reload, where it must
    // be 1, and the failed one, where it must not grow.
    QObject::connect(&diagnostics, &DiagnosticsCubit::reloaded, &diagnostics, [&] { ++reloads; });
    // 1000 is 0x03e8. The third byte has to be cleared as well: with the old 0x12 left in it the
    // count would be 1180648.
    board->statusBlock[0] = char(0xe8); // 1000
    board->statusBlock[1] = char(0x03);
    board->statusBlock[2] = 0;
    // 0x02 flips both bits: input 0 now reads 0 with type 1, and input 1 reads 1 with type 0. Away
    // from rest the two get different colours, green and red.
    board->statusBlock[10] = char(0x02); // input 0 left its rest state, input 1 too
    board->statusBlock[20] = 0;
    ASSERT_TRUE(diagnostics.reload());
    EXPECT_TRUE(diagnostics.state().busy);
    EXPECT_FALSE(diagnostics.reload());
    settle();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(diagnostics.state().maneuverCount, "1.000");
    EXPECT_TRUE(diagnostics.state().warningKeys.isEmpty());
    EXPECT_EQ(diagnostics.inputs()->rows().at(0).value<DiagnosticsInputRow>().color, "#FF00CC00");
    EXPECT_EQ(diagnostics.inputs()->rows().at(1).value<DiagnosticsInputRow>().color, "#FFF44336");
    // A single command, so the second reload() call, refused while busy, sent nothing.
    EXPECT_EQ(commands(), QStringList{"get_diagnostics"});

    // A failed reload keeps the rows and says nothing here.
    failNext(QStringLiteral("get_diagnostics"));
    ASSERT_TRUE(diagnostics.reload());
    settle();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(diagnostics.state().maneuverCount, "1.000");
    EXPECT_FALSE(diagnostics.state().busy);
    // The failure is found in the workflow's state, while the cubit only stops being busy and
    // keeps the last good values.
    EXPECT_EQ(bloc->state().readStatus, ScreenStatus::Failure);
}

// Layout and block can disagree in size or one of them can be missing. Each case changes one part
// of the model's settings and checks that only rows backed by both sides appear, with a number or
// a dash where a name is missing.
TEST_P(EditorTest, DiagnosticsShowWhatBothTheLayoutAndTheBlockHold)
{
    readBoard();
    // Starts from the untouched fixture model on each call, so changes of earlier cases do not add
    // up. A given key replaces the whole entry under settings, which is why the cases below pass
    // complete diagnostics objects and not just the changed part.
    auto withSettings = [&](const QJsonObject &settingsChange) {
        QJsonObject model = DataBackend::model(QStringLiteral("mdl-12.2"), QStringLiteral("12.2"), QStringLiteral("Duo"), 7);
        QJsonObject settings = model.value(QStringLiteral("settings")).toObject();
        for (auto it = settingsChange.begin(); it != settingsChange.end(); ++it)
            settings.insert(it.key(), it.value());
        model.insert(QStringLiteral("settings"), settings);
        TestEnv::run(service<ControlBoardModelService>().pullOne(ControlBoardModelApiDTO::fromJson(model)));
    };
    struct Case {
        const char *name;
        QJsonObject settings;
        bool hasLayout;
        int inputs, switches, trimmers;
        QString subModel;
        QString lastInputLabel;
        QString lastTrimmerLabel;
        bool decodedWithLayout = true;
    };
    // The variants below are copies of this diagnostics object with one entry replaced, so
    // whatever a case does not mention keeps the fixture's value.
    const QJsonObject fixture = DataBackend::model("m", "12.2").value("settings").toObject();
    QJsonObject diagnostics = fixture.value("diagnostics").toObject();
    QJsonObject moreTrimmers = diagnostics;
    QJsonObject trimmers = diagnostics.value("trimmers").toObject();
    trimmers.insert("trimmersNumber", 5);
    moreTrimmers.insert("trimmers", trimmers);
    QJsonObject unnamedInputs = diagnostics;
    unnamedInputs.insert("inputs", QJsonObject{{"accessIndex", 5}, {"translations", QJsonArray()}, {"types", QJsonArray{1, 0, 1}}});
    QJsonObject manySwitches = diagnostics;
    manySwitches.insert("dipSwitches", QJsonObject{{"accessIndex", 6}, {"dipSwitchesNumber", 20}});
    // Missing names fall back to the row's number: the fifth trimmer is labelled "5" and the third
    // input "3". Twenty switches are cut to the 16 bits of a word. In the last case the layout is
    // there, but the block was decoded without it, so there are no values to make rows from.
    const Case cases[] = {
        {"no layout", {{"diagnostics", QJsonValue::Null}}, false, 0, 0, 0, "Duo 24 Plus", "", ""},
        {"sub-model not named", {{"models", QJsonArray{"only one"}}}, true, 2, 8, 2, "-", "in.stop", "tr.time"},
        {"more trimmers than names", {{"diagnostics", moreTrimmers}}, true, 2, 8, 5, "Duo 24 Plus", "in.stop", "5"},
        {"inputs without names", {{"diagnostics", unnamedInputs}}, true, 3, 8, 2, "Duo 24 Plus", "3", "tr.time"},
        {"more switches than a word", {{"diagnostics", manySwitches}}, true, 2, 16, 2, "Duo 24 Plus", "in.stop", "tr.time"},
        {"block decoded without the layout", {}, true, 0, 0, 0, "Duo 24 Plus", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        withSettings(c.settings);
        // As discovery decodes it, with the model's layout.
        auto model = TestEnv::run(service<ControlBoardModelService>().findOneByBoardId("12.2"));
        const std::optional<ControlBoardDiagnostics> used = c.decodedWithLayout ? model.settings().diagnostics() : std::nullopt;
        // Built here and not with readBoard(), which would decode the block with the model's
        // layout every time; the last case needs it decoded without one.
        bloc = std::make_unique<BoardConfigurationOrchestratorBloc>(ControlBoardInfo::fromHex(hexOf(board->statusBlock), used),
                                                                    QStringLiteral("12.2"), link(), deviceId());
        bloc->requestConfiguration();
        settle();
        DiagnosticsCubit view(bloc.get());
        EXPECT_EQ(view.state().hasLayout, c.hasLayout);
        EXPECT_EQ(view.inputs()->count(), c.inputs);
        EXPECT_EQ(view.dipSwitches()->count(), c.switches);
        EXPECT_EQ(view.trimmers()->count(), c.trimmers);
        EXPECT_EQ(view.state().subModel, c.subModel);
        // last() must not be called on an empty list, so the labels are checked only where rows
        // are expected.
        if (c.inputs > 0) {
            EXPECT_EQ(view.inputs()->rows().last().value<DiagnosticsInputRow>().labelKey, c.lastInputLabel);
        }
        if (c.trimmers > 0) {
            EXPECT_EQ(view.trimmers()->rows().last().value<DiagnosticsTrimmerRow>().labelKey, c.lastTrimmerLabel);
        }
        // The same in every case: warnings come from the block alone and do not need the model's
        // layout.
        EXPECT_EQ(view.state().warningKeys, QStringList{"diagnostics.warnings.0"});
    }
}

// Covers the list pages in front of the editors: the text of each row, the arguments it hands to
// its edit page, and the navigation signal that a tap sends.
TEST_P(EditorTest, ListsShowTheWorkingCopyAndOpenTheirEditors)
{
    readBoard();
    ParamsListModel params;
    const auto checkedParams = checkModel(&params);
    params.setBloc(bloc.get());
    QList<ControlBoardParameter> page = layout().parameters()[0];
    // This parameter belongs to the second engine but is read here from the main image, where it
    // finds 0. With its empty unit the text is "0 " including the space that separates number and
    // unit.
    page << layout().parameters()[1][0]; // empty unit
    // Word 40 lies outside the 64-byte image, so the row has no value: it shows "N/A" and does not
    // count as out of range.
    page << ControlBoardParameter(ParamsText("", "far"), ControlBoardParameterData(DataType::word, "s", 0, 9), 40);
    params.setParamList(EditorRoutes::paramsList(page, bloc.get()).value("params").toList());
    auto subtitles = [&] {
        QStringList out;
        for (const QVariant &row : params.rows())
            out << row.value<ParamRow>().valueText;
        return out;
    };
    auto outOfRange = [&] {
        QList<bool> out;
        for (const QVariant &row : params.rows())
            out << row.value<ParamRow>().outOfRange;
        return out;
    };
    EXPECT_EQ(subtitles(), (QStringList{"50 %", "300 s", "0 ", "N/A"}));
    EXPECT_EQ(outOfRange(), (QList<bool>{false, false, false, false}));
    // The codec is changed directly, without an editor, so the rows follow only after refresh().
    // 99 is inside the range of 10 to 100 and must not be marked, unlike the 601 in the next row.
    codec().writeParameter(4, DataType::byte, 99);
    codec().writeParameter(9, DataType::word, 601);
    params.refresh();
    EXPECT_EQ(subtitles().mid(0, 2), (QStringList{"99 %", "601 s"}));
    EXPECT_EQ(outOfRange(), (QList<bool>{false, true, false, false})) << "601 lies above 0-600";
    EXPECT_EQ(params.rows().at(1).value<ParamRow>().maximum, 600);
    // The second engine's page reads the second image, and its rows open
    // edit pages of that image.
    ParamsListModel secondPage;
    secondPage.setBloc(bloc.get());
    secondPage.setSecondEngine(true);
    secondPage.setParamList(EditorRoutes::paramsList(page, bloc.get(), ParameterImage::secondEngine).value("params").toList());
    EXPECT_EQ(secondPage.rows().at(0).value<ParamRow>().valueText, "0 %") << "byte 4 of the second image";
    EXPECT_EQ(secondPage.editRouteArgs(0).value("secondEngine"), true);
    EXPECT_EQ(params.editRouteArgs(0).value("secondEngine"), false);
    // Removes the second image from the working copy for the rest of this test; what follows uses
    // the main image only.
    codec().clearParametersM2();
    secondPage.refresh();
    EXPECT_EQ(secondPage.rows().at(0).value<ParamRow>().valueText, "N/A") << "no second image";

    const QVariantMap edit = params.editRouteArgs(1);
    EXPECT_EQ(edit.value("bloc").value<QObject *>(), bloc.get());
    // An assertion, because the result is dereferenced in the next line. Row 1 is the pause
    // parameter, hence access index 9.
    ASSERT_TRUE(EditorRoutes::entityOf<ControlBoardParameter>(edit.value("param")));
    EXPECT_EQ(EditorRoutes::entityOf<ControlBoardParameter>(edit.value("param"))->accessIndex(), 9);
    // The list has four rows, so 4 is the first index past its end. The empty map is what a tap on
    // such a row has to go by.
    EXPECT_TRUE(params.editRouteArgs(4).isEmpty());
    // A tap names the row's edit page; the page only opens it (and refreshes after).
    BoardListMachine paramsPage;
    paramsPage.setRows(&params);
    // The spy has to exist before the first open(), or the check that the bad rows send nothing
    // would prove nothing.
    QSignalSpy paramOpened(&paramsPage, &StateMachineBase::navigateForResult);
    paramsPage.open(4);
    paramsPage.open(-1);
    EXPECT_EQ(paramOpened.count(), 0) << "a row that does not exist opens nothing";
    paramsPage.open(1);
    ASSERT_EQ(paramOpened.count(), 1);
    EXPECT_EQ(paramOpened.at(0).at(0).toString(), QStringLiteral("ControlBoardsConfigurationParamsEditRoute"));
    const QVariantMap opened = paramOpened.at(0).at(1).toMap();
    // Only the keys are compared as a whole. The bloc and the parameter are then taken out and
    // checked one by one, the parameter by its access index.
    EXPECT_EQ(opened.keys(), edit.keys());
    EXPECT_EQ(opened.value("bloc").value<QObject *>(), bloc.get());
    ASSERT_TRUE(EditorRoutes::entityOf<ControlBoardParameter>(opened.value("param")));
    EXPECT_EQ(EditorRoutes::entityOf<ControlBoardParameter>(opened.value("param"))->accessIndex(), 9);
    // A route argument may carry the entity itself rather than a shared pointer to it.
    const auto plain = EditorRoutes::entityOf<ControlBoardParameter>(QVariant::fromValue(page.at(1)));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->accessIndex(), 9);
    // The type has to match: a parameter asked for as an output gives nothing back, so a wrong
    // route argument is noticed and not misread.
    EXPECT_FALSE(EditorRoutes::entityOf<ControlBoardOutput>(QVariant::fromValue(page.at(1))));

    const ControlBoardOutput &output = layout().outputs()[0];
    struct Case {
        std::optional<QList<int>> nibbles;
        OutputRow row;
    };
    // A listed value shows its name, so 3 becomes "out.on". 9 is not in the layout and gets the
    // key for unlisted values with the number as its argument. Without a readable word there is no
    // key at all, only "N/A".
    const Case cases[] = {
        {QList<int>{3, 0, 0, 0}, {"0", "out.light.short", "out.on", {}, ""}},
        {QList<int>{9, 0, 0, 0}, {"0", "out.light.short", OutputsListModel::kUnlistedKey, {{"value", "9"}}, ""}},
        {std::nullopt, {"0", "out.light.short", "", {}, "N/A"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OutputsListModel::rowsOf(output, c.nibbles), QList<OutputRow>{c.row});
    OutputsListModel outputs;
    const auto checkedOutputs = checkModel(&outputs);
    outputs.setBloc(bloc.get());
    outputs.setOutput(EditorRoutes::entity(output));
    const QVariantMap outputEdit = outputs.editRouteArgs(0);
    EXPECT_EQ(outputEdit.value("outputFunctionIndex").toInt(), 0);
    EXPECT_TRUE(EditorRoutes::entityOf<ControlBoardOutput>(outputEdit.value("output")));
    EXPECT_TRUE(outputs.editRouteArgs(1).isEmpty());
    BoardListMachine outputsPage;
    outputsPage.setRows(&outputs);
    QSignalSpy outputOpened(&outputsPage, &StateMachineBase::navigateForResult);
    // Row 1 does not exist and must stay silent, so the single signal counted below belongs to row
    // 0.
    outputsPage.open(1);
    outputsPage.open(0);
    ASSERT_EQ(outputOpened.count(), 1) << "the output has one function";
    EXPECT_EQ(outputOpened.at(0).at(0).toString(), QStringLiteral("ControlBoardsConfigurationOutputsEditRoute"));
    const QVariantMap outputOpenedArgs = outputOpened.at(0).at(1).toMap();
    EXPECT_EQ(outputOpenedArgs.keys(), outputEdit.keys());
    EXPECT_EQ(outputOpenedArgs.value("outputFunctionIndex").toInt(), 0);
    EXPECT_TRUE(EditorRoutes::entityOf<ControlBoardOutput>(outputOpenedArgs.value("output")));
}

// Runs every test of the fixture twice, once over Bluetooth and once through the relay.
// Expectations must therefore hold on both links, and linkParamName puts the link into the test's
// name.
INSTANTIATE_TEST_SUITE_P(BothLinks, EditorTest, ::testing::Values(ConnectionType::bluetooth, ConnectionType::internet),
                         linkParamName);

} // namespace
