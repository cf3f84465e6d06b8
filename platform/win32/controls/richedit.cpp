// The rich edit window class: a document of formatted runs and paragraphs, edited with the keys of the
// edit control, streamed in and out as RTF or text, drawn into any DC with EM_FORMATRANGE, scrolled by
// its bars and the wheel, and telling its parent about changes, links and the size its text needs.
//
// Contents: the state object - text and notifications - editing by keys, mouse and clipboard -
// formats - streams - layout, requested size and EM_FORMATRANGE - scrolling - links - painting - the
// window procedure.
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/Trace.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/codepage.h"
#include "platform/win32/controls/controls_private.h"
#include "platform/win32/richedit.h"
#include "platform/win32/sysconfig.h"
#include "platform/win32/windraw.h"

namespace win32::controls {

namespace {

using richedit::CharFormat;
using richedit::Document;
using richedit::LayoutArea;
using richedit::LayoutLine;
using richedit::ParaFormat;
using richedit::ParagraphLayout;

// A rich edit window class. Each window owns a RichEditState that holds a Document of formatted
// text, a selection as anchor and caret, a cached line layout and scroll offsets. RichEditWndProc
// first lets the parent take mouse messages over links, then offers the message to
// DecodeEditMessage and returns its answer when it has one; the remaining messages are switched on
// here. Every change of text ends in Replaced, which marks the text modified, drops the layout,
// scrolls to the caret, repaints, notifies and asks for a new size. Screen layout is recomputed
// lazily at 96 DPI by Lines(), while EM_FORMATRANGE lays text out separately at the target DC's
// resolution.
Trace::Channel TraceRichEdit("richedit");

// Typing stops at this many characters until EM_EXLIMITTEXT says otherwise; streams and new text are
// not held to it.
constexpr LONG InitialLimit = 32767;
// The most bytes a stream may bring in one EM_STREAMIN.
constexpr size_t MaxStreamBytes = size_t{1} << 28;
// The number of bytes asked of the callback, or handed to it, in each call of EM_STREAMIN and
// EM_STREAMOUT.
constexpr LONG StreamChunk = 4096;
// A bar the window was made with shows only while the text does not fit, unless ES_DISABLENOSCROLL keeps
// it, disabled, all the time.
constexpr DWORD ES_DISABLENOSCROLL = 0x2000;

// Whether a caret move keeps the anchor, which grows the selection, or collapses the selection
// onto the new position.
enum class Extend { No, Yes };
// Typing shares one undo snapshot across a run of typed characters. User saves undo on each
// change. Program is not held to the limit, saves no undo and does not set the modified flag.
enum class ChangeKind { Typing, User, Program };

// Word boundaries for double clicks and Ctrl+Left/Right, including the cell markers of tables.
bool IsDelimiter(Char c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == richedit::CellEnd ||
           c == richedit::CellParagraphEnd;
}

// The screen's vertical DPI, or 96 when the device reports none.
int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// The character format a font gives: what WM_SETFONT makes the default.
CharFormat FormatOfFont(HFONT font) {
    CharFormat format;
    LOGFONTW lf{};
    // A null font, or one GetObjectW cannot describe, gives a default-constructed CharFormat.
    if (!font || GetObjectW(font, sizeof(lf), &lf) != sizeof(lf))
        return format;
    // The face name runs up to its first NUL, or over all LF_FACESIZE characters if it has none.
    format.face.assign(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    // A negative lfHeight and a positive one are both taken as pixels. For example, 16 pixels at
    // 96 DPI gives 16 * 1440 / 96 = 240 twips.
    int pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    if (pixels > 0)
        format.height = static_cast<LONG>(pixels) * 1440 / ScreenDpi();
    format.effects = CFE_AUTOCOLOR | (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) |
                     (lf.lfItalic ? CFE_ITALIC : 0) | (lf.lfUnderline ? CFE_UNDERLINE : 0) |
                     (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
    format.charSet = lf.lfCharSet;
    return format;
}

class RichEditState {
public:
    // FBars keeps the scroll bars the creation style asked for. UpdateScrollBars later shows or
    // hides them from it.
    RichEditState(HWND hwnd, const CREATESTRUCTW& create)
        : FHwnd(hwnd), FParent(create.hwndParent), FStyle(static_cast<DWORD>(create.style)),
          FBars(static_cast<DWORD>(create.style) & (WS_VSCROLL | WS_HSCROLL)) {}

    LRESULT WMCreate(const CREATESTRUCTW& create);
    LRESULT WMSetText(LPCWSTR text);
    LRESULT WMGetText(WPARAM size, LPWSTR buffer) const;
    // Counts the text with its line breaks as CRLF, the same form WMGetText copies.
    LRESULT WMGetTextLength() const {
        return static_cast<LRESULT>(FDoc.Plain(0, FDoc.Length(), true).size());
    }
    LRESULT WMSetFont(HFONT font, bool redraw);
    LRESULT WMGetFont() const { return reinterpret_cast<LRESULT>(FFont); }
    LRESULT WMSize();
    LRESULT WMStyleChanged(int which, const STYLESTRUCT* style);
    LRESULT WMSetFocus();
    LRESULT WMKillFocus();
    LRESULT WMGetDlgCode(const MSG* msg) const;
    LRESULT WMChar(Char c);
    LRESULT WMKeyDown(int key);
    LRESULT WMLButtonDown(WPARAM keys, POINT point);
    LRESULT WMLButtonDblClk(POINT point);
    LRESULT WMMouseMove(POINT point);
    LRESULT WMLButtonUp();
    LRESULT WMScroll(int bar, WORD code);
    LRESULT WMSetCursor(WPARAM wParam, LPARAM lParam);
    bool LinkTaken(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WMMouseWheel(short delta);
    LRESULT WMClear();
    LRESULT WMCopy() const;
    LRESULT WMCut();
    LRESULT WMPaste();
    LRESULT WMPaint(HDC given);

    LRESULT EMGetSel(DWORD* start, DWORD* end) const;
    LRESULT EMSetSel(int start, int end);
    LRESULT EMExGetSel(CHARRANGE* range) const;
    LRESULT EMExSetSel(const CHARRANGE* range);
    LRESULT EMReplaceSel(bool canUndo, LPCWSTR text);
    LRESULT EMGetSelText(LPWSTR buffer) const;
    LRESULT EMGetTextRange(TEXTRANGEW* range) const;
    LRESULT EMGetTextEx(const GETTEXTEX* info, LPWSTR buffer) const;
    LRESULT EMGetTextLengthEx(const GETTEXTLENGTHEX* info) const;
    LRESULT EMExLimitText(LPARAM limit);
    LRESULT EMGetLimitText() const { return FLimit; }
    LRESULT EMGetModify() const { return FModified ? TRUE : FALSE; }
    LRESULT EMSetModify(bool modified);
    LRESULT EMSetReadOnly(bool readOnly);
    LRESULT EMCanUndo() const { return FUndo ? TRUE : FALSE; }
    LRESULT EMUndo();
    LRESULT EMEmptyUndoBuffer();
    LRESULT EMGetRect(RECT* rect) const;
    LRESULT EMSetRect(const RECT* rect, bool redraw);
    LRESULT EMGetLineCount() const { return FDoc.ParagraphCount(); }
    LRESULT EMLineIndex(int line) const;
    LRESULT EMLineLength(int index) const;
    LRESULT EMLineFromChar(int index) const;
    LRESULT EMGetLine(int line, LPWSTR buffer) const;
    LRESULT EMScrollCaret();
    LRESULT EMPosFromChar(POINT* point, int index);
    LRESULT EMCharFromPos(const POINT* point);
    LRESULT EMStreamIn(WPARAM format, EDITSTREAM* stream);
    LRESULT EMStreamOut(WPARAM format, EDITSTREAM* stream) const;
    LRESULT EMGetCharFormat(WPARAM which, CHARFORMAT2W* format) const;
    LRESULT EMSetCharFormat(WPARAM which, const CHARFORMAT2W* format);
    LRESULT EMGetParaFormat(PARAFORMAT2* format) const;
    LRESULT EMSetParaFormat(const PARAFORMAT2* format);
    LRESULT EMFormatRange(bool render, const FORMATRANGE* range);
    LRESULT EMRequestResize();
    LRESULT EMSetBkgndColor(bool useSystem, COLORREF color);
    LRESULT EMSetEventMask(DWORD mask);
    LRESULT EMGetEventMask() const { return FEventMask; }
    LRESULT EMSetTargetDevice(LPARAM lineWidth);

private:
    bool Multi() const { return (FStyle & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (FStyle & ES_READONLY) != 0; }
    // The anchor may lie after the caret, so selection ranges always use SelMin and SelMax.
    int SelMin() const { return std::min(FAnchor, FCaret); }
    int SelMax() const { return std::max(FAnchor, FCaret); }
    // Only a multiline control wraps, and only without ES_AUTOHSCROLL and without
    // EM_SETTARGETDEVICE's no-wrap width.
    bool Wraps() const { return Multi() && !FNoWrap && !(FStyle & ES_AUTOHSCROLL); }

    // Text and notifications.
    void Notify(WORD code) const { NotifyCommand(FHwnd, FParent, code); }
    void NotifyChange();
    void NotifySelChange();
    bool NotifyLink(UINT message, WPARAM wParam, LPARAM lParam, CHARRANGE link);
    std::optional<CHARRANGE> LinkAt(POINT point);
    void SendRequestResize(bool always);
    const CharFormat& InsertionFormat() const;
    bool Replace(int start, int end, const String& text, ChangeKind kind);
    void Replaced(ChangeKind kind);
    void SaveUndo();

    // Caret and selection.
    void SetSel(int anchor, int caret);
    void MoveCaret(int pos, Extend extend) { SetSel(extend == Extend::Yes ? FAnchor : pos, pos); }
    int Prev(int pos) const;
    int Next(int pos) const;
    int WordLeft(int pos) const;
    int WordRight(int pos) const;

    // Layout of the window's text.
    RECT FormatRect() const;
    const std::vector<LayoutLine>& Lines();
    int LineOf(int pos);
    POINT PosOf(int pos);
    int CharAt(POINT point);
    void ScrollToCaret();
    void UpdateCaret();

    // Scrolling.
    SIZE ContentSize();
    int LineStep();
    void ScrollTo(int x, int y);
    void UpdateScrollBars();
    void Invalidate();

    HWND FHwnd;
    HWND FParent;
    DWORD FStyle;
    Document FDoc;
    CharFormat FDefault;
    std::optional<CharFormat> FInsertion; // set for an empty selection by EM_SETCHARFORMAT
    int FAnchor = 0;
    int FCaret = 0;
    LONG FLimit = InitialLimit;
    bool FModified = false;
    DWORD FEventMask = ENM_NONE;
    bool FSysBackground = true;
    COLORREF FBackground = 0;
    HFONT FFont = nullptr;
    bool FNoWrap = false; // EM_SETTARGETDEVICE with a line width of 1
    RECT FRect{};
    bool FCustomRect = false;
    int FScrollX = 0; // pixels of the text scrolled out at the left and the top
    int FScrollY = 0;
    DWORD FBars;                // WS_VSCROLL and WS_HSCROLL as asked for; the style shows the bars shown
    bool FUpdatingBars = false; // showing or hiding a bar resizes the window, which updates them again
    bool FFocused = false;
    // True from a button press in the text until the button is released. While it is set, mouse
    // moves extend the selection.
    bool FSelecting = false;
    // True right after a Typing change. Further typing then adds to the same undo step. Any other
    // change, selection call or loss of focus ends the run.
    bool FTypingRun = false;
    // One undo step: the document and selection before the last change.
    std::unique_ptr<Document> FUndo;
    int FUndoAnchor = 0;
    int FUndoCaret = 0;
    std::optional<RECT> FRequested; // the last size asked for
    // Screen fonts are measured at a fixed 96 DPI, matching the 96 passed to every measurement
    // below.
    richedit::FontCache FScreenFonts{96};
    // FLines is valid only while FLinesValid is set. Every change that can move text clears the
    // flag, and Lines() lays out again.
    std::vector<LayoutLine> FLines;
    bool FLinesValid = false;
};

// A screen DC for measuring the window's text, with its state restored after.
class ScreenDC {
public:
    ScreenDC() : FDC(GetDC(nullptr)) {}
    // Releasing in the destructor hands the DC back on every path out of the measuring code.
    ~ScreenDC() { ReleaseDC(nullptr, FDC); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return FDC; }

private:
    HDC FDC;
};

// ---- Text and notifications ----

void RichEditState::NotifyChange() {
    // EN_UPDATE goes before EN_CHANGE. Each is sent only when its bit is in the event mask.
    if (FEventMask & ENM_UPDATE)
        Notify(EN_UPDATE);
    if (FEventMask & ENM_CHANGE)
        Notify(EN_CHANGE);
}

void RichEditState::NotifySelChange() {
    // Nothing is sent without ENM_SELCHANGE or without a parent. idFrom is the window's control
    // ID.
    if (!(FEventMask & ENM_SELCHANGE) || !FParent)
        return;
    SELCHANGE change{};
    change.nmhdr = NMHDR{FHwnd, static_cast<UINT_PTR>(GetWindowLongPtrW(FHwnd, GWLP_ID)), EN_SELCHANGE};
    change.chrg = CHARRANGE{SelMin(), SelMax()};
    // 0 for an empty selection (SEL_EMPTY), 1 for selected text (SEL_TEXT).
    change.seltyp = FAnchor == FCaret ? 0 : 1;
    SendMessageW(FParent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// Answers whether the parent took the message, which the control then leaves alone.
bool RichEditState::NotifyLink(UINT message, WPARAM wParam, LPARAM lParam, CHARRANGE link) {
    // The parent hears of links only with ENM_LINK in the mask. Its nonzero reply means it took
    // the message.
    if (!(FEventMask & ENM_LINK) || !FParent)
        return false;
    ENLINK notice{};
    notice.nmhdr = NMHDR{FHwnd, static_cast<UINT_PTR>(GetWindowLongPtrW(FHwnd, GWLP_ID)), EN_LINK};
    notice.msg = message;
    notice.wParam = wParam;
    notice.lParam = lParam;
    notice.chrg = link;
    return SendMessageW(FParent, WM_NOTIFY, notice.nmhdr.idFrom, reinterpret_cast<LPARAM>(&notice)) != 0;
}

// The characters of the link under a client point: the run of link text with the same target around
// the character there.
std::optional<CHARRANGE> RichEditState::LinkAt(POINT point) {
    // A point outside the formatting rectangle is never over a link.
    const std::vector<LayoutLine>& lines = Lines();
    RECT rect = FormatRect();
    if (!PtInRect(&rect, point))
        return std::nullopt;
    // Converts the client point to layout coordinates by adding back the scrolled-out pixels.
    int x = point.x - rect.left + FScrollX;
    int y = point.y - rect.top + FScrollY;
    const LayoutLine& line = lines[richedit::LineAt(lines, x, y)];
    // LineAt gives the nearest line, so a point below the text or between lines is checked against
    // the line's own band.
    if (y < line.top || y >= line.top + line.height)
        return std::nullopt;
    ScreenDC dc;
    int at = richedit::CharUnder(dc, FScreenFonts, FDoc, line, x, 96);
    if (at < 0 || !(FDoc.FormatAt(at).effects & CFE_LINK))
        return std::nullopt;
    // A character belongs to the link if it is link text with the same target. A paragraph end
    // stops the range, so a link never spans paragraphs. For example, link text at 5..7 under
    // character 6 gives {5, 7}.
    auto same = [&](int pos) {
        const CharFormat& format = FDoc.FormatAt(pos);
        return (format.effects & CFE_LINK) && format.link == FDoc.FormatAt(at).link &&
               FDoc.Text()[static_cast<size_t>(pos)] != u'\r';
    };
    int start = at, end = at + 1;
    while (start > 0 && same(start - 1))
        --start;
    while (end < FDoc.Length() && same(end))
        ++end;
    return CHARRANGE{start, end};
}

// Asks the parent for the height the text needs, when it changed or always.
void RichEditState::SendRequestResize(bool always) {
    // Sends nothing without ENM_REQUESTRESIZE in the mask or without a parent.
    if (!(FEventMask & ENM_REQUESTRESIZE) || !FParent)
        return;
    RECT format = FormatRect();
    const std::vector<LayoutLine>& lines = Lines();
    int height = 0;
    int width = 0;
    for (const LayoutLine& line : lines) {
        height = std::max(height, line.Bottom());
        width = std::max(width, line.Right());
    }
    // A text that wraps asks for its window's width; one that does not, for its longest line.
    RECT wanted{format.left, format.top, Wraps() ? format.right : format.left + width, format.top + height};
    // The same rectangle as the last request is not sent again unless always is set. FRequested
    // changes only when a request is sent.
    if (!always && FRequested && EqualRect(&*FRequested, &wanted))
        return;
    FRequested = wanted;
    REQRESIZE request{};
    request.nmhdr = NMHDR{FHwnd, static_cast<UINT_PTR>(GetWindowLongPtrW(FHwnd, GWLP_ID)), EN_REQUESTRESIZE};
    request.rc = wanted;
    SendMessageW(FParent, WM_NOTIFY, request.nmhdr.idFrom, reinterpret_cast<LPARAM>(&request));
}

// Typed text takes the format set by EM_SETCHARFORMAT on an empty selection first. Otherwise it
// takes the default while the control is empty, and else the character before the selection, or
// the first character at position 0.
const CharFormat& RichEditState::InsertionFormat() const {
    if (FInsertion)
        return *FInsertion;
    if (FDoc.Length() == 0)
        return FDefault;
    // Typed text continues the format of the character before it.
    int pos = SelMin();
    return FDoc.FormatAt(pos > 0 ? pos - 1 : 0);
}

// The snapshot is a full copy of the document, together with the selection it had.
void RichEditState::SaveUndo() {
    FUndo = std::make_unique<Document>(FDoc);
    FUndoAnchor = FAnchor;
    FUndoCaret = FCaret;
}

// Replaces [start, end) with text in the insertion format and puts the caret after it. User changes
// keep the limit and may be undone; answers whether the text changed.
bool RichEditState::Replace(int start, int end, const String& text, ChangeKind kind) {
    String value = text;
    if (kind != ChangeKind::Program) {
        // kept is what stays after [start, end) goes, and room is what the limit allows on top of
        // it. For example, with limit 10, length 8, and 2 characters replaced by 5: kept 6, room
        // 4, so 4 characters go in and EN_MAXTEXT is sent.
        long long kept = FDoc.Length() - (end - start);
        long long room = std::max<long long>(0, FLimit - kept);
        if (static_cast<long long>(value.size()) > room) {
            size_t cut = static_cast<size_t>(room);
            // If the cut would end on a high surrogate (0xD800..0xDBFF), that character is dropped
            // too, so a surrogate pair is never split.
            if (cut > 0 && value[cut - 1] >= 0xD800 && value[cut - 1] <= 0xDBFF)
                --cut;
            value.resize(cut);
            Notify(EN_MAXTEXT);
        }
    }
    // Inserting nothing into an empty range changes nothing, so no undo, notification or repaint
    // follows.
    if (value.empty() && start == end)
        return false;
    // Typing saves undo only at the start of a run, so a run of keys is undone as one step.
    if (kind == ChangeKind::User || (kind == ChangeKind::Typing && !FTypingRun))
        SaveUndo();
    // The format is copied first, because InsertionFormat may answer a reference into the document
    // or into FInsertion, which the edit changes.
    CharFormat format = InsertionFormat();
    FDoc.Replace(start, end, value, format);
    // Breaks in the text count one each once inserted.
    int length = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;
        ++length;
    }
    // For example, "a\r\nb" counts 3, so the caret lands 3 past start.
    FAnchor = FCaret = start + length;
    // A format set for an empty selection applies to one insertion only.
    FInsertion.reset();
    Replaced(kind);
    return true;
}

// What follows every change of the text.
void RichEditState::Replaced(ChangeKind kind) {
    if (kind != ChangeKind::Program)
        FModified = true;
    // Only a Typing change leaves a run open for the next key; every other kind ends it.
    FTypingRun = kind == ChangeKind::Typing;
    FLinesValid = false;
    ScrollToCaret();
    Invalidate();
    NotifyChange();
    SendRequestResize(false);
}

LRESULT RichEditState::WMCreate(const CREATESTRUCTW& create) {
    // A null font gives the default-constructed format.
    FDefault = FormatOfFont(nullptr);
    FRect = FormatRect();
    // The window text from creation goes in directly, without undo, the modified flag or
    // notifications.
    if (create.lpszName && *create.lpszName)
        FDoc.Replace(0, 0, String(create.lpszName), FDefault);
    // A bar the window was made with shows from the start only if the text needs it.
    UpdateScrollBars();
    return 0;
}

// New text replaces everything; text that starts as RTF is read as RTF.
LRESULT RichEditState::WMSetText(LPCWSTR text) {
    // A null text empties the control.
    String value = text ? String(text) : String();
    // Setting the text drops the undo step, so EM_UNDO cannot bring the old text back.
    FUndo.reset();
    // The text counts as RTF only when it begins with "{\rtf" at its very first character.
    if (value.rfind(u"{\\rtf", 0) == 0) {
        std::string bytes;
        bytes.reserve(value.size());
        // RTF is ASCII; a character beyond it goes in as UTF-8, which the reader takes as such.
        int size = WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0,
                                       nullptr, nullptr);
        bytes.resize(static_cast<size_t>(std::max(size, 0)));
        WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), bytes.data(), size,
                            nullptr, nullptr);
        Document read;
        richedit::ReadRtf(bytes, FDefault, read);
        FDoc = std::move(read);
    } else {
        FDoc.Clear();
        FDoc.Replace(0, 0, value, FDefault);
    }
    FAnchor = FCaret = 0;
    FScrollX = FScrollY = 0;
    FModified = false;
    FInsertion.reset();
    Replaced(ChangeKind::Program);
    FModified = false;
    return TRUE;
}

LRESULT RichEditState::WMGetText(WPARAM size, LPWSTR buffer) const {
    if (!buffer || size == 0)
        return 0;
    String text = FDoc.Plain(0, FDoc.Length(), true);
    // Copies at most size - 1 characters, then a NUL. For example, a buffer of 4 with "hello" gets
    // "hel" and the answer 3.
    size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

LRESULT RichEditState::WMSetFont(HFONT font, bool redraw) {
    FFont = font;
    // Only the default changes. Text already in the document keeps its own formats.
    FDefault = FormatOfFont(font);
    FLinesValid = false;
    if (redraw)
        Invalidate();
    return 0;
}

LRESULT RichEditState::WMSize() {
    // A rectangle set by EM_SETRECT stays as set. Otherwise the rectangle follows the new client
    // area.
    if (!FCustomRect)
        FRect = FormatRect();
    FLinesValid = false;
    ScrollToCaret();
    Invalidate();
    SendRequestResize(false);
    return 0;
}

LRESULT RichEditState::WMStyleChanged(int which, const STYLESTRUCT* style) {
    if (which != GWL_STYLE || !style)
        return 0;
    // ES_MULTILINE keeps its value from creation. A style change cannot turn it on or off.
    constexpr DWORD Fixed = ES_MULTILINE;
    FStyle = (FStyle & Fixed) | (style->styleNew & ~Fixed);
    // Bars named in a new style are added to the ones asked for; none are taken away.
    FBars |= style->styleNew & (WS_VSCROLL | WS_HSCROLL);
    FLinesValid = false;
    Invalidate();
    return 0;
}

LRESULT RichEditState::WMSetFocus() {
    FFocused = true;
    // A caret 1 pixel wide and 16 high. It exists only while the window has focus, which is why
    // UpdateCaret checks FFocused.
    CreateCaret(FHwnd, nullptr, 1, 16);
    UpdateCaret();
    ShowCaret(FHwnd);
    Invalidate();
    Notify(EN_SETFOCUS);
    return 0;
}

LRESULT RichEditState::WMKillFocus() {
    FFocused = false;
    FTypingRun = false;
    DestroyCaret();
    Invalidate();
    Notify(EN_KILLFOCUS);
    return 0;
}

LRESULT RichEditState::WMGetDlgCode(const MSG* msg) const {
    // A single-line control wants characters, arrows and EM_SETSEL. A multiline control wants all
    // keys, except that it leaves an Escape keydown to the dialog.
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!Multi())
        return code;
    code |= DLGC_WANTALLKEYS;
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_ESCAPE))
        code &= ~DLGC_WANTALLKEYS;
    return code;
}

// ---- Editing by keys, mouse and clipboard ----

LRESULT RichEditState::WMChar(Char c) {
    // A character that SendEditShortcut answers true for is consumed here.
    if (SendEditShortcut(FHwnd, c))
        return 0;
    switch (c) {
    case 0x01: // Ctrl+A
        SetSel(0, FDoc.Length());
        return 0;
    case 0x08: { // Backspace
        if (ReadOnly())
            return 0;
        // With an empty selection, Backspace removes from the position before the caret; otherwise
        // it removes the selection. It counts as typing, so repeated Backspace is undone as one
        // step.
        int start = FAnchor == FCaret ? Prev(FCaret) : SelMin();
        Replace(start, SelMax(), String(), ChangeKind::Typing);
        return 0;
    }
    case u'\r':
    case u'\n':
        // Enter inserts a single "\r" as a User change, so it gets its own undo step and ends a
        // typing run.
        if (Multi() && !ReadOnly())
            Replace(SelMin(), SelMax(), String(u"\r"), ChangeKind::User);
        return 0;
    case u'\t':
        if (Multi() && !ReadOnly())
            Replace(SelMin(), SelMax(), String(u"\t"), ChangeKind::Typing);
        return 0;
    default:
        break;
    }
    // Other control characters and DEL insert nothing, nor does anything in a read-only control.
    if (c < 0x20 || c == 0x7F || ReadOnly())
        return 0;
    Replace(SelMin(), SelMax(), String(1, c), ChangeKind::Typing);
    return 0;
}

LRESULT RichEditState::WMKeyDown(int key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    Extend extend = shift ? Extend::Yes : Extend::No;
    switch (key) {
    case VK_LEFT:
        // Ctrl moves by words. Shift keeps the anchor, so the selection grows.
        MoveCaret(control ? WordLeft(FCaret) : Prev(FCaret), extend);
        break;
    case VK_RIGHT:
        MoveCaret(control ? WordRight(FCaret) : Next(FCaret), extend);
        break;
    case VK_UP:
    case VK_DOWN: {
        // The line above or below on the screen: in a table row, the cell's next line, or past the
        // band of the cell's row from its first or last line, and past the whole row where that finds
        // no line further on.
        const std::vector<LayoutLine>& lines = Lines();
        size_t index = static_cast<size_t>(LineOf(FCaret));
        const LayoutLine& line = lines[index];
        bool up = key == VK_UP;
        auto sameCell = [&](size_t other) {
            return other < lines.size() && lines[other].paragraph == line.paragraph &&
                   lines[other].cell == line.cell;
        };
        // edge is set when the caret's line is in a table cell and the next line in that direction
        // is not in the same cell's paragraph. At index 0, index - 1 wraps to the largest size_t,
        // which the bound check in sameCell rejects.
        bool edge = line.cell >= 0 && !sameCell(up ? index - 1 : index + 1);
        // The target y is one pixel above the current band, or the first pixel below it. At a cell
        // edge, the band is the whole row rather than the line.
        int y = up ? (edge ? line.rowTop : line.top) - 1
                   : (edge ? line.rowTop + line.rowHeight : line.top + line.height);
        POINT at = PosOf(FCaret);
        RECT rect = FormatRect();
        // When the row's band leads to no line further on inside the block, y jumps past the whole
        // block.
        if (edge && y >= line.blockTop && y < line.blockBottom) {
            const LayoutLine& found = lines[richedit::LineAt(lines, at.x - rect.left + FScrollX, y)];
            if (up ? found.top >= line.top : found.top <= line.top)
                y = up ? line.blockTop - 1 : line.blockBottom;
        }
        // Going above the first line moves to position 0, and going below the last line moves to
        // the end of the text.
        if (y < 0 || y >= lines.back().Bottom()) {
            MoveCaret(up ? 0 : FDoc.Length(), extend);
            break;
        }
        // Converts the layout y back to client coordinates for CharAt, keeping the caret's x.
        at.y = rect.top + y - FScrollY;
        MoveCaret(CharAt(at), extend);
        break;
    }
    case VK_HOME:
    case VK_END: {
        if (control) {
            MoveCaret(key == VK_HOME ? 0 : FDoc.Length(), extend);
            break;
        }
        const LayoutLine& line = Lines()[static_cast<size_t>(LineOf(FCaret))];
        // Home and End go to the start and end of the line on screen, not of the paragraph.
        MoveCaret(key == VK_HOME ? line.start : line.end, extend);
        break;
    }
    case VK_DELETE:
        if (ReadOnly())
            break;
        if (shift) {
            // Shift+Delete sends WM_CUT, so the cut goes through the window procedure like any
            // other.
            SendMessageW(FHwnd, WM_CUT, 0, 0);
            break;
        }
        // With an empty selection, Delete removes from the caret to the next position. Each Delete
        // is its own undo step.
        Replace(SelMin(), FAnchor == FCaret ? Next(FCaret) : SelMax(), String(), ChangeKind::User);
        break;
    case VK_INSERT:
        // Ctrl+Insert copies and Shift+Insert pastes, both as messages to this window.
        if (control)
            SendMessageW(FHwnd, WM_COPY, 0, 0);
        else if (shift)
            SendMessageW(FHwnd, WM_PASTE, 0, 0);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT RichEditState::WMLButtonDown(WPARAM keys, POINT point) {
    // Takes focus and starts a drag. The capture lets mouse moves outside the window keep
    // extending the selection.
    SetFocus(FHwnd);
    int pos = CharAt(point);
    // Shift+click keeps the anchor and extends the selection to the clicked position.
    SetSel((keys & MK_SHIFT) ? FAnchor : pos, pos);
    FSelecting = true;
    SetCapture(FHwnd);
    return 0;
}

// A double click selects the word under the mouse.
LRESULT RichEditState::WMLButtonDblClk(POINT point) {
    const String& text = FDoc.Text();
    const int pos = CharAt(point);
    // The selection starts at the word under the mouse. Where WordRight passes IsDelimiter as the
    // last predicate, this passes one that is never true.
    SetSel(WordStartAt(text, pos, IsDelimiter),
           NextWordStart(text, pos, IsDelimiter, [](Char) { return false; }));
    return 0;
}

LRESULT RichEditState::WMMouseMove(POINT point) {
    // A drag extends from the anchor the button press set, and only while this window holds the
    // capture.
    if (FSelecting && GetCapture() == FHwnd)
        SetSel(FAnchor, CharAt(point));
    return 0;
}

LRESULT RichEditState::WMLButtonUp() {
    if (FSelecting) {
        FSelecting = false;
        if (GetCapture() == FHwnd)
            ReleaseCapture();
    }
    return 0;
}

LRESULT RichEditState::WMClear() {
    // Removes the selection only. With an empty selection nothing is deleted.
    if (!ReadOnly() && FAnchor != FCaret)
        Replace(SelMin(), SelMax(), String(), ChangeKind::User);
    return 0;
}

LRESULT RichEditState::WMCopy() const {
    if (FAnchor == FCaret)
        return 0;
    PutClipboardText(FHwnd, FDoc.Plain(SelMin(), SelMax(), true));
    return 0;
}

LRESULT RichEditState::WMCut() {
    if (ReadOnly() || FAnchor == FCaret)
        return 0;
    // Copies before removing, since the text is gone after the replace.
    WMCopy();
    Replace(SelMin(), SelMax(), String(), ChangeKind::User);
    return 0;
}

LRESULT RichEditState::WMPaste() {
    if (ReadOnly())
        return 0;
    // Clipboard text goes in as a User change, so it is held to the limit and can be undone.
    String text = ClipboardText(FHwnd);
    if (!text.empty())
        Replace(SelMin(), SelMax(), text, ChangeKind::User);
    return 0;
}

LRESULT RichEditState::EMUndo() {
    if (!FUndo)
        return FALSE;
    // Undoing swaps, so a second undo redoes.
    auto redo = std::make_unique<Document>(FDoc);
    int anchor = FAnchor, caret = FCaret;
    FDoc = *FUndo;
    FUndo = std::move(redo);
    // The saved positions are kept within the restored text's length.
    FAnchor = std::min(FUndoAnchor, FDoc.Length());
    FCaret = std::min(FUndoCaret, FDoc.Length());
    FUndoAnchor = anchor;
    FUndoCaret = caret;
    FTypingRun = false;
    Replaced(ChangeKind::User);
    FTypingRun = false;
    return TRUE;
}

LRESULT RichEditState::EMEmptyUndoBuffer() {
    FUndo.reset();
    FTypingRun = false;
    return 0;
}

// ---- Caret and selection ----

void RichEditState::SetSel(int anchor, int caret) {
    // Both ends are clamped into the text. For example, SetSel(-5, 1000) on 20 characters selects
    // 0..20.
    anchor = std::clamp(anchor, 0, FDoc.Length());
    caret = std::clamp(caret, 0, FDoc.Length());
    bool changed = anchor != FAnchor || caret != FCaret;
    FAnchor = anchor;
    FCaret = caret;
    // Any call ends a typing run, even one that leaves the selection as it was.
    FTypingRun = false;
    if (changed) {
        // The insertion format, scroll, repaint and EN_SELCHANGE follow only a real move of the
        // selection.
        FInsertion.reset();
        ScrollToCaret();
        Invalidate();
        NotifySelChange();
    }
}

int RichEditState::Prev(int pos) const {
    return CharBefore(FDoc.Text(), pos, false);
}

int RichEditState::Next(int pos) const {
    return CharAfter(FDoc.Text(), pos, false);
}

int RichEditState::WordLeft(int pos) const {
    return PrevWordStart(FDoc.Text(), pos, IsDelimiter);
}

int RichEditState::WordRight(int pos) const {
    // Paragraph ends are delimiters too: Ctrl+Right goes on to the next paragraph's first word.
    return NextWordStart(FDoc.Text(), pos, IsDelimiter, IsDelimiter);
}

LRESULT RichEditState::EMGetSel(DWORD* start, DWORD* end) const {
    if (start)
        *start = static_cast<DWORD>(SelMin());
    if (end)
        *end = static_cast<DWORD>(SelMax());
    // The answer packs both ends as words, capped at 0xFFFF; for example, 70000 answers 65535. The
    // full values go through the pointers.
    return MAKELRESULT(static_cast<WORD>(std::min(SelMin(), 0xFFFF)),
                       static_cast<WORD>(std::min(SelMax(), 0xFFFF)));
}

// (0, -1) selects all; a negative start takes the selection away, leaving the caret at its end.
LRESULT RichEditState::EMSetSel(int start, int end) {
    if (start < 0) {
        SetSel(SelMax(), SelMax());
    } else {
        if (end < 0)
            end = FDoc.Length();
        SetSel(start, end);
    }
    // Answers the end of the selection after the change.
    return SelMax();
}

LRESULT RichEditState::EMExGetSel(CHARRANGE* range) const {
    if (range)
        *range = CHARRANGE{SelMin(), SelMax()};
    return 0;
}

LRESULT RichEditState::EMExSetSel(const CHARRANGE* range) {
    // A null range changes nothing and answers the current selection end.
    if (!range)
        return SelMax();
    return EMSetSel(range->cpMin, range->cpMax);
}

LRESULT RichEditState::EMReplaceSel(bool canUndo, LPCWSTR text) {
    // With canUndo the change is a User change: held to the limit, saved for undo, and it marks
    // the text modified. Without it, the change is a Program change, and modified is set
    // explicitly after.
    FTypingRun = false;
    Replace(SelMin(), SelMax(), text ? String(text) : String(),
            canUndo ? ChangeKind::User : ChangeKind::Program);
    if (!canUndo)
        FModified = true;
    return 0;
}

LRESULT RichEditState::EMGetSelText(LPWSTR buffer) const {
    if (!buffer)
        return 0;
    // The text has bare paragraph ends, not CRLF. The answer excludes the NUL written after it.
    String text = FDoc.Plain(SelMin(), SelMax(), false);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT RichEditState::EMGetTextRange(TEXTRANGEW* range) const {
    if (!range || !range->lpstrText)
        return 0;
    int start = std::clamp(range->chrg.cpMin, 0, FDoc.Length());
    // A negative cpMax reads to the end. Otherwise both ends are clamped into the text, with the
    // end no less than the start.
    int end = range->chrg.cpMax < 0 ? FDoc.Length() : std::clamp(range->chrg.cpMax, start, FDoc.Length());
    String text = FDoc.Plain(start, end, false);
    std::copy(text.begin(), text.end(), range->lpstrText);
    range->lpstrText[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT RichEditState::EMGetTextEx(const GETTEXTEX* info, LPWSTR buffer) const {
    if (!info || !buffer || info->cb == 0)
        return 0;
    // cb is the buffer size in bytes, whatever the code page.
    bool crlf = (info->flags & GT_USECRLF) != 0;
    String text = (info->flags & GT_SELECTION) ? FDoc.Plain(SelMin(), SelMax(), crlf)
                                               : FDoc.Plain(0, FDoc.Length(), crlf);
    if (info->codepage == CP_UNICODE) {
        // For UTF-16, room is in characters. For example, cb 10 gives room for 5, which holds at
        // most 4 characters and a NUL.
        size_t room = info->cb / sizeof(Char);
        if (room == 0)
            return 0;
        size_t count = std::min(text.size(), room - 1);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    // The text is cut to the buffer, never inside a character of a multi-byte code page.
    int needed = WideCharToMultiByte(info->codepage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                     0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(std::max(needed, 0)), '\0');
    // For CP_UTF8, WideCharToMultiByte requires a null default character and used-flag, so those
    // are passed only for other code pages.
    if (needed > 0)
        WideCharToMultiByte(info->codepage, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                            needed, info->codepage == CP_UTF8 ? nullptr : info->lpDefaultChar,
                            info->codepage == CP_UTF8 ? nullptr : info->lpUsedDefChar);
    // At most cb - 1 bytes are kept, leaving room for the NUL.
    size_t count = std::min(converted.size(), static_cast<size_t>(info->cb) - 1);
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so a sequence is not split. For
    // example, "aé" is 61 C3 A9; with cb 3, count 2 lands on A9 and drops back to 1, giving "a".
    if (info->codepage == CP_UTF8 || info->codepage == CP_ACP)
        while (count > 0 && count < converted.size() &&
               (static_cast<unsigned char>(converted[count]) & 0xC0) == 0x80)
            --count;
    auto* bytes = reinterpret_cast<char*>(buffer);
    std::copy_n(converted.data(), count, bytes);
    bytes[count] = 0;
    return static_cast<LRESULT>(count);
}

LRESULT RichEditState::EMGetTextLengthEx(const GETTEXTLENGTHEX* info) const {
    if (!info)
        return E_INVALIDARG;
    String text = FDoc.Plain(0, FDoc.Length(), (info->flags & GTL_USECRLF) != 0);
    // A byte count in a code page is found by converting the text.
    if ((info->flags & GTL_NUMBYTES) && info->codepage != CP_UNICODE)
        return WideCharToMultiByte(info->codepage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    // Otherwise the answer is characters, doubled when bytes of UTF-16 are asked for.
    return static_cast<LRESULT>(text.size()) * ((info->flags & GTL_NUMBYTES) ? 2 : 1);
}

LRESULT RichEditState::EMExLimitText(LPARAM limit) {
    // Zero or a negative limit gives 65536. Larger limits are capped at 0x7FFFFFFE.
    FLimit = limit <= 0 ? 65536 : static_cast<LONG>(std::min<LPARAM>(limit, 0x7FFFFFFE));
    return 0;
}

LRESULT RichEditState::EMSetModify(bool modified) {
    FModified = modified;
    return 0;
}

LRESULT RichEditState::EMSetReadOnly(bool readOnly) {
    // Updates both the cached style and the window style, so a GetWindowLong by the caller agrees
    // with ReadOnly().
    FStyle = readOnly ? (FStyle | ES_READONLY) : (FStyle & ~ES_READONLY);
    SetWindowLongW(FHwnd, GWL_STYLE,
                   static_cast<LONG>(readOnly ? (GetWindowLongW(FHwnd, GWL_STYLE) | ES_READONLY)
                                              : (GetWindowLongW(FHwnd, GWL_STYLE) & ~ES_READONLY)));
    return TRUE;
}

LRESULT RichEditState::EMGetRect(RECT* rect) const {
    if (rect)
        *rect = FormatRect();
    return 0;
}

LRESULT RichEditState::EMSetRect(const RECT* rect, bool redraw) {
    if (rect) {
        FRect = *rect;
        FCustomRect = true;
    } else {
        // A null rectangle goes back to the client-derived one. WMSize then tracks the window size
        // again.
        FCustomRect = false;
        FRect = FormatRect();
    }
    FLinesValid = false;
    if (redraw)
        Invalidate();
    return 0;
}

// Lines here are paragraphs: a wrapped paragraph is one line for these queries.
LRESULT RichEditState::EMLineIndex(int line) const {
    // A negative line means the paragraph holding the caret.
    if (line < 0)
        line = FDoc.ParagraphOf(FCaret);
    // A line past the last paragraph answers -1.
    if (line >= FDoc.ParagraphCount())
        return -1;
    return FDoc.ParagraphStart(line);
}

LRESULT RichEditState::EMLineLength(int index) const {
    if (index < 0)
        index = FCaret;
    // An index past the end answers 0. A negative index means the caret's paragraph.
    if (index > FDoc.Length())
        return 0;
    int paragraph = FDoc.ParagraphOf(index);
    return FDoc.ParagraphEnd(paragraph) - FDoc.ParagraphStart(paragraph);
}

LRESULT RichEditState::EMLineFromChar(int index) const {
    return FDoc.ParagraphOf(index < 0 ? FCaret : index);
}

// The buffer's first word holds its size in characters; the line is not terminated.
LRESULT RichEditState::EMGetLine(int line, LPWSTR buffer) const {
    if (!buffer || line < 0 || line >= FDoc.ParagraphCount())
        return 0;
    // For example, a first word of 5 with the line "abcdefg" copies "abcde" and answers 5.
    size_t room = *reinterpret_cast<const WORD*>(buffer);
    String text = FDoc.Plain(FDoc.ParagraphStart(line), FDoc.ParagraphEnd(line), false);
    size_t count = std::min(text.size(), room);
    std::copy_n(text.data(), count, buffer);
    return static_cast<LRESULT>(count);
}

LRESULT RichEditState::EMScrollCaret() {
    ScrollToCaret();
    return 0;
}

// The top left of the character at index, in client coordinates; the point is a POINTL.
LRESULT RichEditState::EMPosFromChar(POINT* point, int index) {
    // The index is clamped into the text, so a position past the end gives the end's point.
    if (point)
        *point = PosOf(std::clamp(index, 0, FDoc.Length()));
    return 0;
}

LRESULT RichEditState::EMCharFromPos(const POINT* point) {
    // A null point answers 0.
    return point ? CharAt(*point) : 0;
}

// ---- Formats ----

// Fills format with what the range has in common: the mask keeps the attributes that are the same
// throughout.
LRESULT RichEditState::EMGetCharFormat(WPARAM which, CHARFORMAT2W* out) const {
    // cbSize must be that of CHARFORMATW or CHARFORMAT2W; any other size answers 0 and writes
    // nothing.
    if (!out || (out->cbSize != sizeof(CHARFORMATW) && out->cbSize != sizeof(CHARFORMAT2W)))
        return 0;
    const bool selection = which == SCF_SELECTION;
    // With an empty selection this is the format the next typed character would get; without
    // SCF_SELECTION it is the default.
    CharFormat first = selection ? InsertionFormat() : FDefault;
    DWORD mask = CFM_ALL;
    // Every character is compared with the first, and each attribute that differs anywhere drops
    // out of the mask. For example, a half-bold selection clears CFM_BOLD, while dwEffects shows
    // the first character's bold.
    if (selection && SelMin() < SelMax()) {
        first = FDoc.FormatAt(SelMin());
        for (int i = SelMin() + 1; i < SelMax(); ++i) {
            const CharFormat& other = FDoc.FormatAt(i);
            if (other.face != first.face)
                mask &= ~CFM_FACE;
            if (other.height != first.height)
                mask &= ~CFM_SIZE;
            if (other.offset != first.offset)
                mask &= ~CFM_OFFSET;
            if (other.charSet != first.charSet)
                mask &= ~CFM_CHARSET;
            DWORD differ = other.effects ^ first.effects;
            // The effect bits are the same values in the CFM_ and CFE_ sets of richedit.h, so one
            // XOR serves both.
            mask &= ~(differ & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK));
            // The colour counts as different if only one side is automatic, or if both are
            // explicit with different values.
            if ((differ & CFE_AUTOCOLOR) || (!(first.effects & CFE_AUTOCOLOR) && other.color != first.color))
                mask &= ~CFM_COLOR;
        }
    }
    UINT size = out->cbSize;
    auto* bytes = reinterpret_cast<BYTE*>(out);
    // Zeroes everything after cbSize, and only up to the caller's cbSize, so a smaller CHARFORMATW
    // is not written past.
    std::fill(bytes + sizeof(UINT), bytes + size, BYTE{0});
    out->dwMask = mask;
    out->dwEffects =
        first.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK | CFE_AUTOCOLOR);
    out->yHeight = first.height;
    out->yOffset = first.offset;
    out->crTextColor = first.color;
    out->bCharSet = first.charSet;
    // At most LF_FACESIZE - 1 characters are copied; the zeroing above leaves the NUL after them.
    size_t length = std::min<size_t>(first.face.size(), LF_FACESIZE - 1);
    std::copy_n(first.face.data(), length, out->szFaceName);
    // wWeight exists only in CHARFORMAT2W.
    if (size == sizeof(CHARFORMAT2W))
        out->wWeight = (first.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    return static_cast<LRESULT>(mask);
}

LRESULT RichEditState::EMSetCharFormat(WPARAM which, const CHARFORMAT2W* in) {
    if (!in || (in->cbSize != sizeof(CHARFORMATW) && in->cbSize != sizeof(CHARFORMAT2W)))
        return 0;
    CHARFORMAT2W format{};
    // Copies only the caller's cbSize bytes into a zeroed CHARFORMAT2W, so a smaller CHARFORMATW
    // reads as one with empty extra fields.
    std::copy_n(reinterpret_cast<const BYTE*>(in), in->cbSize, reinterpret_cast<BYTE*>(&format));
    auto change = [format](CharFormat& target) {
        DWORD mask = format.dwMask;
        // Each effect in the mask is set or cleared as dwEffects says; effects outside the mask
        // are left as they were.
        for (DWORD bit : {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_LINK})
            if (mask & bit)
                target.effects = (format.dwEffects & bit) ? (target.effects | bit) : (target.effects & ~bit);
        // The height is kept within 20..32760 twips and the offset within ±32760.
        if (mask & CFM_SIZE)
            target.height = std::clamp<LONG>(format.yHeight, 20, 32760);
        if (mask & CFM_OFFSET)
            target.offset = std::clamp<LONG>(format.yOffset, -32760, 32760);
        if (mask & CFM_CHARSET)
            target.charSet = format.bCharSet;
        if (mask & CFM_FACE) {
            const WCHAR* face = format.szFaceName;
            target.face.assign(face, std::find(face, face + LF_FACESIZE - 1, u'\0'));
        }
        // Text that stops being a link forgets where it led.
        if ((mask & CFM_LINK) && !(format.dwEffects & CFE_LINK))
            target.link.clear();
        if (mask & CFM_COLOR) {
            if (format.dwEffects & CFE_AUTOCOLOR) {
                target.effects |= CFE_AUTOCOLOR;
                target.color = 0;
            } else {
                target.effects &= ~CFE_AUTOCOLOR;
                // The high byte of the colour is dropped.
                target.color = format.crTextColor & 0x00FFFFFF;
            }
        }
    };
    // A format change of the text changes the document as an edit of it does; the format of what is
    // typed next, or of a control without text, does not.
    if (which & SCF_ALL) {
        // SCF_ALL changes all text and the default. It counts as a modification only when there is
        // text to change.
        FDoc.ChangeFormat(0, FDoc.Length(), change);
        change(FDefault);
        FModified = FModified || FDoc.Length() > 0;
    } else if (which & SCF_SELECTION) {
        // An empty selection changes no text. The format is kept for the next insertion until the
        // selection moves, so there is nothing to lay out or redraw.
        if (SelMin() == SelMax()) {
            CharFormat insertion = InsertionFormat();
            change(insertion);
            // FInsertion is cleared by SetSel when the selection moves and by Replace after one
            // insertion.
            FInsertion = insertion;
            return TRUE;
        }
        FDoc.ChangeFormat(SelMin(), SelMax(), change);
        FModified = true;
    } else {
        // Without SCF_SELECTION or SCF_ALL only the default changes.
        change(FDefault);
        // The default is the format of text that has none of its own: all of it while it is empty.
        if (FDoc.Length() > 0)
            return TRUE;
    }
    FLinesValid = false;
    Invalidate();
    SendRequestResize(false);
    return TRUE;
}

LRESULT RichEditState::EMGetParaFormat(PARAFORMAT2* out) const {
    if (!out || (out->cbSize != sizeof(PARAFORMAT) && out->cbSize != sizeof(PARAFORMAT2)))
        return 0;
    // In a table row, the paragraphs are those of its cells.
    const ParagraphLayout& para = FDoc.LayoutAt(SelMin());
    // The PARAFORMAT2-only attributes are reported only to a caller that passed that size.
    DWORD mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
                 (out->cbSize == sizeof(PARAFORMAT2) ? PFM_LINESPACING | PFM_RTLPARA : 0);
    // Each paragraph in the selection is compared with the one at its start, and any attribute
    // that differs drops out of the mask.
    FDoc.VisitLayouts(SelMin(), SelMax(), [&](const ParagraphLayout& other) {
        if (other.startIndent != para.startIndent)
            mask &= ~PFM_STARTINDENT;
        if (other.rightIndent != para.rightIndent)
            mask &= ~PFM_RIGHTINDENT;
        if (other.offset != para.offset)
            mask &= ~PFM_OFFSET;
        if (other.alignment != para.alignment)
            mask &= ~PFM_ALIGNMENT;
        if (other.tabs != para.tabs)
            mask &= ~PFM_TABSTOPS;
        if (other.lineSpacingRule != para.lineSpacingRule || other.lineSpacing != para.lineSpacing)
            mask &= ~PFM_LINESPACING;
        if (other.rightToLeft != para.rightToLeft)
            mask &= ~PFM_RTLPARA;
    });
    UINT size = out->cbSize;
    auto* bytes = reinterpret_cast<BYTE*>(out);
    std::fill(bytes + sizeof(UINT), bytes + size, BYTE{0});
    out->dwMask = mask;
    out->dxStartIndent = para.startIndent;
    out->dxRightIndent = para.rightIndent;
    out->dxOffset = para.offset;
    out->wAlignment = para.alignment;
    // The tab count is the size of the first paragraph's list.
    out->cTabCount = static_cast<short>(para.tabs.size());
    std::copy(para.tabs.begin(), para.tabs.end(), out->rgxTabs);
    if (size == sizeof(PARAFORMAT2)) {
        out->bLineSpacingRule = para.lineSpacingRule;
        out->dyLineSpacing = para.lineSpacing;
        out->wEffects = para.rightToLeft ? PFE_RTLPARA : 0;
    }
    return static_cast<LRESULT>(mask);
}

LRESULT RichEditState::EMSetParaFormat(const PARAFORMAT2* in) {
    if (!in || (in->cbSize != sizeof(PARAFORMAT) && in->cbSize != sizeof(PARAFORMAT2)))
        return FALSE;
    constexpr LONG MaxIndent = 1 << 22;
    FDoc.ChangeLayouts(SelMin(), SelMax(), [&](ParagraphLayout& para) {
        // PFM_OFFSETINDENT adds to the current indent and wins over PFM_STARTINDENT. For example,
        // 720 plus 360 gives 1080. All indents stay within ±MaxIndent.
        if (in->dwMask & PFM_OFFSETINDENT)
            para.startIndent = std::clamp(para.startIndent + in->dxStartIndent, -MaxIndent, MaxIndent);
        else if (in->dwMask & PFM_STARTINDENT)
            para.startIndent = std::clamp(in->dxStartIndent, -MaxIndent, MaxIndent);
        if (in->dwMask & PFM_RIGHTINDENT)
            para.rightIndent = std::clamp(in->dxRightIndent, -MaxIndent, MaxIndent);
        if (in->dwMask & PFM_OFFSET)
            para.offset = std::clamp(in->dxOffset, -MaxIndent, MaxIndent);
        // An alignment outside PFA_LEFT..PFA_JUSTIFY is ignored.
        if ((in->dwMask & PFM_ALIGNMENT) && in->wAlignment >= PFA_LEFT && in->wAlignment <= PFA_JUSTIFY)
            para.alignment = in->wAlignment;
        if (in->dwMask & PFM_TABSTOPS) {
            // At most MAX_TAB_STOPS stops are kept, each clamped to 0..MaxIndent, then sorted with
            // duplicates removed. For example, {720, 360, 720} becomes {360, 720}.
            int count = std::clamp<int>(in->cTabCount, 0, MAX_TAB_STOPS);
            para.tabs.clear();
            for (int t = 0; t < count; ++t)
                para.tabs.push_back(std::clamp(in->rgxTabs[t], LONG{0}, MaxIndent));
            std::sort(para.tabs.begin(), para.tabs.end());
            para.tabs.erase(std::unique(para.tabs.begin(), para.tabs.end()), para.tabs.end());
        }
        // Line spacing needs the PARAFORMAT2 size and a rule of at most 5; otherwise it is left
        // unchanged.
        if ((in->dwMask & PFM_LINESPACING) && in->cbSize == sizeof(PARAFORMAT2) &&
            in->bLineSpacingRule <= 5) {
            para.lineSpacingRule = in->bLineSpacingRule;
            para.lineSpacing = std::clamp(in->dyLineSpacing, LONG{0}, MaxIndent);
        }
        if ((in->dwMask & PFM_RTLPARA) && in->cbSize == sizeof(PARAFORMAT2))
            para.rightToLeft = (in->wEffects & PFE_RTLPARA) != 0;
    });
    FModified = true;
    FLinesValid = false;
    Invalidate();
    SendRequestResize(false);
    return TRUE;
}

LRESULT RichEditState::EMSetBkgndColor(bool useSystem, COLORREF color) {
    // Answers the colour that was in effect, which is the system window colour while the system
    // background is used.
    COLORREF old = FSysBackground ? GetSysColor(COLOR_WINDOW) : FBackground;
    FSysBackground = useSystem;
    FBackground = color;
    Invalidate();
    return static_cast<LRESULT>(old);
}

LRESULT RichEditState::EMSetEventMask(DWORD mask) {
    DWORD old = FEventMask;
    FEventMask = mask;
    return static_cast<LRESULT>(old);
}

LRESULT RichEditState::EMSetTargetDevice(LPARAM lineWidth) {
    // A line width of 1 turns wrapping off, and any other width turns it back on. Wrapping still
    // also depends on the style, as in Wraps().
    FNoWrap = lineWidth == 1;
    FLinesValid = false;
    Invalidate();
    SendRequestResize(false);
    return TRUE;
}

// ---- Streams ----

// Reads the whole stream, then puts it in place of the selection (SFF_SELECTION) or of everything.
// Answers the number of characters read.
LRESULT RichEditState::EMStreamIn(WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback)
        return 0;
    std::string bytes;
    std::vector<BYTE> chunk(static_cast<size_t>(StreamChunk));
    stream->dwError = 0;
    // Stops at a callback error, when the callback gives no bytes, or once the size has reached
    // MaxStreamBytes, which is checked before each call.
    while (bytes.size() < MaxStreamBytes) {
        LONG got = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, chunk.data(), StreamChunk, &got);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        if (got <= 0)
            break;
        // A callback that claims more than the buffer holds adds no more than one chunk.
        bytes.append(reinterpret_cast<const char*>(chunk.data()),
                     static_cast<size_t>(std::min(got, StreamChunk)));
    }
    Document piece;
    bool rtf = false;
    // Rich text that memory cannot hold leaves the control as it was, and the caller learns why.
    if (ExhaustsMemory([&] { rtf = (format & SF_RTF) && richedit::ReadRtf(bytes, FDefault, piece); })) {
        // The error goes back through dwError, and the control is left untouched.
        stream->dwError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }
    if (!rtf) {
        // Text, or RTF that is none: the bytes as characters in the insertion format.
        String text;
        if (format & SF_UNICODE) {
            // UTF-16 bytes are read in little-endian pairs, and an odd last byte is dropped. For
            // example, 41 00 42 gives one character.
            text.resize(bytes.size() / 2);
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<Char>(static_cast<unsigned char>(bytes[2 * i]) |
                                            (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        } else {
            int count =
                MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
            text.resize(static_cast<size_t>(std::max(count, 0)));
            if (count > 0)
                MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                    count);
        }
        // Text longer than the document can hold is cut to MaxDocumentLength characters.
        if (text.size() > static_cast<size_t>(richedit::MaxDocumentLength))
            text.resize(static_cast<size_t>(richedit::MaxDocumentLength));
        piece.Clear();
        bool selection = (format & SFF_SELECTION) != 0;
        // Text read into the selection takes the insertion format; text that replaces everything
        // takes the default.
        piece.Replace(0, 0, text, selection ? InsertionFormat() : FDefault);
    }
    FUndo.reset();
    FTypingRun = false;
    int length = piece.Length();
    // A selection read is a User change, so it marks the text modified. The undo step was dropped
    // above all the same.
    if (format & SFF_SELECTION) {
        int start = SelMin();
        FDoc.Replace(start, SelMax(), piece);
        FAnchor = FCaret = start + length;
        Replaced(ChangeKind::User);
    } else {
        // Replacing everything resets the selection and scroll and clears the modified flag, as
        // WM_SETTEXT does.
        FDoc = std::move(piece);
        FAnchor = FCaret = 0;
        FScrollX = FScrollY = 0;
        Replaced(ChangeKind::Program);
        FModified = false;
    }
    FInsertion.reset();
    // Answers the number of characters that went in, RTF or text.
    return length;
}

// Hands the text to the callback in chunks until it is all out or the callback stops it. Answers the
// number of bytes taken.
LRESULT RichEditState::EMStreamOut(WPARAM format, EDITSTREAM* stream) const {
    if (!stream || !stream->pfnCallback)
        return 0;
    bool selection = (format & SFF_SELECTION) != 0;
    int start = selection ? SelMin() : 0;
    int end = selection ? SelMax() : FDoc.Length();
    std::string bytes;
    // RTF is written by WriteRtf. Text goes out with CRLF line breaks, as little-endian UTF-16 for
    // SF_UNICODE and otherwise in the ANSI code page.
    if (format & SF_RTF) {
        bytes = richedit::WriteRtf(FDoc, start, end);
    } else {
        String text = FDoc.Plain(start, end, true);
        if (format & SF_UNICODE) {
            for (Char c : text) {
                bytes += static_cast<char>(c & 0xFF);
                bytes += static_cast<char>(c >> 8);
            }
        } else {
            int count = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
            bytes.resize(static_cast<size_t>(std::max(count, 0)));
            if (count > 0)
                WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                    count, nullptr, nullptr);
        }
    }
    stream->dwError = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        LONG size =
            static_cast<LONG>(std::min<size_t>(bytes.size() - done, static_cast<size_t>(StreamChunk)));
        LONG taken = 0;
        DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + done),
                                          size, &taken);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        // A callback that takes nothing would be asked forever.
        if (taken <= 0)
            break;
        // A callback that claims more than it was given moves on no further than the chunk.
        done += static_cast<size_t>(std::min(taken, size));
    }
    return static_cast<LRESULT>(done);
}

// ---- Layout, requested size and EM_FORMATRANGE ----

RECT RichEditState::FormatRect() const {
    if (FCustomRect)
        return FRect;
    RECT client{};
    GetClientRect(FHwnd, &client);
    // A little room keeps the caret off the border.
    client.left = std::min(client.left + 1, client.right);
    return client;
}

const std::vector<LayoutLine>& RichEditState::Lines() {
    if (FLinesValid)
        return FLines;
    RECT rect = FormatRect();
    LayoutArea area;
    // A rectangle with right before left lays out at zero width.
    area.width = std::max<int>(0, rect.right - rect.left);
    area.wrap = Wraps();
    area.emptyFormat = FDoc.FormatIndex(InsertionFormat());
    ScreenDC dc;
    // The whole document is laid out with the screen fonts and then kept until FLinesValid is
    // cleared.
    FLines = richedit::LayOut(dc, FScreenFonts, FDoc, 0, FDoc.Length(), area);
    FLinesValid = true;
    return FLines;
}

// The first line whose next start lies beyond pos holds it. A pos equal to a line's end belongs to
// that line when the break skipped characters, and the last line takes the end of the text. For
// example, a line with end 10 and next 11 holds position 10.
int RichEditState::LineOf(int pos) {
    const std::vector<LayoutLine>& lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (pos < lines[i].next || i + 1 == lines.size() ||
            (pos == lines[i].end && lines[i].next > lines[i].end))
            return static_cast<int>(i);
    return 0;
}

POINT RichEditState::PosOf(int pos) {
    const std::vector<LayoutLine>& lines = Lines();
    const LayoutLine& line = lines[static_cast<size_t>(LineOf(pos))];
    RECT rect = FormatRect();
    ScreenDC dc;
    int x = richedit::PositionX(dc, FScreenFonts, FDoc, line, pos, 96);
    // Layout coordinates become client coordinates by adding the rectangle's origin and
    // subtracting the scroll.
    return POINT{rect.left + x - FScrollX, rect.top + line.top - FScrollY};
}

int RichEditState::CharAt(POINT point) {
    const std::vector<LayoutLine>& lines = Lines();
    RECT rect = FormatRect();
    // Client coordinates become layout coordinates by adding the scroll back.
    int x = point.x - rect.left + FScrollX;
    size_t index = richedit::LineAt(lines, x, point.y - rect.top + FScrollY);
    ScreenDC dc;
    return richedit::PositionAt(dc, FScreenFonts, FDoc, lines[index], x, 96);
}

void RichEditState::ScrollToCaret() {
    const std::vector<LayoutLine>& lines = Lines();
    const LayoutLine& line = lines[static_cast<size_t>(LineOf(FCaret))];
    RECT rect = FormatRect();
    int height = std::max<int>(1, rect.bottom - rect.top);
    int y = FScrollY;
    // Scrolls only as far as needed to show the caret's line. For example, with a view 100 high,
    // FScrollY 0 and a line at 120 of height 20, y becomes 40.
    if (line.top < y)
        y = line.top;
    else if (line.top + line.height > y + height)
        y = line.top + line.height - height;
    // Text that does not wrap scrolls sideways to show the caret, a little more than just to reach it.
    int x = FScrollX;
    if (!Wraps()) {
        ScreenDC dc;
        int caret = richedit::PositionX(dc, FScreenFonts, FDoc, line, FCaret, 96);
        int width = std::max<int>(1, rect.right - rect.left);
        // The text scrolls a quarter view past the caret. For example, with width 200 and x 0, a
        // caret at 250 gives x = 250 - 200 + 50 = 100; a caret at 30 with x 100 gives max(0, 30 -
        // 50) = 0.
        if (caret < x)
            x = std::max(0, caret - width / 4);
        else if (caret >= x + width)
            x = caret - width + width / 4;
    } else {
        // Wrapped text never scrolls sideways.
        x = 0;
    }
    FScrollX = std::max(0, x);
    FScrollY = std::max(0, y);
    // The bars and the caret are updated even when the offsets did not change. Repainting is left
    // to the caller.
    UpdateScrollBars();
    UpdateCaret();
}

void RichEditState::UpdateCaret() {
    // The caret exists only between WM_SETFOCUS and WM_KILLFOCUS.
    if (!FFocused)
        return;
    POINT at = PosOf(FCaret);
    SetCaretPos(at.x, at.y);
}

void RichEditState::Invalidate() {
    InvalidateRect(FHwnd, nullptr, TRUE);
}

LRESULT RichEditState::EMRequestResize() {
    SendRequestResize(true);
    return 0;
}

// Lays the range out in the rectangle given in twips and draws it when render is set. Answers the first
// character that did not fit; a null range only frees what a previous call kept, which is nothing here.
LRESULT RichEditState::EMFormatRange(bool render, const FORMATRANGE* range) {
    if (!range || !range->hdc)
        return 0;
    HDC dc = range->hdc;
    // Uses the target DC's own resolution, falling back to 96 where it reports none.
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpiX <= 0)
        dpiX = 96;
    if (dpiY <= 0)
        dpiY = 96;
    // Converts twips at 1440 per inch. For example, 1440 twips at 600 DPI is 600 pixels. The
    // product is taken in long long.
    auto toX = [&](LONG twips) { return static_cast<int>(static_cast<long long>(twips) * dpiX / 1440); };
    auto toY = [&](LONG twips) { return static_cast<int>(static_cast<long long>(twips) * dpiY / 1440); };
    RECT area{toX(range->rc.left), toY(range->rc.top), toX(range->rc.right), toY(range->rc.bottom)};
    int start = std::clamp(range->chrg.cpMin, 0, FDoc.Length());
    int end = range->chrg.cpMax < 0 ? FDoc.Length() : std::clamp(range->chrg.cpMax, start, FDoc.Length());
    LayoutArea layout;
    layout.width = std::max<int>(0, area.right - area.left);
    // Always wraps, whatever the window's style, and stops laying out at the area's height.
    layout.wrap = true;
    layout.dpiX = dpiX;
    layout.maxHeight = std::max<int>(0, area.bottom - area.top);
    // Empty text takes the default format here, not the insertion format.
    layout.emptyFormat = FDoc.FormatIndex(FDefault);
    richedit::FontCache fonts(dpiY);
    std::vector<LayoutLine> lines = richedit::LayOut(dc, fonts, FDoc, start, end, layout);
    // When nothing fits, the answer is the start, so a caller printing page by page makes no
    // progress.
    if (lines.empty())
        return start;
    if (render) {
        // Saving and restoring the DC keeps the clip from staying on the caller's DC.
        int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        richedit::DrawLines(dc, fonts, FDoc, lines, POINT{area.left, area.top}, dpiX);
        RestoreDC(dc, saved);
    }
    // The first character past the last line laid out, never beyond the end of the range.
    return std::min(lines.back().next, end);
}

// ---- Scrolling ----

// The height of all lines and the width of the widest, in pixels.
SIZE RichEditState::ContentSize() {
    SIZE size{0, 0};
    for (const LayoutLine& line : Lines()) {
        size.cy = std::max<LONG>(size.cy, line.Bottom());
        size.cx = std::max<LONG>(size.cx, line.Right());
    }
    return size;
}

// A line up or down is the height of the line at the top of the view.
int RichEditState::LineStep() {
    // Uses the height of the first line reaching below the scroll offset, and 16 when there is
    // none.
    for (const LayoutLine& line : Lines())
        if (line.top + line.height > FScrollY)
            return std::max(1, line.height);
    return 16;
}

// Scrolls the view to (x, y), kept within the text.
void RichEditState::ScrollTo(int x, int y) {
    RECT rect = FormatRect();
    SIZE content = ContentSize();
    // For example, content 500 high in a view of 200 gives maxY 300.
    int maxY = std::max<int>(0, content.cy - (rect.bottom - rect.top));
    // The +1 matches the horizontal bar's range, which UpdateScrollBars sets from content.cx + 1.
    // Wrapped text has no horizontal scroll.
    int maxX = Wraps() ? 0 : std::max<int>(0, content.cx + 1 - (rect.right - rect.left));
    x = std::clamp(x, 0, maxX);
    y = std::clamp(y, 0, maxY);
    // An unchanged position neither updates the bars nor repaints.
    if (x == FScrollX && y == FScrollY)
        return;
    FScrollX = x;
    FScrollY = y;
    UpdateScrollBars();
    UpdateCaret();
    Invalidate();
}

void RichEditState::UpdateScrollBars() {
    // FUpdatingBars stops the re-entry that a resize from showing a bar would cause. With no bars
    // asked for there is nothing to do.
    if (FUpdatingBars || !FBars)
        return;
    FUpdatingBars = true;
    // Showing one bar narrows the text, which may wrap taller and need the other: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        RECT before{};
        GetClientRect(FHwnd, &before);
        RECT rect = FormatRect();
        SIZE content = ContentSize();
        // SIF_DISABLENOSCROLL keeps a bar that is not needed shown but disabled, rather than
        // hidden.
        UINT keep = (FStyle & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
        if (FBars & WS_VSCROLL) {
            // The range is 0..height - 1 with the view as the page, so the bar hides once the page
            // covers it. For example, content 500 high in a view of 200 gives max 499 and page
            // 200.
            SCROLLINFO info{sizeof info,
                            SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                            0,
                            std::max<int>(0, content.cy - 1),
                            static_cast<UINT>(std::max<LONG>(0, rect.bottom - rect.top)),
                            FScrollY,
                            0};
            SetScrollInfo(FHwnd, SB_VERT, &info, TRUE);
        }
        if (FBars & WS_HSCROLL) {
            // Wrapped text has an empty range, so the horizontal bar is not needed.
            int width = Wraps() ? 0 : content.cx + 1;
            SCROLLINFO info{sizeof info,
                            SIF_RANGE | SIF_PAGE | SIF_POS | keep,
                            0,
                            std::max(0, width - 1),
                            static_cast<UINT>(std::max<LONG>(0, rect.right - rect.left)),
                            FScrollX,
                            0};
            SetScrollInfo(FHwnd, SB_HORZ, &info, TRUE);
        }
        RECT after{};
        GetClientRect(FHwnd, &after);
        // If the client area did not change, no bar appeared or went and the bars are settled.
        if (EqualRect(&before, &after))
            break;
        // The view may now show more than the text: keep it within.
        SIZE now = ContentSize();
        RECT area = FormatRect();
        // The offsets are pulled back within the new limits before the next round.
        FScrollY = std::clamp<int>(FScrollY, 0, std::max<int>(0, now.cy - (area.bottom - area.top)));
        FScrollX =
            Wraps() ? 0
                    : std::clamp<int>(FScrollX, 0, std::max<int>(0, now.cx + 1 - (area.right - area.left)));
    }
    FUpdatingBars = false;
}

LRESULT RichEditState::WMScroll(int bar, WORD code) {
    RECT rect = FormatRect();
    bool vertical = bar == SB_VERT;
    // A page is the view's height or width.
    int page = std::max<int>(1, vertical ? rect.bottom - rect.top : rect.right - rect.left);
    int pos = vertical ? FScrollY : FScrollX;
    // A vertical line step is the top line's height; a horizontal one is the font's average
    // character width.
    int step = vertical ? LineStep() : std::max(1, FontAverageWidth(ControlFont(FFont)));
    switch (code) {
    case SB_LINEUP:
        pos -= step;
        break;
    case SB_LINEDOWN:
        pos += step;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // nTrackPos holds the full 32-bit position, unlike the 16 bits wParam carries.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(FHwnd, bar, &info);
        pos = info.nTrackPos;
        break;
    }
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Any large value will do, since ScrollTo clamps it to the bottom.
        pos = INT_MAX / 2;
        break;
    default:
        return 0;
    }
    if (vertical)
        ScrollTo(FScrollX, pos);
    else
        ScrollTo(pos, FScrollY);
    return 0;
}

// The wheel scrolls the system's number of lines a notch, whether or not a bar shows.
LRESULT RichEditState::WMMouseWheel(short delta) {
    // Wheel forward (positive delta) scrolls up. For example, with 3 lines a notch, a delta of 120
    // scrolls 3 lines up, while a delta of 30 gives -90 / 120 = 0 lines.
    int lines = -delta * static_cast<int>(GetSystemSettings().wheelScrollLines) / WHEEL_DELTA;
    ScrollTo(FScrollX, FScrollY + lines * LineStep());
    return 0;
}

// ---- Links ----

// A mouse message over a link goes to the parent first.
bool RichEditState::LinkTaken(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!(FEventMask & ENM_LINK))
        return false;
    // Nothing is asked of the parent unless the point is over a link.
    std::optional<CHARRANGE> link = LinkAt(PointOf(lParam));
    return link && NotifyLink(message, wParam, lParam, *link);
}

