// The console's windows on a real display: a secondary window stays in front of the main window when the
// operator clicks the main window.
#include <gtest/gtest.h>

#include "app/About.h"
#include "app/Factory.h"
#include "app/Main.h"
#include "app/ModSettings.h"
#include "app/MsrSettings.h"
#include "app/Setup.h"
#include "platform/backend/windowing.h"
#include "platform/rtl/Object.h"
#include "platform/win32/dialogs.h"
#include "tests/display/DisplayTesting.h"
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

} // namespace
