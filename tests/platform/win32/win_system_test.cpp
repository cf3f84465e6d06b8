// System answers, libraries bound by name, resources built into the program, cursors and trace channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/backend/file.h"
#include "platform/codecs/Bmp.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/resources.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/winerror.h"
#include "tests/platform/win32/win_testing.h"

using namespace wintest;

namespace {

class WinSystem : public testing::Test {
protected:
    // Resetting both before and after keeps windows, handlers and the system settings that tests
    // change (high contrast, themes, common-controls and Windows versions) from reaching the next
    // test, since ResetWindowManager also calls win32::ResetSystemSettings.
    void SetUp() override { ResetWindowManager(); }
    void TearDown() override { ResetWindowManager(); }
};

TEST_F(WinSystem, MetricsAndParameters) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_LE(work.bottom, GetSystemMetrics(SM_CYSCREEN));

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // The message font's face name comes back as a NUL-terminated array, so String reads it up to
    // the terminator.
    EXPECT_EQ(String(metrics.lfMessageFont.lfFaceName), u"Segoe UI");
    EXPECT_EQ(metrics.iScrollWidth, 17);

    HIGHCONTRASTW contrast{sizeof contrast, 0, nullptr};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, 0, &contrast, 0));
    EXPECT_FALSE(contrast.dwFlags & HCF_HIGHCONTRASTON);
    // Settings are changed through win32::SetSystemSettings, not SPI_SET*, and SPI_GETHIGHCONTRAST
    // reports the change at once.
    win32::SystemSettings settings = win32::GetSystemSettings();
    settings.highContrast = true;
    win32::SetSystemSettings(settings);
    SystemParametersInfoW(SPI_GETHIGHCONTRAST, 0, &contrast, 0);
    EXPECT_TRUE(contrast.dwFlags & HCF_HIGHCONTRASTON);

    // Changing the wheel lines with SPIF_SENDCHANGE tells every top-level window.
    MessageLog log;
    // A popup with no parent is top-level, so the SPIF_SENDCHANGE broadcast reaches it.
    HWND hwnd = Create(WithStyle(WS_POPUP));
    log.Name(hwnd, "w");
    // Clearing drops the messages recorded while the window was created, so Matches compares only
    // what the setting change sends.
    log.Clear();
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 5, nullptr, SPIF_SENDCHANGE);
    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(lines, 5u);
    // Matches needs the log to hold exactly this one record, so a second non-noise message to "w"
    // would fail it as well.
    EXPECT_TRUE(log.Matches({{"w", WM_SETTINGCHANGE, Sent | WParam, SPI_SETWHEELSCROLLLINES}}));

    // The count is compared with its value just before the beep, not with zero, so beeps from
    // earlier code do not matter.
    int beeps = win32::BeepCount();
    MessageBeep(MB_OK);
    EXPECT_EQ(win32::BeepCount(), beeps + 1);
}

TEST_F(WinSystem, VersionsAreWindows7WithCommonControls6) {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.wServicePackMajor, 1);
    EXPECT_EQ(String(info.szCSDVersion), u"Service Pack 1");

    auto comctlVersion = [] {
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeW(u"COMCTL32.DLL", &handle);
        std::vector<BYTE> block(size);
        if (!size || !GetFileVersionInfoW(u"COMCTL32.DLL", handle, size, block.data()))
            return DWORD(0);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&fixed), &length) ||
            fixed->dwSignature != 0xFEEF04BD)
            return DWORD(0);
        return fixed->dwFileVersionMS;
    };
    // The most significant DWORD holds the major version in its high word and the minor in its low
    // word: 6.10 gives (6 << 16) | 10 = 0x0006000A.
    EXPECT_EQ(comctlVersion(), (6u << 16) | 10u);
    win32::SystemSettings settings = win32::GetSystemSettings();
    settings.comctlMajor = 5;
    settings.comctlMinor = 82;
    settings.majorVersion = 5;
    win32::SetSystemSettings(settings);
    // The fixed file info is built from the current settings on each query, so 5.82 gives
    // 0x00050052.
    EXPECT_EQ(comctlVersion(), (5u << 16) | 82u);
    // The low byte of GetVersion is the major version, here the 5 set just above.
    EXPECT_EQ(GetVersion() & 0xFF, 5u);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"nosuch.dll", nullptr), 0u);
}

