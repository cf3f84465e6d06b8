// The file dialog on a real display, typed into as a user types: a path in its name box is taken, and
// the dialog keeps its keys after a message box over it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/backend/commondialogs.h"
#include "platform/backend/file.h"
#include "platform/rtl/UString.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/winuser.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/KeyboardTesting.h"

namespace {

class FileDialogTyping : public testing::Test {
protected:
    void SetUp() override { SKIP_UNLESS_X_SERVER_DRIVES(FKeyboard); }

    // Runs the dialog: once it is up, types text into its name box and presses Enter; a dialog still up
    // two seconds later is cancelled.
    bool TypeAndAccept(backend::FileDialogOptions& options, const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        bool typed = false;
        backend::DialogLoop loop{[&] {
                                     display_testing::Settle(10);
                                     const auto now = std::chrono::steady_clock::now();
                                     if (!typed && now - start > std::chrono::milliseconds(300)) {
                                         typed = true;
                                         FKeyboard.Type(text);
                                         display_testing::Settle(200);
                                         FKeyboard.Return();
                                     }
                                     if (now - start > std::chrono::seconds(3)) {
                                         backend::FinishOpenDialog(false);
                                         return false;
                                     }
                                     return true;
                                 },
                                 {}};
        return backend::RunFileDialog(options, loop);
    }

    display_testing::Keyboard FKeyboard;
};

// A full path, or one relative to the folder shown, typed and entered in a dialog over its owner window is
// taken, in the folder it names as in another, and after an earlier choice.
TEST_F(FileDialogTyping, APathTypedIntoTheNameBoxIsTaken) {
    const std::string folder = backend::MakeTemporaryDirectory("zelmor-typed-");
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/log.log") << "x";
    std::ofstream(folder + "/sub/inner.log") << "x";
    std::ofstream(folder + "/other.log") << "x";
    struct Case {
        const char* name;
        std::string shown;
        std::string typed;
        std::string expected;
        std::string preset = {}; // the name the dialog starts with
    };
    const Case cases[] = {
        {"full path in the folder shown", folder, folder + "/log.log", folder + "/log.log"},
        {"full path elsewhere", folder + "/sub", folder + "/log.log", folder + "/log.log"},
        {"relative path below", folder, "sub/inner.log", folder + "/sub/inner.log"},
        {"full path after an earlier choice", folder, folder + "/other.log", folder + "/other.log",
         folder + "/log.log"},
    };
    HWND owner = CreateWindowExW(0, u"Static", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    display_testing::Settle(300);
    for (const Case& c : cases)
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", save" : ", open"));
            backend::FileDialogOptions options;
            options.save = save;
            options.owner = reinterpret_cast<std::uintptr_t>(owner);
            options.fileMustExist = !save;
            options.initialDir = Utf8ToString(c.shown);
            options.fileName = Utf8ToString(c.preset);
            options.filters = {{u"Log files", u"*.log"}};
            ASSERT_TRUE(TypeAndAccept(options, c.typed));
            EXPECT_EQ(options.files, std::vector<String>{Utf8ToString(c.expected)});
        }
    DestroyWindow(owner);
    std::filesystem::remove_all(folder);
}

// While the Save As dialog is up, the program's loop runs on, and its timers may show a message box over
// the dialog. Once the box is answered, the dialog has the keys again: Escape cancels it.
TEST_F(FileDialogTyping, TheDialogTakesEscapeAfterAMessageBoxOverIt) {
    const std::string folder = backend::MakeTemporaryDirectory("zelmor-escape-");
    HWND owner = CreateWindowExW(0, u"Static", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    display_testing::Settle(300);

    // The steps run from a timer, as the program's own timers run while the dialog is up.
    struct Steps {
        display_testing::Keyboard* keyboard;
        HWND owner;
        std::chrono::steady_clock::time_point at; // when the last step was taken
        int step = 0;
        bool forced = false; // the dialog did not take Escape and was cancelled by the test
    };
    static Steps* steps = nullptr;
    Steps state{&FKeyboard, owner, std::chrono::steady_clock::now()};
    steps = &state;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        Steps& s = *steps;
        const auto since = std::chrono::steady_clock::now() - s.at;
        if (s.step == 0 && since > std::chrono::milliseconds(500)) {
            s.step = 1;
            s.at = std::chrono::steady_clock::now();
            MessageBoxW(s.owner, u"The device went away.", u"Pellanic", MB_OK);
            s.step = 3;
            s.at = std::chrono::steady_clock::now();
        } else if (s.step == 1 && since > std::chrono::milliseconds(400)) {
            s.step = 2; // the box is up: Return answers it
            s.keyboard->Return();
        } else if (s.step == 3 && since > std::chrono::milliseconds(400)) {
            s.step = 4;
            s.at = std::chrono::steady_clock::now();
            s.keyboard->Escape();
        } else if (s.step == 4 && since > std::chrono::seconds(2)) {
            s.forced = backend::FinishOpenDialog(false);
        } else if (since > std::chrono::seconds(4)) {
            s.forced = true; // a step never came: the box or the dialog is stuck
            backend::FinishOpenDialog(false);
        }
    });
    win32::FileRequest request;
    request.kind = win32::FileRequest::Kind::Save;
    request.owner = owner;
    request.initialDir = Utf8ToString(folder);
    request.overwritePrompt = true;
    request.filters = {{u"Log files", u"*.log"}};
    const bool accepted = win32::GetDialogService().FileDialog(request);
    KillTimer(nullptr, timer);
    steps = nullptr;
    EXPECT_FALSE(accepted);
    EXPECT_EQ(state.step, 4) << "every step was taken";
    EXPECT_FALSE(state.forced) << "Escape did not reach the dialog";
    DestroyWindow(owner);
    std::filesystem::remove_all(folder);
}

} // namespace
