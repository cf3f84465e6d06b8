// TApplication: the loop (ProcessMessages, HandleMessage, Run, Terminate), CreateForm and the main form,
// exceptions reaching the loop, idle processing with calls from other threads, and the hint settings.
#include <gtest/gtest.h>
#include <thread>

#include "platform/framework/Application.h"
#include "platform/framework/DataModule.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/StdLists.h"
#include "platform/framework/Thread.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/UString.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wininput.h"
#include "tests/platform/framework/controls_testing.h"

// A data module class registered with the class system, so that CreateForm can build it from its
// class (see StaticClass at 115) and the test can show that a data module is never picked as the
// main form.
class TAppTestModule : public TDataModule {
    DECLARE_CLASS(TAppTestModule, TDataModule)

public:
    explicit TAppTestModule(TComponent* owner) : TDataModule(owner, 0) {}
};

// Pairs with DECLARE_CLASS above; without it TAppTestModule::StaticClass() would have no
// definition for CreateForm to use.
DEFINE_CLASS(TAppTestModule)

namespace {

// A window whose procedure runs what the test gives it for each posted WM_USER.
class Poster {
public:
    // Creates a message-only window (parent HWND_MESSAGE) whose procedure is Proc, so posted
    // WM_USER messages go through the thread's queue and the application loop, with nothing shown.
    // A second Poster (as in NoHintOverAModalWindow) finds the class already registered;
    // RegisterClassW then fails, but CreateWindowExW uses the existing class.
    Poster() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = u"AppTestPoster";
        RegisterClassW(&windowClass);
        FWindow =
            CreateWindowExW(0, u"AppTestPoster", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // Proc finds its Poster through GWLP_USERDATA. Messages sent during CreateWindowExW,
        // before this line, see a null pointer and fall through to DefWindowProcW.
        SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Poster() { DestroyWindow(FWindow); }
    HWND Window() const { return FWindow; }

    // The action stays in FActions and its index travels as wParam, so an action may post further
    // actions. Actions are never removed, so every index stays valid while the Poster lives.
    void Post(std::function<void()> action) {
        FActions.push_back(std::move(action));
        // The index of the action just pushed. For example, the third Post of a test sends wParam
        // 2.
        PostMessageW(FWindow, WM_USER, FActions.size() - 1, 0);
    }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Poster*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_USER && self) {
            // at() checks the index. An exception thrown by the action leaves the window procedure
            // and reaches the application's loop, which the exception tests below rely on.
            self->FActions.at(wParam)();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND FWindow;
    std::vector<std::function<void()>> FActions;
};

// A fresh application stands in for the program's for each test, so that Terminated and the main form
// start afresh.
class ApplicationFixture : public testing::Test {
protected:
    // Members are built in declaration order, so FProgramApplication reads the global Application
    // before the body replaces it with FApp. The title "Console" is what the exception tests
    // expect as the dialog caption.
    ApplicationFixture() : FApp(nullptr), FProgramApplication(Application) {
        FApp.SetTitle(u"Console");
        Application = &FApp;
    }
    // Restores the global in the destructor body, before FApp itself is destroyed, so Application
    // never points at a dead object. FPoster, declared last, is destroyed first.
    ~ApplicationFixture() override { Application = FProgramApplication; }
    TApplication FApp;
    TApplication* FProgramApplication;
    Poster FPoster;
};

// ProcessMessages keeps draining until the queue is empty. Action 2 posts action 3 while the call
// is running, and action 3 is still served before the call returns, giving 1, 2, 3.
TEST_F(ApplicationFixture, ProcessMessagesServesWhatWaitsAndTerminateEndsAtTheQuit) {
    std::vector<int> served;
    FPoster.Post([&] { served.push_back(1); });
    FPoster.Post([&] {
        served.push_back(2);
        FPoster.Post([&] { served.push_back(3); }); // posted meanwhile: served in the same call
    });
    FApp.ProcessMessages();
    EXPECT_EQ(served, (std::vector<int>{1, 2, 3}));
    FApp.ProcessMessages(); // nothing waiting: returns at once

    // Terminate only queues the quit. Terminated turns true when HandleMessage takes the quit from
    // the queue.
    FApp.Terminate();
    EXPECT_FALSE(FApp.Terminated()) << "only once the loop reads the quit";
    FApp.HandleMessage();
    EXPECT_TRUE(FApp.Terminated());
}

// The handler sets handled only for the first poster message, so that one is swallowed and never
// dispatched. The second is seen and then dispatched, giving seen 2 and served 1.
TEST_F(ApplicationFixture, OnMessageCanTakeAMessageBeforeItIsDispatched) {
    int served = 0;
    FPoster.Post([&] { ++served; });
    FPoster.Post([&] { ++served; });
    int seen = 0;
    // Only the poster's messages: a thread of an earlier test may still post its wake-up (also
    // WM_USER) to the main thread's hidden window.
    FApp.OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.message == WM_USER && msg.hwnd == FPoster.Window())
            handled = ++seen == 1;
    };
    FApp.ProcessMessages();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(served, 1);
}