TEST_F(WinSystem, LibrariesAnswerWithOurEntries) {
    HMODULE theme = LoadLibraryW(u"UXTHEME.DLL");
    ASSERT_TRUE(theme);
    auto isThemeActive = reinterpret_cast<BOOL (*)()>(GetProcAddress(theme, "IsThemeActive"));
    ASSERT_TRUE(isThemeActive);
    EXPECT_TRUE(isThemeActive());
    win32::SystemSettings settings = win32::GetSystemSettings();
    settings.themesActive = false;
    win32::SetSystemSettings(settings);
    // The same function pointer now answers false, so the entry reads the settings on each call
    // rather than when it was looked up.
    EXPECT_FALSE(isThemeActive());
    EXPECT_EQ(GetProcAddress(theme, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(theme));

    // Already loaded libraries answer GetModuleHandle; names ignore case and the extension.
    HMODULE shell = GetModuleHandleW(u"shlwapi.dll");
    ASSERT_TRUE(shell);
    auto compare = reinterpret_cast<int (*)(LPCWSTR, LPCWSTR)>(GetProcAddress(shell, "StrCmpLogicalW"));
    ASSERT_TRUE(compare);
    EXPECT_LT(compare(u"file2", u"file10"), 0);
    // "kernel32" without ".dll" still finds the module.
    EXPECT_TRUE(GetProcAddress(GetModuleHandleW(u"kernel32"), "GetLocaleInfoEx"));
    EXPECT_TRUE(GetProcAddress(GetModuleHandleW(u"USER32.DLL"), "UpdateLayeredWindow"));
    // The flat scroll bars are there, by name, as callers that never link them find them.
    EXPECT_TRUE(GetProcAddress(GetModuleHandleW(u"comctl32.dll"), "InitializeFlatSB"));
    EXPECT_TRUE(GetProcAddress(GetModuleHandleW(u"comctl32.dll"), "FlatSB_SetScrollInfo"));
    EXPECT_EQ(LoadLibraryW(u"nosuch.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // A null name gives the program's own module, which the resource lookups below also accept.
    EXPECT_TRUE(GetModuleHandleW(nullptr));

    // Later layers add entries of their own.
    win32::RegisterLibraryEntry(u"gdiplus", "GdiplusShutdown", &MessageBeep);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(u"GDIPLUS.DLL"), "GdiplusShutdown")),
              reinterpret_cast<void*>(&MessageBeep));
}

TEST_F(WinSystem, ResourcesAndCursors) {
    // A 3 by 2 image of one colour, so any pixel read back must be 0x12, 0x34, 0x56.
    codecs::Image image = codecs::MakeImage(3, 2, 0x123456);
    auto bmp = codecs::EncodeBmp(image);
    ASSERT_TRUE(bmp);
    const codecs::Bytes& bytes = bmp.Value();
    win32::RegisterResource(RT_BITMAP, u"Tiny", std::span<const BYTE>(bytes.data(), bytes.size()));
    // Only the first four bytes of the BMP are registered under number 12, so SizeofResource must
    // answer 4, and the first byte is the 'B' of the BMP header.
    win32::RegisterResource(RT_RCDATA, MAKEINTRESOURCEW(12), std::span<const BYTE>(bytes.data(), 4));

    // "#12" names the resource registered under the number 12.
    HRSRC data = FindResourceW(nullptr, u"#12", RT_RCDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(SizeofResource(nullptr, data), 4u);
    EXPECT_EQ(static_cast<const BYTE*>(LockResource(LoadResource(nullptr, data)))[0], 'B');
    EXPECT_EQ(FindResourceW(nullptr, u"other", RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // "TINY" finds the bitmap registered as "Tiny", so resource names ignore case.
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), u"TINY");
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // (2, 1) is the bottom-right pixel of the 3 by 2 bitmap.
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x12, 0x34, 0x56));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_TRUE(arrow);
    // Loading the same system cursor twice gives the same handle.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_TRUE(LoadCursorW(nullptr, IDC_SIZEWE));
    // Number 1 is not a system cursor, so the load fails with null.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(GetCursor(), arrow);
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_TRUE(icon);
    ICONINFO iconInfo{};
    ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
    HICON copy = CreateIconIndirect(&iconInfo);
    EXPECT_TRUE(copy);
    // The bitmaps GetIconInfo fills in belong to the caller and are deleted here; the copy made
    // from them is destroyed on its own.
    DeleteObject(iconInfo.hbmColor);
    DeleteObject(iconInfo.hbmMask);
    EXPECT_TRUE(DestroyIcon(copy));
    // A second DestroyIcon on the same handle fails.
    EXPECT_FALSE(DestroyIcon(copy));
}

