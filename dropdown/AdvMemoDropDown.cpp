// The memo drop-down: the lines and their mirror in the memo, the closed edit's shortened first line, and
// the keys that stay in the memo.
#include "dropdown/AdvMemoDropDown.h"

#include "dropdown/AdvDropDownPublishedPrivate.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/windraw.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

DEFINE_CLASS(TAdvMemoDropDown, ZELMOR_DROPDOWN_PROPERTIES(true), PROPERTY(MemoText),
             PROPERTY(MemoScrollBars).Default(ssNone), PROPERTY(MemoReadOnly).Default(false),
             PROPERTY(MemoPopup), PROPERTY(AutoDrop).Default(false), EVENT(OnMemoChange))

void AdvMemoDropDownStartup() {
    static const bool started = [] {
        AdvDropDownStartup();
        RegisterClass(TAdvMemoDropDown::StaticClass());
        return true;
    }();
    (void)started;
}

namespace {

const String kEllipsis = u"...";

bool AltHeld(TShiftState shift) {
    return shift.Contains(ssAlt);
}

} // namespace

String WithoutFinalLineBreak(String text) {
    if (text.ends_with(u"\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with(u"\n") || text.ends_with(u"\r"))
        text.pop_back();
    return text;
}

TAdvMemoDropDown::TAdvMemoDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner), FMemoText(std::make_unique<TStringList>()) {
    InitDropDown();
    HookMemoText(true);
}

TAdvMemoDropDown::~TAdvMemoDropDown() {
    HookMemoText(false);
}

void TAdvMemoDropDown::HookMemoText(bool on) {
    if (on)
        FMemoText->OnChange = [this](TObject* sender) { MemoTextChanged(sender); };
    else
        FMemoText->OnChange = nullptr;
}

void TAdvMemoDropDown::CreateDropDownForm() {
    TAdvCustomDropDown::CreateDropDownForm();
    if (FMemo == nullptr && DropDownForm() != nullptr) {
        FMemo = new TMemo(this);
        FMemo->SetParent(DropDownForm());
        FMemo->SetHeight(100);
        FMemo->SetBorderStyle(bsNone);
        FMemo->OnChange = [this](TObject* sender) { MemoChanged(sender); };
    }
    if (FMemo != nullptr)
        SetControl(FMemo);
}

void TAdvMemoDropDown::DoBeforeDropDown() {
    TAdvCustomDropDown::DoBeforeDropDown();
    DropDownForm()->SetCancelOnDeActivate(false);
    FOpenLines = FMemoText->Text();
    if (FMemo == nullptr)
        return;
    if (EditorEnabled())
        LoadMemo(FOpenLines);
    FMemo->SetPopupMenu(FMemoPopup);
    FMemo->SetMaxLength(MaxLength());
    FMemo->SetScrollBars(FMemoScrollBars);
    FMemo->SetReadOnly(FMemoReadOnly);
}

void TAdvMemoDropDown::DoHideDropDown(bool Cancel) {
    // Focus coming back to the edit must not open the window again.
    bool autoDrop = FAutoDrop;
    FAutoDrop = false;
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    FAutoDrop = autoDrop;
}

// The lines of the moment of opening come back; the edit's one-line text could not restore them.
void TAdvMemoDropDown::CancelChanges() {
    LoadMemo(FOpenLines);
    FMemoText->SetText(FOpenLines);
}

// The memo shows exactly the lines: the line break after the last one would show as one more, empty line.
void TAdvMemoDropDown::LoadMemo(const String& lines) {
    if (FMemo != nullptr)
        FMemo->Lines()->SetText(WithoutFinalLineBreak(lines));
}

void TAdvMemoDropDown::DropDownHidden() {
    TAdvCustomDropDown::DropDownHidden();
    if (FMemo != nullptr) {
        HookMemoText(false);
        FMemoText->SetText(FMemo->Lines()->Text());
        HookMemoText(true);
    }
    MemoTextChanged(this);
    // The caret goes to the start; an edit whose window went first with its form has none.
    if (HandleAllocated()) {
        SetSelStart(0);
        SetSelLength(0);
    }
}

// Only Alt combinations, Escape and F4 leave the memo; Enter and the rest edit the lines.
void TAdvMemoDropDown::ControlKeyDown(Word& key, TShiftState shift) {
    if (AltHeld(shift) || key == VK_ESCAPE || key == VK_F4)
        TAdvCustomDropDown::ControlKeyDown(key, shift);
    if ((key == u'A' || key == u'a') && shift.Contains(ssCtrl) && FMemo != nullptr)
        FMemo->SelectAll();
}

void TAdvMemoDropDown::ControlKeyUp(Word& key, TShiftState shift) {
    if (AltHeld(shift) || key == VK_ESCAPE || key == VK_F4)
        TAdvCustomDropDown::ControlKeyUp(key, shift);
}

void TAdvMemoDropDown::ControlKeyPress(Char& key) {
    if ((GetKeyState(VK_MENU) & 0x8000) != 0 || key == VK_ESCAPE)
        TAdvCustomDropDown::ControlKeyPress(key);
}

void TAdvMemoDropDown::DoEnter() {
    TAdvCustomDropDown::DoEnter();
    if (FAutoDrop)
        DoShowDropDown();
}

// Text typed or set into the edit becomes the lines; a line break in it starts a new line.
void TAdvMemoDropDown::Change() {
    if (!FInternalUpdate && FMemoText != nullptr) {
        HookMemoText(false);
        GetMemoText()->SetText(Text());
        FMemoText->SetText(Text());
        HookMemoText(true);
    }
    if (FMemoText != nullptr)
        FToldLines = FMemoText->Text();
    TAdvCustomDropDown::Change();
}

// Text put into the edit becomes the lines also when the edit shows it already, as the first line of
// more: the edit then tells of no change, yet the lines are not the text (an editor opened on a cell
// whose text is the first line of the cell edited before).
void TAdvMemoDropDown::SetText(const String& value) {
    TAdvCustomDropDown::SetText(value);
    if (FMemoText == nullptr || FInternalUpdate)
        return;
    TStringList lines;
    lines.SetText(value);
    if (lines.Text() == FMemoText->Text())
        return;
    HookMemoText(false);
    FMemoText->Assign(&lines);
    HookMemoText(true);
    LoadMemo(FMemoText->Text());
    MemoTextChanged(this);
}

// A form fills MemoText in place, past its setter: the memo, whose lines GetMemoText answers, takes them
// once reading is done.
void TAdvMemoDropDown::Loaded() {
    TAdvCustomDropDown::Loaded();
    LoadMemo(FMemoText->Text());
}

TStrings* TAdvMemoDropDown::GetMemoText() const {
    if (FMemo != nullptr)
        return FMemo->Lines();
    return FMemoText.get();
}

void TAdvMemoDropDown::SetMemoText(TStrings* value) {
    FMemoText->Assign(value);
    LoadMemo(FMemoText->Text());
}

void TAdvMemoDropDown::SetMemoReadOnly(bool value) {
    FMemoReadOnly = value;
    if (FDroppedDown && FMemo != nullptr)
        FMemo->SetReadOnly(value);
}

void TAdvMemoDropDown::MemoChanged(TObject*) {
    FMemoText->Assign(FMemo->Lines());
    if (OnMemoChange)
        OnMemoChange(this);
}

String TAdvMemoDropDown::DisplayText() {
    if (FMemoText->Count() == 0)
        return String();
    String line = FMemoText->Strings(0);
    if (EditorEnabled() || !HandleAllocated())
        return line;
    RECT textRect{};
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textRect));
    const int available = textRect.right - textRect.left;
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    auto widthOf = [dc](const String& text) {
        RECT r{0, 0, 1000, 500};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return r.right - r.left;
    };
    String shown = line;
    if (widthOf(line) < available) {
        if (FMemoText->Count() > 1)
            shown += kEllipsis;
    } else {
        // Widths only shrink as characters go, so the first cut that fits is found by bisection.
        auto candidate = [&line](std::size_t cut) { return line.substr(0, line.size() - cut) + kEllipsis; };
        std::size_t low = 1, high = line.size();
        if (high >= 1 && widthOf(candidate(high)) < available) {
            while (low < high) {
                std::size_t middle = low + (high - low) / 2;
                if (widthOf(candidate(middle)) < available)
                    high = middle;
                else
                    low = middle + 1;
            }
            shown = candidate(low);
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    return shown;
}

// Every change of the lines is told once through Change: a new first line through the edit's own change
// notification, any other change (a later line, or an edit without a window) here.
void TAdvMemoDropDown::MemoTextChanged(TObject*) {
    String shown = DisplayText();
    FInternalUpdate = true;
    if (shown != TCustomMaskEdit::GetText())
        SetTextDirect(shown);
    if (FMemoText->Text() != FToldLines)
        Change();
    FInternalUpdate = false;
}
