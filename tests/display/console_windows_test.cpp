// The console's windows on a real display: a secondary window stays in front of the main window when the
// operator clicks the main window; a box shown while the main window closes takes its keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/About.h"
#include "app/Factory.h"
#include "app/Main.h"
#include "app/ModSettings.h"
#include "app/MsrSettings.h"
#include "app/RegHelpers.h"
#include "app/Setup.h"
#include "platform/backend/windowing.h"
#include "platform/rtl/Object.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/registry/registry.h"
#include "tests/display/DisplayTesting.h"
#include "tests/display/KeyboardTesting.h"
#include "tests/display/PointerTesting.h"

namespace {

using display_testing::ServeUntil;
using display_testing::Settle;

class ConsoleWindows : public testing::Test {
protected:
    void SetUp() override {
        SKIP_UNLESS_X_SERVER_DRIVES(FPointer);
        RegisterConsoleClasses();
        Main = CreateInstance<TMain>(nullptr);
        Form1 = CreateInstance<TForm1>(nullptr);
        Form2 = CreateInstance<TForm2>(nullptr);
        MsrSetings = CreateInstance<TMsrSetings>(nullptr);
        FactorySettings = CreateInstance<TFactorySettings>(nullptr);
        ModulesDataSet = CreateInstance<TModulesDataSet>(nullptr);
    }
    void TearDown() override {
        if (Main == nullptr)
            return;
        ModulesDataSet->Free();
        FactorySettings->Free();
        MsrSetings->Free();
        Form2->Free();
        Form1->Free();
        Main->Free();
        ModulesDataSet = nullptr;
        FactorySettings = nullptr;
        MsrSetings = nullptr;
        Form2 = nullptr;
        Form1 = nullptr;
        Main = nullptr;
        Settle(50);
    }