// Over a link the cursor is the hand, unless the parent sets its own.
LRESULT RichEditState::WMSetCursor(WPARAM wParam, LPARAM lParam) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(FHwnd, &point);
    // Only the client area can show a link; other hit-test codes get the default cursor.
    std::optional<CHARRANGE> link = LOWORD(lParam) == HTCLIENT ? LinkAt(point) : std::nullopt;
    if (!link)
        return DefWindowProcW(FHwnd, WM_SETCURSOR, wParam, lParam);
    // The parent gets WM_SETCURSOR with the client point packed into lParam. A nonzero reply
    // leaves it the parent's cursor to set.
    if (!NotifyLink(WM_SETCURSOR, wParam, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)),
                    *link))
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

// ---- Painting ----

LRESULT RichEditState::WMPaint(HDC given) {
    PaintControl(FHwnd, given, [&](HDC dc) {
        RECT client{};
        GetClientRect(FHwnd, &client);
        // The background colour is read on each paint, so a change of the system colour shows at
        // the next repaint.
        COLORREF background = FSysBackground ? GetSysColor(COLOR_WINDOW) : FBackground;
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        RECT rect = FormatRect();
        int saved = SaveDC(dc);
        // Clipping to the formatting rectangle keeps scrolled text out of the margin.
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        // The selection shows only while focused, unless ES_NOHIDESEL.
        bool showSel = FFocused || (FStyle & ES_NOHIDESEL);
        // A hidden selection is drawn as the empty range 0..0.
        richedit::DrawLines(dc, FScreenFonts, FDoc, Lines(), POINT{rect.left - FScrollX, rect.top - FScrollY},
                            96, showSel ? SelMin() : 0, showSel ? SelMax() : 0);
        RestoreDC(dc, saved);
    });
    return 0;
}

