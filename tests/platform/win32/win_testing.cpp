// The test window classes, the message log and pumping, shared by the window-manager tests.
#include "tests/platform/win32/win_testing.h"

#include <memory>
#include <sstream>

#include "platform/win32/commctrl.h"
#include "platform/win32/resources.h"
#include "platform/win32/spy.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/wininput.h"

namespace wintest {

namespace {

// The log that TestWindowProc records into: each MessageLog's constructor makes it current, and
// its destructor clears it only if it is still current.
MessageLog* gLog = nullptr;
// The handlers of the windows a test made; freed when the test's windows are gone.
std::vector<std::unique_ptr<Handler>> gHandlers;
// Nesting depth of TestWindowProc's own DefWindowProcW calls; a message that arrives while it is
// above zero and is not the dispatched one is marked defProc.
int gDefProcDepth = 0;
// The message Pump is dispatching at the moment, or null outside Pump.
const MSG* gDispatching = nullptr;

// Messages listed here never reach the log, so expected sequences need not mention them.
bool Noise(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_NCHITTEST:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SYSTIMER:
    case WM_GETICON:
    case WM_SETCURSOR:
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
    case WM_CTLCOLORSCROLLBAR:
        return true;
    default:
        return false;
    }
}

LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handler pointer Create passes as lpParam is stored in GWLP_USERDATA at WM_NCCREATE, so
    // the handler answers that message and every later one.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (create->lpCreateParams)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (gLog && !Noise(message)) {
        // A message counts as posted only when it matches the one Pump is dispatching in window,
        // number and both parameters.
        bool posted = gDispatching && gDispatching->hwnd == hwnd && gDispatching->message == message &&
                      gDispatching->wParam == wParam && gDispatching->lParam == lParam;
        gLog->Add(Record{hwnd, message, wParam, lParam, posted, gDefProcDepth > 0 && !posted,
                         NotifyCode(message, lParam)});
    }
    auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    std::optional<LRESULT> answer;
    // An empty std::function counts as no handler; a handler that returns std::nullopt also passes
    // the message to DefWindowProcW.
    if (handler && *handler)
        answer = (*handler)(hwnd, message, wParam, lParam);
    if (answer)
        return *answer;
    // The depth is raised only around DefWindowProcW, so messages the window manager sends from
    // inside it are marked defProc.
    ++gDefProcDepth;
    LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
    --gDefProcDepth;
    return result;
}

void RegisterClasses() {
    // The classes are registered once per process; ResetWindowManager does not unregister them.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestWindowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"WinTest";
    RegisterClassW(&wc);
    // The second class keeps the same procedure, cursor and brush and drops only CS_DBLCLKS.
    wc.style = 0;
    wc.lpszClassName = u"WinTestPlain";
    RegisterClassW(&wc);
}

} // namespace

LPCWSTR TestClass() {
    RegisterClasses();
    return u"WinTest";
}

LPCWSTR PlainClass() {
    RegisterClasses();
    return u"WinTestPlain";
}

HWND Create(const Options& options) {
    RegisterClasses();
    Handler* handler = nullptr;
    if (options.handler) {
        // The handler is copied into gHandlers so the pointer stored in the window stays valid
        // until ResetWindowManager clears the list.
        gHandlers.push_back(std::make_unique<Handler>(options.handler));
        handler = gHandlers.back().get();
    }
    // The size comes from the rectangle: the default 100, 100, 400, 300 gives 300 by 200. The id
    // is passed in the menu argument.
    HWND hwnd = CreateWindowExW(
        options.exStyle, options.className ? options.className : TestClass(), options.text.c_str(),
        options.style, options.rect.left, options.rect.top, options.rect.right - options.rect.left,
        options.rect.bottom - options.rect.top, options.parent,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(options.id)), nullptr, handler);
    return hwnd;
}

Options WithStyle(DWORD style) {
    Options options;
    options.style = style;
    return options;
}

void Pump() {
    MSG msg;
    // Bounded, so that a window that never validates cannot hang a test.
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        // The outer message is saved and restored, so a Pump called from inside a handler leaves
        // its caller's dispatching message in place.
        const MSG* outer = gDispatching;
        gDispatching = &msg;
        DispatchMessageW(&msg);
        gDispatching = outer;
    }
}

MessageLog::MessageLog() {
    gLog = this;
}

MessageLog::~MessageLog() {
    if (gLog == this)
        gLog = nullptr;
}

MessageLog* CurrentLog() {
    return gLog;
}

void MessageLog::Name(HWND hwnd, const std::string& name) {
    FNames[hwnd] = name;
}

// An unnamed window is shown by its handle value, as the stream prints it.
std::string MessageLog::NameOf(HWND hwnd) const {
    auto it = FNames.find(hwnd);
    if (it != FNames.end())
        return it->second;
    std::ostringstream out;
    out << hwnd;
    return out.str();
}

std::vector<std::string> MessageLog::Messages(const std::string& window) const {
    std::vector<std::string> names;
    // Windows are matched by name, so windows given the same name are listed together.
    for (const Record& record : FRecords)
        if (NameOf(record.hwnd) == window)
            names.push_back(win32::MessageName(record.message, record.hwnd));
    return names;
}

UINT NotifyCode(UINT message, LPARAM lParam) {
    // A WM_NOTIFY with a null lParam answers 0 instead of reading a header.
    return message == WM_NOTIFY && lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}

