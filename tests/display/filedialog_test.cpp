// The file dialog on a real display, typed into as a user types: a path in its name box is taken.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/backend/commondialogs.h"
#include "platform/backend/file.h"
#include "platform/rtl/UString.h"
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

} // namespace