// The three are created in the order module, main, second, and FApp owns them in that order. The
// first TForm becomes MainForm because the module that came before it is skipped.
TEST_F(ApplicationFixture, CreateFormMakesTheFirstFormTheMainFormAndRunShowsIt) {
    TAppTestModule* module = nullptr;
    TForm* main = nullptr;
    TForm* second = nullptr;
    FApp.CreateForm(TAppTestModule::StaticClass(), module);
    FApp.CreateForm(TForm::StaticClass(), main);
    FApp.CreateForm(TForm::StaticClass(), second);
    ASSERT_TRUE(module && main && second);
    EXPECT_EQ(FApp.MainForm(), main) << "a data module never becomes the main form";
    ASSERT_EQ(FApp.ComponentCount(), 3);
    EXPECT_EQ(FApp.Components(0), module);
    EXPECT_EQ(FApp.Components(2), second);

    bool visibleWhileRunning = false;
    int idles = 0;
    // Setting done to false makes the loop call OnIdle again instead of blocking for a message.
    // Terminate on the second round makes Run stop once it reads the quit, so idles ends at
    // exactly 2.
    FApp.OnIdle = [&](TObject* sender, bool& done) {
        EXPECT_EQ(sender, &FApp);
        visibleWhileRunning = main->Visible();
        if (++idles == 2)
            FApp.Terminate();
        done = false; // asks for another idle round instead of waiting
    };
    // This runs from inside Run's dispatch, which is where Running must be true.
    FPoster.Post([&] { EXPECT_TRUE(FApp.Running()); });
    FApp.Run();
    EXPECT_TRUE(FApp.Terminated());
    EXPECT_FALSE(FApp.Running());
    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_FALSE(second->Visible()) << "only the main form shows";
    EXPECT_EQ(idles, 2);

    // Freeing the main form clears MainForm, so later code never reaches a freed form through it.
    main->Free();
    EXPECT_EQ(FApp.MainForm(), nullptr) << "a freed main form is forgotten";
}

// Closing the main form, here from a posted action inside Run, ends Run and leaves Terminated set.
TEST_F(ApplicationFixture, ClosingTheMainFormEndsRun) {
    TForm* main = nullptr;
    FApp.CreateForm(TForm::StaticClass(), main);
    FPoster.Post([&] { main->Close(); });
    FApp.Run();
    EXPECT_TRUE(FApp.Terminated());
}

// With no main form, Run returns before its loop starts, so OnIdle is never called.
TEST_F(ApplicationFixture, RunWithoutAMainFormReturnsAtOnce) {
    int idles = 0;
    FApp.OnIdle = [&](TObject*, bool&) { ++idles; };
    FApp.Run();
    EXPECT_EQ(idles, 0);
}

// The recording service captures the dialog instead of showing it. The throwing action is caught
// where the loop dispatches, and a dialog is shown with the Title as caption, a full stop added,
// an error icon and only an OK button. The loop then goes on to the next posted action.
TEST_F(ApplicationFixture, AnExceptionReachingTheLoopIsShownAndTheLoopGoesOn) {
    win32::RecordingDialogService dialogs;
    int after = 0;
    FPoster.Post([] { throw EConvertError(u"'abc' is not a valid integer value"); });
    FPoster.Post([&] { ++after; });
    FApp.ProcessMessages();
    EXPECT_EQ(after, 1) << "the next message is still served";
    ASSERT_EQ(dialogs.Records().size(), 1u);
    const win32::MessageRequest& shown = dialogs.Records()[0].message;
    EXPECT_EQ(shown.caption, u"Console");
    EXPECT_EQ(shown.text, u"'abc' is not a valid integer value.");
    EXPECT_EQ(shown.icon, win32::DialogIcon::Error);
    EXPECT_EQ(shown.buttons, std::vector<win32::DialogButton>{win32::DialogButton::Ok});
}

