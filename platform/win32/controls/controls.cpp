// Helpers the standard controls share: class registration, notifications to the parent, parent-chosen
// colours and fonts, clipboard text.
#include "platform/win32/controls/controls_private.h"

#include <algorithm>

#include "platform/win32/clipboard.h"

namespace win32::controls {

// Windows of the class get StateExtraBytes of extra window memory, the slot at offset 0 where
// GetState and SetState keep the state pointer; whatever RegisterClassW returns is not passed on.
void RegisterControlClass(const Char* name, WNDPROC proc, UINT style, LPCWSTR cursor) {
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = StateExtraBytes;
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

void NotifyCommand(HWND control, HWND parent, WORD code) {
    if (!parent)
        return;
    // The id is cut to a WORD because WM_COMMAND carries it in the low word of wParam; an id of
    // 0x10005 goes out as 5.
    WORD id = static_cast<WORD>(GetWindowLongPtrW(control, GWLP_ID));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// The parent is asked first, and DefWindowProc is asked only when the parent gives a null brush or
// there is no parent.
HBRUSH ControlColor(HWND control, HWND parent, HDC dc, UINT message) {
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // A parent that answers nothing usable gets the default colours, as DefWindowProc would give them.
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(control)));
    return brush;
}

bool PutClipboardText(HWND owner, StringView text) {
    // One unit more than the text holds the terminating zero: 5 characters take 12 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Char));
    if (!memory)
        return false;
    auto* data = static_cast<Char*>(GlobalLock(memory));
    std::copy_n(text.data(), text.size(), data);
    data[text.size()] = 0;
    GlobalUnlock(memory);
    // The block is filled before the clipboard is opened, so the clipboard stays open only for the
    // handover; when it cannot be opened, nothing owns the block yet, so it is freed here.
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    // Emptying makes owner the clipboard's owner before the data is set.
    EmptyClipboard();
    // The clipboard owns the block only once it took it.
    bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put)
        GlobalFree(memory);
    CloseClipboard();
    return put;
}

String ClipboardText(HWND owner) {
    String text;
    if (!OpenClipboard(owner))
        return text;
    if (HGLOBAL memory = GetClipboardData(CF_UNICODETEXT)) {
        // The text ends at its zero or at the end of the block, whichever comes first.
        size_t limit = GlobalSize(memory) / sizeof(Char);
        if (auto* data = static_cast<const Char*>(GlobalLock(memory))) {
            size_t length = 0;
            while (length < limit && data[length])
                ++length;
            text.assign(data, length);
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return text;
}

namespace {

bool IsHighSurrogate(Char c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(Char c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether text[pos - 1] and text[pos] are one character to the caret.
bool IsPairAt(StringView text, size_t pos, bool crlfIsOne) {
    // pos is the index of the second unit, so pos 0 never starts a pair and pos at the end never
    // closes one.
    return pos > 0 && pos < text.size() &&
           ((crlfIsOne && text[pos - 1] == u'\r' && text[pos] == u'\n') ||
            (IsHighSurrogate(text[pos - 1]) && IsLowSurrogate(text[pos])));
}

} // namespace

int CharBefore(StringView text, int pos, bool crlfIsOne) {
    if (pos <= 0)
        return 0;
    // A pos past the end counts from the end. In "a\r\nb" with crlfIsOne, pos 3 gives at 2, which
    // closes the CR LF pair, so the answer is 1, before the CR.
    const size_t at = std::min(static_cast<size_t>(pos), text.size()) - 1;
    return static_cast<int>(IsPairAt(text, at, crlfIsOne) ? at - 1 : at);
}

int CharAfter(StringView text, int pos, bool crlfIsOne) {
    if (pos < 0)
        return 0;
    if (static_cast<size_t>(pos) >= text.size())
        return static_cast<int>(text.size());
    // In "a\r\nb" with crlfIsOne, pos 1 gives at 2, inside the pair, so the step goes to 3.
    const size_t at = static_cast<size_t>(pos) + 1;
    return static_cast<int>(IsPairAt(text, at, crlfIsOne) ? at + 1 : at);
}

int WordStartAt(StringView text, int pos, CharTest isDelimiter) {
    // A negative pos counts as 0, and a pos past the end counts as the end.
    size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(pos, 0)), 0, text.size());
    while (at > 0 && !isDelimiter(text[at - 1]))
        --at;
    return static_cast<int>(at);
}

int PrevWordStart(StringView text, int pos, CharTest isDelimiter) {
    size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(pos, 0)), 0, text.size());
    // Delimiters before pos are skipped first, so in "ab  cd" (space a delimiter) pos 4 backs up
    // to 2 and then to 0.
    while (at > 0 && isDelimiter(text[at - 1]))
        --at;
    return WordStartAt(text, static_cast<int>(at), isDelimiter);
}

int NextWordStart(StringView text, int pos, CharTest isDelimiter, CharTest gap) {
    size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(pos, 0)), 0, text.size());
    // With space as both delimiter and gap, "ab  cd" from pos 0 stops at 2 after the word and then
    // at 4 after the gap; a pos already on a delimiter skips only the gap.
    while (at < text.size() && !isDelimiter(text[at]))
        ++at;
    while (at < text.size() && gap(text[at]))
        ++at;
    return static_cast<int>(at);
}

bool SendEditShortcut(HWND control, Char c) {
    struct Shortcut {
        Char c;
        UINT message;
    };
    static constexpr Shortcut shortcuts[] = {
        {0x03, WM_COPY}, {0x16, WM_PASTE}, {0x18, WM_CUT}, {0x1A, WM_UNDO}};
    // The first entry whose character matches is sent, and only that one.
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.c == c) {
            SendMessageW(control, shortcut.message, 0, 0);
            return true;
        }
    }
    return false;
}

HFONT ControlFont(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

namespace {

TEXTMETRICW Metrics(HFONT font) {
    TEXTMETRICW tm{};
    HDC dc = GetDC(nullptr);
    {
        SelectGuard guard(dc, ControlFont(font));
        GetTextMetricsW(dc, &tm);
    }
    ReleaseDC(nullptr, dc);
    return tm;
}

} // namespace

int FontLineHeight(HFONT font) {
    return Metrics(font).tmHeight;
}

int FontAverageWidth(HFONT font) {
    return Metrics(font).tmAveCharWidth;
}

} // namespace win32::controls