// String tables: a string copied whole, cut to the buffer, or lent where it lies; numbers the tables do
// not have answer 0 with an empty buffer, and a block whose counts run past its end yields only the
// strings it holds.
TEST_F(WinSystem, StringsFromTheStringTable) {
    // All three numbers fall in block 0x123 + 1: 0x1230 is index 0 and 0x123F index 15, the first
    // and last strings of the block.
    RegisterStrings({{0x1230, u"First"}, {0x1231, u"Second string"}, {0x123F, u"Last of the block"}});
    struct Case {
        const char* name;
        UINT id;
        int bufferMax;
        int length;
        String text;
    };
    // With bufferMax 7, six units fit plus the terminator, so "Second" comes back with length 6;
    // with 1 only the terminator fits and the length is 0. 0x11231 finds 0x1231 because only the
    // low word counts.
    const Case cases[] = {
        {"whole", 0x1231, 64, 13, u"Second string"},
        {"first of its block", 0x1230, 64, 5, u"First"},
        {"last of its block", 0x123F, 64, 17, u"Last of the block"},
        {"cut to the buffer", 0x1231, 7, 6, u"Second"},
        {"room for the terminator only", 0x1231, 1, 0, u""},
        {"only the low word is the number", 0x11231, 64, 13, u"Second string"},
        {"unused number of a block", 0x1232, 64, 0, u""},
        {"block not there", 0x7770, 64, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Char buffer[64];
        // Filling with '?' shows that a failed load still writes a terminator at the start, so the
        // buffer reads as empty.
        std::fill(std::begin(buffer), std::end(buffer), u'?');
        EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, c.bufferMax), c.length);
        EXPECT_EQ(String(buffer), c.text);
    }
    Char buffer[8] = u"kept";
    // 0x1232 lies in a registered block but is empty, so it fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND like a number with no block.
    EXPECT_EQ(LoadStringW(nullptr, 0x1232, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // With no room given the string is lent where it lies, without a terminator.
    LPCWSTR lent = nullptr;
    // With a maximum of 0 the buffer argument is read as a pointer to a pointer, and the string's
    // address is stored there.
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 0x1231, reinterpret_cast<LPWSTR>(&lent), 0), 13);
    ASSERT_TRUE(lent);
    // The lent string has no terminator, so it is read with its length of 13.
    EXPECT_EQ(String(lent, 13), u"Second string");
    // A null buffer with a nonzero maximum fails with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(LoadStringW(nullptr, 0x1231, nullptr, 64), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A block cut short inside its second string: the first is read, the second and later are not.
    std::vector<BYTE> block = StringBlock({{0x2340, u"Whole"}, {0x2341, u"Cut short"}});
    // 22 bytes: a count and the five units of "Whole", then a count and only four of the nine
    // units of "Cut short".
    block.resize(2 + 5 * 2 + 2 + 4 * 2);
    // Block number 0x234 + 1 is 0x2340 / 16 + 1, the same numbering RegisterStrings uses.
    win32::RegisterResource(RT_STRING, MAKEINTRESOURCEW(0x234 + 1), block);
    Char cut[64] = u"?";
    EXPECT_EQ(LoadStringW(nullptr, 0x2340, cut, 64), 5);
    EXPECT_EQ(String(cut), u"Whole");
    EXPECT_EQ(LoadStringW(nullptr, 0x2341, cut, 64), 0);
    EXPECT_EQ(String(cut), u"");
    // Past the cut, index 15 of the block also answers 0.
    EXPECT_EQ(LoadStringW(nullptr, 0x234F, cut, 64), 0);
}

// Each standard icon of a message box carries its mark on its disc, in a second colour, and no two icons
// look alike (information and question share a disc colour).
TEST_F(WinSystem, StandardIconsCarryTheirMarks) {
    LPCWSTR const names[] = {IDI_ERROR, IDI_WARNING, IDI_QUESTION, IDI_INFORMATION};
    std::vector<std::vector<COLORREF>> drawn;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    // The screen DC is needed only as the model for the memory DC and bitmap, so it is released at
    // once.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (LPCWSTR name : names) {
        SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(name));
        HICON icon = LoadIconW(nullptr, name);
        ASSERT_TRUE(icon);
        RECT all{0, 0, 32, 32};
        // Repainting the whole bitmap white before each icon keeps the previous icon's pixels out
        // of this one's count and comparison.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        // Column 4 of row 16 is taken as the disc's colour: it lies inside the disc, left of the
        // centre, where the mark is not expected.
        COLORREF disc = pixels[16 * 32 + 4];
        // Counts pixels within 12 of the centre (15.5, 15.5) that differ from the disc colour; at
        // least 30 of them must differ.
        int mark = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                mark +=
                    (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 12 * 12 && pixels[y * 32 + x] != disc;
        EXPECT_GE(mark, 30) << "too little of a mark on the disc";
        // Each icon's pixels are compared with those of every icon drawn before it, so all four
        // must differ from one another.
        for (const std::vector<COLORREF>& other : drawn)
            EXPECT_NE(pixels, other) << "two icons look alike";
        drawn.push_back(std::move(pixels));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(WinSystem, TraceChannelsFollowZelmorDebug) {
    static const Trace::Channel Sample("sample");
    // "+sample,-other" turns the sample channel on down to the trace level.
    backend::SetEnvironment("ZELMOR_DEBUG", "+sample,-other");
    // Trace::Reset is called after each change of the variable, before the channel is asked again.
    Trace::Reset();
    EXPECT_TRUE(Sample.On(Trace::Level::Trace));
    // "-sample" after "warn+all" turns the channel off for warnings and errors alike.
    backend::SetEnvironment("ZELMOR_DEBUG", "warn+all,-sample");
    Trace::Reset();
    EXPECT_FALSE(Sample.On(Trace::Level::Warn));
    EXPECT_FALSE(Sample.On(Trace::Level::Error));
    // With the variable empty, trace output is off and errors are still on.
    backend::SetEnvironment("ZELMOR_DEBUG", "");
    Trace::Reset();
    EXPECT_FALSE(Sample.On(Trace::Level::Trace));
    EXPECT_TRUE(Sample.On(Trace::Level::Error));
}

} // namespace