// Each message is shown with a full stop added unless its last character sorts at or before '.'.
// '!' and ')' sort before it, so nothing is added; 's' and '?' sort after it, so one is added. An
// empty message stays empty.
TEST_F(ApplicationFixture, ShowExceptionEndsTheTextWithAFullStopUnlessItEndsInPunctuation) {
    struct Case {
        const Char* message;
        const Char* shown;
    } cases[] = {
        {u"Port busy", u"Port busy."},
        {u"Port busy.", u"Port busy."},
        {u"Done!", u"Done!"},
        {u"Sure?", u"Sure?."}, // '?' sorts after the full stop, so the framework adds one
        {u"(12)", u"(12)"},
        {u"", u""},
    };
    win32::RecordingDialogService dialogs;
    for (const Case& c : cases) {
        FApp.ShowException(Exception(c.message));
        EXPECT_EQ(dialogs.Records().back().message.text, c.shown) << StringToUtf8(c.message);
    }
}

// HandleException is called inside a catch, with the current exception still active. EAbort is
// dropped without a dialog. A std::exception is shown using its what() text. Once OnException is
// set, it gets every exception instead of a dialog; a thrown int arrives as a plain Exception with
// a fixed message, so the dialog count stays at 1.
TEST_F(ApplicationFixture, HandleExceptionDropsAbortAndPrefersOnException) {
    win32::RecordingDialogService dialogs;
    // Throws a copy of e, so that HandleException runs while an exception is being handled.
    auto raise = [&](auto&& e) {
        try {
            throw e;
        } catch (...) {
            FApp.HandleException(&FApp);
        }
    };
    raise(EAbort(u"quiet"));
    EXPECT_TRUE(dialogs.Records().empty());
    raise(std::runtime_error("from the library"));
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].message.text, u"from the library.");

    std::vector<String> handled;
    FApp.OnException = [&](TObject* sender, Exception& e) {
        EXPECT_EQ(sender, &FApp);
        handled.push_back(e.ClassName() + u": " + e.Message());
    };
    raise(EConvertError(u"bad"));
    raise(42);
    EXPECT_EQ(handled,
              (std::vector<String>{u"EConvertError: bad", u"Exception: Exception of an unknown type"}));
    EXPECT_EQ(dialogs.Records().size(), 1u);
}

// Joining first makes sure the call is queued before HandleMessage runs. HandleMessage then wakes
// for it and runs it on this thread.
TEST_F(ApplicationFixture, CallsOfOtherThreadsRunInTheLoop) {
    std::vector<std::string> calls;
    std::thread other([&] { TThread::Queue(nullptr, [&] { calls.push_back("queued"); }); });
    other.join();
    FApp.HandleMessage();
    EXPECT_EQ(calls, std::vector<std::string>{"queued"});
}

// The GUI thread, inside a message handler of its loop, waits for a thread that needs it (Synchronize).
class SynchronizingThread : public TThread {
public:
    // The test only creates the thread and waits for it, so it must start running without a
    // separate start call.
    SynchronizingThread() : TThread(false) {}
    int served = 0;

protected:
    // Each Synchronize blocks this worker until the GUI thread has run the lambda, so served is
    // changed only on the GUI thread.
    void Execute() override {
        for (int i = 0; i < 3; ++i)
            Synchronize([this] { ++served; });
    }
};

// The posted action blocks in WaitFor inside Run's dispatch. WaitFor must serve the thread's three
// Synchronize calls while it waits, or each thread would wait for the other forever. A main form
// is created so that Run enters its loop instead of returning at once.
TEST_F(ApplicationFixture, SynchronizeWhileTheLoopWaitsForTheThreadDoesNotDeadlock) {
    TForm* main = nullptr;
    FApp.CreateForm(TForm::StaticClass(), main);
    int served = -1;
    FPoster.Post([&] {
        auto* thread = CreateInstance<SynchronizingThread>();
        thread->WaitFor();
        served = thread->served;
        thread->Free();
        FApp.Terminate();
    });
    FApp.Run();
    EXPECT_EQ(served, 3);
}

// A queued call that throws is handled like a throwing message: it is shown with the application's
// title as caption.
TEST_F(ApplicationFixture, AnExceptionOfACallFromAnotherThreadIsShown) {
    win32::RecordingDialogService dialogs;
    std::thread other([] { TThread::Queue(nullptr, [] { throw EConvertError(u"from the thread"); }); });
    other.join();
    FApp.ProcessMessages();
    EXPECT_EQ(dialogs.Records().at(0).message.caption, u"Console");
    ASSERT_EQ(dialogs.Records().size(), 1u);
    EXPECT_EQ(dialogs.Records()[0].message.text, u"from the thread.");
}