    display_testing::Pointer FPointer;
    win32::RecordingDialogService FDialogs;
};

// The screen's pixel at a window's client point.
std::uint32_t ScreenPixel(HWND window, POINT client) {
    ClientToScreen(window, &client);
    const std::vector<std::uint32_t> pixel = backend::GrabScreen(client.x, client.y, 1, 1);
    return pixel.empty() ? 0xFFFFFFFF : pixel[0];
}

// What the window's tree painted there, its child windows' pixels included.
std::uint32_t OwnPixel(HWND window, POINT client) {
    HDC dc = GetDCEx(window, nullptr, DCX_CACHE);
    const COLORREF color = GetPixel(dc, client.x, client.y);
    ReleaseDC(window, dc);
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

TEST_F(ConsoleWindows, TheModulesDataWindowStaysInFrontOfTheMainWindowClicked) {
    Main->SetBounds(40, 40, 900, 700);
    Main->Show();
    ASSERT_TRUE(ServeUntil([] { return IsWindowVisible(Main->Handle()) != FALSE; }));
    Main->SetupClick(Main->Setup);
    ModulesDataSet->SetBounds(200, 150, ModulesDataSet->Width(), ModulesDataSet->Height());
    Settle(500);

    // A click on the main window, beside the settings window.
    RECT settings{};
    GetWindowRect(ModulesDataSet->Handle(), &settings);
    RECT main{};
    GetWindowRect(Main->Handle(), &main);
    ASSERT_LT(settings.right + 20, main.right) << "no room to click the main window beside the settings";
    FPointer.Move(settings.right + 10, (settings.top + settings.bottom) / 2);
    Settle(100);
    FPointer.Button(true);
    FPointer.Button(false);
    Settle(700);
    EXPECT_EQ(GetActiveWindow(), Main->Handle()) << "the click went to the main window";

    // Where the settings window lies over the main window, the screen shows the settings window.
    RECT client{};
    GetClientRect(ModulesDataSet->Handle(), &client);
    int differing = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            const POINT at{client.right * i / 5, client.bottom * j / 5};
            POINT onMain = at;
            ClientToScreen(ModulesDataSet->Handle(), &onMain);
            ScreenToClient(Main->Handle(), &onMain);
            if (OwnPixel(Main->Handle(), onMain) != OwnPixel(ModulesDataSet->Handle(), at))
                ++differing;
            EXPECT_EQ(ScreenPixel(ModulesDataSet->Handle(), at), OwnPixel(ModulesDataSet->Handle(), at))
                << "the settings window is not in front at " << at.x << "," << at.y;
        }
    EXPECT_GT(differing, 0) << "the two windows look the same there: the check shows nothing";
}

// Lets Alt+F4 go soon after its press, Alt where the program does not hear it (a window manager that
// takes Alt+F4 for itself holds the keyboard meanwhile), and presses Return once the message box is up,
// from within the box's own loop; a box that does not take Return is closed as a click on its close box
// would, so that the test goes on.
struct BoxKeys {
    display_testing::Keyboard* keyboard = nullptr;
    int ticks = 0;    // of the timer, every 10 ms
    int boxTicks = 0; // while the box is up
    bool pressed = false;
    bool unanswered = false;
};
BoxKeys gBoxKeys;

void PressReturnOnTheBox(HWND, UINT, UINT_PTR, DWORD) {
    ++gBoxKeys.ticks;
    if (gBoxKeys.ticks == 2)
        gBoxKeys.keyboard->F4(false);
    else if (gBoxKeys.ticks == 4)
        gBoxKeys.keyboard->LetAltGoUnheard();
    HWND box = FindWindowW(u"#32770", nullptr);
    if (!box || !IsWindowVisible(box) || gBoxKeys.ticks <= 4)
        return;
    ++gBoxKeys.boxTicks;
    if (gBoxKeys.boxTicks == 30) {
        gBoxKeys.keyboard->Return();
        gBoxKeys.pressed = true;
    } else if (gBoxKeys.boxTicks == 200) {
        gBoxKeys.unanswered = true;
        PostMessageW(box, WM_CLOSE, 0, 0);
    }
}

// The main window closed with Alt+F4 tells that the port's settings cannot be stored; the box takes
// Return. A window manager that takes Alt+F4 for itself keeps the keyboard, and with it the release of
// Alt, from the program: that must not leave every later key a system key, which the box ignores.
TEST_F(ConsoleWindows, ABoxShownWhileTheMainWindowClosesTakesItsKeys) {
    display_testing::Keyboard keyboard;
    if (!keyboard.Usable())
        GTEST_SKIP() << "the X server has no test extension";
    const std::string folder = (std::filesystem::temp_directory_path() / "zelmor-display-close-box").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    win32::SetRegistryFolder(folder);
    win32::DialogService* recording = win32::SetDialogService(&win32::WindowDialogService());
    Main->SetBounds(40, 40, 900, 700);
    Main->Show();
    ASSERT_TRUE(ServeUntil([] { return GetActiveWindow() == Main->Handle(); }));
    Settle(300);
    std::filesystem::create_directory(folder + "/user.reg.lock"); // no change can be written
    Form2->ComPort1->SetPort(u"ttyTEST9");

    gBoxKeys = BoxKeys{&keyboard};
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, PressReturnOnTheBox);
    keyboard.Alt(true);
    keyboard.F4(true);
    EXPECT_TRUE(ServeUntil([] { return !IsWindowVisible(Main->Handle()); }, 8000));
    KillTimer(nullptr, timer);
    if (gBoxKeys.ticks < 4) {
        keyboard.F4(false);
        keyboard.Alt(false);
    }
    EXPECT_TRUE(gBoxKeys.pressed) << "no box was shown";
    EXPECT_FALSE(gBoxKeys.unanswered) << "the box did not take Return";
    EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);

    win32::SetDialogService(recording);
    ForgetSettingsSession();
    win32::SetRegistryFolder(std::string());
    std::filesystem::remove_all(folder);
}

} // namespace