namespace {

std::string Describe(const std::string& window, HWND hwnd, UINT message, bool posted, bool defProc,
                     WPARAM wParam, LPARAM lParam, UINT code) {
    std::ostringstream out;
    out << window << " " << win32::MessageName(message, hwnd) << (posted ? " posted" : " sent")
        << (defProc ? " (def)" : "") << " w=" << std::hex << wParam << " l=" << lParam;
    if (message == WM_NOTIFY)
        out << std::dec << " code=" << static_cast<int>(code);
    return out.str();
}

bool Fits(const MessageLog& log, const Expected& e, const Record& r) {
    if (log.NameOf(r.hwnd) != e.window || r.message != e.message)
        return false;
    // With neither Sent nor Posted set, either kind fits; DefProc requires a message from inside
    // DefWindowProc but its absence does not forbid one.
    if ((e.flags & Sent) && r.posted)
        return false;
    if ((e.flags & Posted) && !r.posted)
        return false;
    if ((e.flags & DefProc) && !r.defProc)
        return false;
    if ((e.flags & WParam) && r.wParam != e.wParam)
        return false;
    if ((e.flags & LParam) && r.lParam != e.lParam)
        return false;
    if ((e.flags & Code) && r.code != e.code)
        return false;
    return true;
}

} // namespace

::testing::AssertionResult MessageLog::Matches(const std::vector<Expected>& expected) const {
    // A walk with no backtracking: i moves over expected, j over records. Expected {A, B optional,
    // C} against records {A, C}: A fits, B does not fit C and is skipped, C fits. A record left
    // over at the end fails.
    size_t i = 0;
    size_t j = 0;
    bool ok = true;
    while (i < expected.size() || j < FRecords.size()) {
        if (i < expected.size() && j < FRecords.size() && Fits(*this, expected[i], FRecords[j])) {
            ++i;
            ++j;
            continue;
        }
        if (i < expected.size() && (expected[i].flags & Optional)) {
            ++i;
            continue;
        }
        ok = false;
        break;
    }
    if (ok)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "message sequences differ (expected | actual):\n";
    // The table has as many rows as the longer of the two sequences; the shorter side is left
    // blank.
    size_t rows = std::max(expected.size(), FRecords.size());
    // An expected message is named as the class of the window given that name knows it.
    auto windowNamed = [this](const std::string& name) -> HWND {
        for (const auto& [hwnd, given] : FNames)
            if (given == name)
                return hwnd;
        return nullptr;
    };
    for (size_t k = 0; k < rows; ++k) {
        std::string left =
            k < expected.size()
                ? Describe(expected[k].window, windowNamed(expected[k].window), expected[k].message,
                           (expected[k].flags & Posted) != 0, (expected[k].flags & DefProc) != 0,
                           expected[k].wParam, expected[k].lParam, expected[k].code) +
                      ((expected[k].flags & Optional) ? " [optional]" : "")
                : "";
        std::string right = k < FRecords.size()
                                ? Describe(NameOf(FRecords[k].hwnd), FRecords[k].hwnd, FRecords[k].message,
                                           FRecords[k].posted, FRecords[k].defProc, FRecords[k].wParam,
                                           FRecords[k].lParam, FRecords[k].code)
                                : "";
        // Expected entries are padded to 58 characters so that the actual column lines up.
        left.resize(std::max<size_t>(left.size(), 58), ' ');
        // The rows marked with ">" are where each side's walk stopped.
        out << (k == i || k == j ? "> " : "  ") << left << " | " << right << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

namespace {

BOOL CollectTop(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    // Returning TRUE continues the enumeration until every top-level window of the thread is
    // collected.
    return TRUE;
}

} // namespace

void ResetWindowManager() {
    std::vector<HWND> windows;
    // The windows are collected first and destroyed afterwards, so destroying does not change the
    // list while it is being enumerated.
    EnumThreadWindows(GetCurrentThreadId(), CollectTop, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        DestroyWindow(hwnd);
    Pump();
    ReleaseCapture();
    SetFocus(nullptr);
    win32::input::Reset();
    win32::ResetSystemSettings();
    Pump();
    // Handlers are freed last, because the pumps above can still deliver messages to procedures
    // that read these pointers.
    gHandlers.clear();
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

std::vector<BYTE> StringBlock(const std::map<UINT, String>& strings) {
    std::vector<BYTE> block;
    for (UINT index = 0; index < 16; ++index) {
        String text;
        // The map is ascending, so if several numbers share an index the highest one wins.
        for (const auto& [id, string] : strings)
            if (id % 16 == index)
                text = string;
        // The count is a little-endian WORD followed by the UTF-16 units: {0x2340, "Whole"} gives
        // 05 00 and 10 bytes at index 0, then 00 00 for each of the other fifteen, 42 bytes in
        // all.
        auto count = static_cast<WORD>(text.size());
        block.push_back(static_cast<BYTE>(count & 0xFF));
        block.push_back(static_cast<BYTE>(count >> 8));
        for (Char c : text) {
            block.push_back(static_cast<BYTE>(c & 0xFF));
            block.push_back(static_cast<BYTE>(c >> 8));
        }
    }
    return block;
}

void RegisterStrings(const std::map<UINT, String>& strings) {
    std::map<UINT, std::map<UINT, String>> blocks;
    for (const auto& [id, text] : strings)
        blocks[id / 16 + 1][id] = text;
    for (const auto& [number, members] : blocks) {
        std::vector<BYTE> block = StringBlock(members);
        win32::RegisterResource(RT_STRING, MAKEINTRESOURCEW(number), block);
    }
}

} // namespace wintest