// Default hint timings in milliseconds: 500 before the first hint, 50 when another hint is already
// up, and 2500 before a shown hint hides.
TEST_F(ApplicationFixture, HintSettingsAndTheStatusBarHint) {
    EXPECT_TRUE(FApp.ShowHint());
    EXPECT_EQ(FApp.HintColor(), clInfoBk);
    EXPECT_EQ(FApp.HintPause(), 500);
    EXPECT_EQ(FApp.HintShortPause(), 50);
    EXPECT_EQ(FApp.HintHidePause(), 2500);
    EXPECT_EQ(FApp.HintWindowClass(), THintWindow::StaticClass());
    EXPECT_FALSE(FApp.IsLibrary());

    int changes = 0;
    FApp.OnHint = [&](TObject* sender) {
        EXPECT_EQ(sender, &FApp);
        ++changes;
    };
    // Setting the same hint twice fires OnHint once; clearing it fires again, giving 2.
    FApp.SetHint(u"Opens the port");
    FApp.SetHint(u"Opens the port");
    FApp.SetHint(u"");
    EXPECT_EQ(changes, 2) << "only a change fires OnHint";
    EXPECT_EQ(FApp.Hint(), u"");
}

// A fresh TApplication takes its title from the running program's name, here the test executable.
TEST(Application, TitleDefaultsToTheProgramName) {
    TApplication app(nullptr);
    EXPECT_EQ(app.Title(), u"framework_tests");
}

} // namespace

// ---- Hints ----
// A form with a panel and a graphic control that show hints, over the application's own loop.

namespace {

class ApplicationHints : public ControlsTest {
protected:
    // Clears OnMessage so that key and mouse messages go through the loop's own hint handling. The
    // panel's hint holds two parts split by '|': the part before it appears in the hint window
    // (365), and the part after it becomes Application->Hint (442). The shape has no window of its
    // own.
    void SetUp() override {
        ControlsTest::SetUp();
        Application->OnMessage = nullptr; // the loop routes keys itself
        FForm = new TForm(nullptr, 0);
        FForm->SetBounds(100, 100, 300, 200);
        FPanel = new TCtlPanel(FForm);
        FPanel->SetParent(FForm);
        FPanel->SetBounds(10, 10, 100, 50);
        FPanel->SetHint(u"Port|Opens the port");
        FPanel->SetShowHint(true);
        FShape = new TCtlShape(FForm);
        FShape->SetParent(FForm);
        FShape->SetBounds(150, 10, 50, 50);
        FShape->SetHint(u"Shape");
        FShape->SetShowHint(true);
        FForm->Show();
        Pump();
    }
    // Puts the global application's hint state back: no hint up, no handlers, and ShowHint on.
    // Without this, one test's hint or handler could leak into the next test.
    void TearDown() override {
        Application->CancelHint();
        Application->OnShowHint = nullptr;
        Application->OnHint = nullptr;
        Application->SetShowHint(true);
        ControlsTest::TearDown();
    }

    // A point of control on the screen, through the window of the control or of its parent.
    static TPoint OnScreen(TControl* control, int x, int y) {
        auto* winControl = dynamic_cast<TWinControl*>(control);
        POINT pos = winControl ? POINT{x, y} : POINT{control->Left() + x, control->Top() + y};
        ClientToScreen(winControl ? winControl->Handle() : control->Parent()->Handle(), &pos);
        return TPoint(pos.x, pos.y);
    }
    // Moves the mouse to a point of control and serves what it caused.
    void MoveTo(TControl* control, int x, int y) {
        TPoint pos = OnScreen(control, x, y);
        win32::input::MouseMove(pos.X, pos.Y);
        Pump();
    }
    // Moves the test clock forward instead of sleeping, then pumps so that hint timers that are
    // now due fire. This is why a 499/500 millisecond boundary can be checked exactly.
    void Wait(UInt64 milliseconds) {
        Clock::Advance(milliseconds);
        Pump();
    }
    // The text of the hint window that is up, or "(none)".
    static String ShownHint() {
        // A hint window that exists but is hidden counts as no hint. The text is cut to 63
        // characters.
        HWND hint = FindWindowW(u"THintWindow", nullptr);
        if (!hint || !IsWindowVisible(hint))
            return u"(none)";
        Char text[64] = {};
        GetWindowTextW(hint, text, 64);
        return text;
    }