// ---- The window procedure ----

// The mouse messages a parent that asked for ENM_LINK hears of over a link.
bool IsLinkMessage(UINT message) {
    // Key and wheel messages are not offered to the parent here.
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

LRESULT RichEditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The factory reads lParam as the CREATESTRUCTW, so ControlState must call it only for a
    // message that carries one.
    RichEditState* state = ControlState<RichEditState>(
        hwnd, message, [&] { return new RichEditState(hwnd, *reinterpret_cast<CREATESTRUCTW*>(lParam)); });
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // A mouse message the parent took over a link answers 0 and goes no further.
    if (IsLinkMessage(message) && state->LinkTaken(message, wParam, lParam))
        return 0;
    // Messages DecodeEditMessage answers never reach the switch below.
    if (std::optional<LRESULT> result = DecodeEditMessage(state, message, wParam, lParam))
        return *result;
    switch (message) {
    case WM_VSCROLL:
        return state->WMScroll(SB_VERT, LOWORD(wParam));
    case WM_HSCROLL:
        return state->WMScroll(SB_HORZ, LOWORD(wParam));
    case WM_MOUSEWHEEL:
        return state->WMMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
    case WM_SETCURSOR:
        return state->WMSetCursor(wParam, lParam);
    case WM_PAINT:
        return state->WMPaint(nullptr);
    case WM_PRINTCLIENT:
        return state->WMPaint(reinterpret_cast<HDC>(wParam));
    case EM_EXGETSEL:
        return state->EMExGetSel(reinterpret_cast<CHARRANGE*>(lParam));
    case EM_EXSETSEL:
        return state->EMExSetSel(reinterpret_cast<const CHARRANGE*>(lParam));
    case EM_GETSELTEXT:
        return state->EMGetSelText(reinterpret_cast<LPWSTR>(lParam));
    case EM_GETTEXTRANGE:
        return state->EMGetTextRange(reinterpret_cast<TEXTRANGEW*>(lParam));
    case EM_GETTEXTEX:
        return state->EMGetTextEx(reinterpret_cast<const GETTEXTEX*>(wParam),
                                  reinterpret_cast<LPWSTR>(lParam));
    case EM_GETTEXTLENGTHEX:
        return state->EMGetTextLengthEx(reinterpret_cast<const GETTEXTLENGTHEX*>(wParam));
    case EM_LIMITTEXT:
        // EM_LIMITTEXT carries the limit in wParam and EM_EXLIMITTEXT in lParam. Both go to the
        // same handler.
        return state->EMExLimitText(static_cast<LPARAM>(wParam));
    case EM_EXLIMITTEXT:
        return state->EMExLimitText(lParam);
    case EM_EXLINEFROMCHAR:
        return state->EMLineFromChar(static_cast<int>(lParam));
    case EM_POSFROMCHAR:
        return state->EMPosFromChar(reinterpret_cast<POINT*>(wParam), static_cast<int>(lParam));
    case EM_CHARFROMPOS:
        return state->EMCharFromPos(reinterpret_cast<const POINT*>(lParam));
    case EM_STREAMIN:
        return state->EMStreamIn(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return state->EMStreamOut(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_GETCHARFORMAT:
        return state->EMGetCharFormat(wParam, reinterpret_cast<CHARFORMAT2W*>(lParam));
    case EM_SETCHARFORMAT:
        return state->EMSetCharFormat(wParam, reinterpret_cast<const CHARFORMAT2W*>(lParam));
    case EM_GETPARAFORMAT:
        return state->EMGetParaFormat(reinterpret_cast<PARAFORMAT2*>(lParam));
    case EM_SETPARAFORMAT:
        return state->EMSetParaFormat(reinterpret_cast<const PARAFORMAT2*>(lParam));
    case EM_FORMATRANGE:
        return state->EMFormatRange(wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
    case EM_REQUESTRESIZE:
        return state->EMRequestResize();
    case EM_SETBKGNDCOLOR:
        return state->EMSetBkgndColor(wParam != 0, static_cast<COLORREF>(lParam));
    case EM_SETEVENTMASK:
        return state->EMSetEventMask(static_cast<DWORD>(lParam));
    case EM_GETEVENTMASK:
        return state->EMGetEventMask();
    case EM_SETTARGETDEVICE:
        return state->EMSetTargetDevice(lParam);
    case EM_CANPASTE:
        // Only Unicode text on the clipboard counts, whatever format wParam names.
        return IsClipboardFormatAvailable(CF_UNICODETEXT) ? TRUE : FALSE;
    default:
        if ((message >= EM_GETSEL && message <= EM_CHARFROMPOS) ||
            (message >= WM_USER && message < WM_USER + 256))
            ZFIXME(TraceRichEdit, "%p: message 0x%04x not handled", static_cast<void*>(hwnd), message);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterRichEditClass() {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK for word selection. The I-beam is
    // given as the cursor.
    RegisterControlClass(RICHEDIT_CLASSW, RichEditWndProc, CS_DBLCLKS | CS_GLOBALCLASS, IDC_IBEAM);
}

} // namespace win32::controls