    TForm* FForm = nullptr;
    TCtlPanel* FPanel = nullptr;
    TCtlShape* FShape = nullptr;
};

// 499 ms after the move no hint is up; at 500 (HintPause) the short part shows. The window's left
// edge is at the cursor's x and its top is below the cursor. The hide pause counts 2500 ms, and a
// move inside the same control does not restart it.
TEST_F(ApplicationHints, AppearAfterThePauseBelowTheCursorAndHideAfterTheHidePause) {
    MoveTo(FPanel, 20, 20);
    Wait(499);
    EXPECT_EQ(ShownHint(), u"(none)");
    Wait(1);
    EXPECT_EQ(ShownHint(), u"Port") << "the short part of the hint";
    RECT rect{};
    GetWindowRect(FindWindowW(u"THintWindow", nullptr), &rect);
    TPoint cursor = OnScreen(FPanel, 20, 20);
    EXPECT_EQ(rect.left, cursor.X);
    EXPECT_GT(rect.top, cursor.Y);

    MoveTo(FPanel, 25, 22); // moving inside the control keeps it
    Wait(2499);
    EXPECT_EQ(ShownHint(), u"Port");
    Wait(1);
    // At 2500 ms the hint hides. After that, moving inside the same control brings no new hint.
    EXPECT_EQ(ShownHint(), u"(none)") << "after the hide pause";
    MoveTo(FPanel, 30, 25);
    Wait(1000);
    EXPECT_EQ(ShownHint(), u"(none)") << "not again until the mouse leaves the control";
}

// With a hint already up, moving to another hint control takes the current hint down at once. The
// new hint then comes after HintShortPause (50 ms) instead of the full 500.
TEST_F(ApplicationHints, AnotherControlWhileAHintIsUpShowsAfterTheShortPause) {
    MoveTo(FPanel, 20, 20);
    Wait(500);
    ASSERT_EQ(ShownHint(), u"Port");
    MoveTo(FShape, 10, 10);
    EXPECT_EQ(ShownHint(), u"(none)");
    Wait(49);
    EXPECT_EQ(ShownHint(), u"(none)");
    Wait(1);
    EXPECT_EQ(ShownHint(), u"Shape");

    // Without a hint control under the mouse the hint is cancelled.
    MoveTo(FForm, 250, 150);
    EXPECT_EQ(ShownHint(), u"(none)");
    Wait(1000);
    EXPECT_EQ(ShownHint(), u"(none)");
}

TEST_F(ApplicationHints, AKeyOrAClickTakesTheHintAway) {
    MoveTo(FPanel, 20, 20);
    Wait(500);
    ASSERT_EQ(ShownHint(), u"Port");
    // Press comes from ControlsTest; any key while a hint is up hides it.
    Press(VK_SHIFT);
    EXPECT_EQ(ShownHint(), u"(none)");
}

TEST_F(ApplicationHints, OnShowHintAndShowHintDecide) {
    // CursorPos is in the hint control's client coordinates (the point 20, 20 the mouse was moved
    // to), and HideTimeout is the application's hide pause. Changing hintStr replaces the text
    // that is shown.
    Application->OnShowHint = [this](String& hintStr, bool& canShow, THintInfo& info) {
        EXPECT_EQ(info.HintControl, FPanel);
        EXPECT_EQ(info.HideTimeout, 2500);
        EXPECT_EQ(info.CursorPos, TPoint(20, 20));
        hintStr = u"Changed";
    };
    MoveTo(FPanel, 20, 20);
    Wait(500);
    EXPECT_EQ(ShownHint(), u"Changed");
    Application->CancelHint();

    // canShow set to false stops the hint. In the next step, ShowHint false on the application
    // stops every hint, even with the controls' own ShowHint on.
    Application->OnShowHint = [](String&, bool& canShow, THintInfo&) { canShow = false; };
    MoveTo(FShape, 10, 10);
    Wait(500);
    EXPECT_EQ(ShownHint(), u"(none)");

    Application->OnShowHint = nullptr;
    Application->SetShowHint(false);
    MoveTo(FPanel, 20, 20);
    Wait(1000);
    EXPECT_EQ(ShownHint(), u"(none)");
}

// With done set to false, each HandleMessage runs an idle round and returns instead of blocking.
// The status hint is updated during that idle round, taking the long part after '|', the whole
// hint when there is no '|', and an empty string over the bare form.
TEST_F(ApplicationHints, TheStatusBarHintFollowsTheMouseWhileIdle) {
    std::vector<String> hints;
    Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
    Application->OnIdle = [](TObject*, bool& done) { done = false; };
    MoveTo(FPanel, 20, 20);
    Application->HandleMessage();
    MoveTo(FShape, 5, 5);
    Application->HandleMessage();
    MoveTo(FForm, 250, 150);
    Application->HandleMessage();
    EXPECT_EQ(hints, (std::vector<String>{u"Opens the port", u"Shape", u""}));
}

// A disabled control, windowed or not, still gives its hint: a disabled field may tell what it shows.
TEST_F(ApplicationHints, DisabledControlsShowTheirHints) {
    // A disabled control still gives its window hint and its status hint.
    FPanel->SetEnabled(false);
    FShape->SetEnabled(false);
    std::vector<String> hints;
    Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
    Application->OnIdle = [](TObject*, bool& done) { done = false; };
    MoveTo(FPanel, 20, 20);
    Application->HandleMessage();
    Wait(500);
    EXPECT_EQ(ShownHint(), u"Port");
    MoveTo(FShape, 5, 5);
    Application->HandleMessage();
    Wait(500);
    EXPECT_EQ(ShownHint(), u"Shape");
    EXPECT_EQ(hints, (std::vector<String>{u"Opens the port", u"Shape"}));
}

// The panel is freed before its pause runs out; the pending hint must not appear when the time
// passes.
TEST_F(ApplicationHints, AControlFreedWhileItsHintIsPendingIsForgotten) {
    MoveTo(FPanel, 20, 20);
    FPanel->Free();
    Wait(500);
    EXPECT_EQ(ShownHint(), u"(none)");
}

// A modal window (a message box of the framework, shown as a real window) takes the hint away, and no
// hint comes over it while it is up, though the mouse goes on over a control with a hint; afterwards
// hints come again.
TEST_F(ApplicationHints, NoHintOverAModalWindow) {
    // Runs a real modal message box. The posted action runs inside its modal loop: it checks that
    // no hint is up, moves over the shape, and waits past the pause. It then posts Return to the
    // active window, which closes the box so ShowMessage returns.
    MoveTo(FPanel, 20, 20);
    Wait(500);
    ASSERT_EQ(ShownHint(), u"Port");
    // SetDialogService returns the service it replaces, so the recording or other earlier service
    // can be put back at 488.
    win32::DialogService* previous = win32::SetDialogService(&win32::WindowDialogService());
    Poster poster;
    String meanwhile;
    poster.Post([&] {
        meanwhile = ShownHint();
        MoveTo(FShape, 10, 10);
        Wait(1000);
        meanwhile += u", " + ShownHint();
        PostMessageW(GetActiveWindow(), WM_KEYDOWN, VK_RETURN, 0);
    });
    ShowMessage(u"Comport is NOT connected ! Atach cable !");
    win32::SetDialogService(previous);
    EXPECT_EQ(meanwhile, u"(none), (none)");
    MoveTo(FPanel, 30, 30);
    Wait(500);
    EXPECT_EQ(ShownHint(), u"Port");
}

// An open drop-down list holds the mouse: opening it takes the hint away, and moving over the field
// under it brings none until the list is closed.
TEST_F(ApplicationHints, NoHintOverAnOpenDropDownList) {
    // The combo box is owned by the form, so the fixture's cleanup of the form covers it. Its hint
    // shows the part before '|' in the hint window.
    auto* combo = new TComboBox(FForm);
    combo->SetParent(FForm);
    combo->SetBounds(10, 80, 120, 24);
    combo->SetHint(u"Log|Pick a log");
    combo->SetShowHint(true);
    for (const Char* item : {u"Log 1", u"Log 2", u"Log 3"})
        combo->Items()->Add(item);
    Pump();
    MoveTo(combo, 20, 5);
    Wait(500);
    ASSERT_EQ(ShownHint(), u"Log");
    // Opening the list hides the hint at once. While the list is open, no hint comes even after
    // 1000 ms over the field.
    combo->SetDroppedDown(true);
    Pump();
    EXPECT_EQ(ShownHint(), u"(none)") << "opening the list";
    MoveTo(combo, 25, 6);
    Wait(1000);
    EXPECT_EQ(ShownHint(), u"(none)") << "over the field while the list is open";
    combo->SetDroppedDown(false);
    Pump();
    MoveTo(combo, 30, 5);
    Wait(500);
    EXPECT_EQ(ShownHint(), u"Log") << "after the list closed";
}

} // namespace
