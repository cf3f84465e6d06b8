// The grid's rich edit: the lazy accessors of the in-place rich editor and the hidden conversion control,
// loading a rich-text cell into the editor and writing it back, and the editor's own formatting, keys,
// focus loss and row growth.
#include "grid/view/AdvGridRichEdit.h"

#include "grid/engine/AdvGrid.h"
#include "grid/view/AdvGridEditorOwner.h"
#include "platform/rtl/Consts.h"
#include "platform/win32/richedit.h"
#include "platform/win32/winuser.h"

// ---- The grid's side

RAviRidaVadi* TAdvStringGrid::InplaceRichEdit() {
    if (FInplaceRichEdit == nullptr) {
        TViewControlPtr<RAviRidaVadi> editor(new RAviRidaVadi(this));
        editor->SetVisible(false);
        editor->SetEnabled(false);
        editor->SetParent(this);
        editor->OnSelectionChange = [this](TObject*) { DoRichEditSelectionChange(); };
        FInplaceRichEdit = std::move(editor);
    }
    return FInplaceRichEdit.get();
}

RAviRidaVadi* TAdvStringGrid::RichEdit() {
    if (FRichEdit == nullptr) {
        TViewControlPtr<RAviRidaVadi> editor(new RAviRidaVadi(this));
        editor->SetVisible(false);
        editor->SetBounds(0, 0, 0, 0);
        editor->SetBorderStyle(bsNone);
        editor->SetParent(this);
        FRichEdit = std::move(editor);
    }
    return FRichEdit.get();
}

TRichEdit* TAdvStringGrid::GetRichEdit() {
    return RichEdit();
}

void TAdvStringGrid::ShowRichEditor(Integer ACol, Integer ARow) {
    const TEditorPlace place = SpecialEditorPlace(ACol, ARow);
    const Integer realCol = RealColIndex(ACol);
    RAviRidaVadi* editor = InplaceRichEdit();
    // The window made again would carry the last cell's document over, to be replaced at once: it goes
    // first, so that opening a long cell costs one load of it.
    if (editor->HandleAllocated())
        editor->Clear();
    editor->ReCreate();
    editor->SetParent(this);
    editor->SetBorderStyle(bsNone);
    editor->SetHideSelection(false);
    editor->SetBounds(place.L, place.T, place.W, place.H);
    // The window made again brings back the last cell's text as it appears; made now, before the cell is
    // loaded, it cannot bring that text over an empty cell.
    editor->HandleNeeded();
    DoGetEditorProp(realCol, ARow, FEditLink);
    // Loading the cell is no typing: the row keeps its height, whatever the loading raises.
    editor->Lock();
    struct Unlock {
        RAviRidaVadi* editor;
        ~Unlock() { editor->Unlock(); }
    } unlock{editor};
    // The formatting rectangle comes before the text, so that the text is laid out once, in it.
    RECT format{2, 2, place.R.Right - place.L - 2, place.R.Bottom - place.T - 2};
    SendMessageW(editor->Handle(), EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    CellToRich(realCol, ARow, editor);
    if (FNavigation->EditSelectAll())
        editor->SelectAll();
    editor->SetVisible(true);
    editor->SetEnabled(true);
    editor->SetColor(place.C);
    EditCtrl = editor;
    if (editor->CanFocus())
        editor->SetFocus();
    PostStartChar(editor);
}

void TAdvStringGrid::EndRichEditor(Integer ACol, Integer ARow) {
    RAviRidaVadi* editor = FInplaceRichEdit.get();
    if (editor == nullptr)
        return;
    const bool write = !KeepsCellAsOpened(ACol, ARow);
    FEditMode = false;
    if (write)
        SetEditTextReal(ACol, ARow, RichToString(editor));
    // An edit ended by the grid leaves the focus with the grid, not with a hidden editor.
    if (editor->HandleAllocated() && GetFocus() == editor->WindowHandle() && CanFocus())
        SetFocus();
    editor->SetEnabled(false);
    editor->SetVisible(false);
}

// ---- The editor's side

namespace {

TAdvStringGrid* RichEditOwnerGrid(TComponent* owner) {
    auto* grid = dynamic_cast<TAdvStringGrid*>(owner);
    if (grid == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    return grid;
}

constexpr LONG SuperscriptTwips = 40; // twips

} // namespace

RAviRidaVadi::RAviRidaVadi(TComponent* AOwner)
    : TRichEdit(RichEditOwnerGrid(AOwner)), FGrid(RichEditOwnerGrid(AOwner)) {}

void RAviRidaVadi::SetOffset(LONG twips) {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_OFFSET;
    format.yOffset = twips;
    SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

LONG RAviRidaVadi::Offset() {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_OFFSET;
    SendMessageW(Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format.yOffset;
}

void RAviRidaVadi::SelNormal() {
    SetOffset(0);
}

void RAviRidaVadi::SelSuperscript() {
    SetOffset(SuperscriptTwips);
}

void RAviRidaVadi::SelSubscript() {
    SetOffset(-SuperscriptTwips);
}

bool RAviRidaVadi::IsSelNormal() {
    return Offset() == 0;
}

bool RAviRidaVadi::IsSelSuperscript() {
    return Offset() == SuperscriptTwips;
}

bool RAviRidaVadi::IsSelSubscript() {
    return Offset() == -SuperscriptTwips;
}

void RAviRidaVadi::Dispatch(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        TRichEdit::Dispatch(message);
        message.Result |= DLGC_WANTTAB;
        return;
    }
    // With goTabs the key-down of Tab moved the edit to the next cell; its character is no text there.
    if (message.Msg == WM_CHAR && message.WParam == VK_TAB && grid_editor::OwnerGrid(this) != nullptr &&
        FGrid->Options().Contains(goTabs)) {
        message.Result = 0;
        return;
    }
    TRichEdit::Dispatch(message);
}

void RAviRidaVadi::KeyDown(Word& key, TShiftState shift) {
    TRichEdit::KeyDown(key, shift);
    TAdvStringGrid* grid = grid_editor::OwnerGrid(this);
    if (grid == nullptr || this != grid->FInplaceRichEdit.get())
        return;
    if (key == VK_TAB && grid->Options().Contains(goTabs)) {
        if (grid->CanFocus())
            grid->SetFocus();
        grid->KeyDown(key, shift);
        grid->ShowInplaceEdit();
        key = 0;
        return;
    }
    // A cell of one line has no lines to walk: Up and Down move the grid's current cell.
    if ((key == VK_UP || key == VK_DOWN) && !grid->WordWrap() && !grid->MultilineCells()) {
        if (grid->CanFocus())
            grid->SetFocus();
        grid->KeyDown(key, shift);
        key = 0;
    }
}

void RAviRidaVadi::WMKillFocus(TMessage& message) {
    TAdvStringGrid* grid = grid_editor::OwnerGrid(this);
    if (grid != nullptr) {
        // The grid moves the focus for one of its popups: the edit goes on.
        if (grid->InvokedFocusChange)
            return;
        const HWND next = reinterpret_cast<HWND>(message.WParam);
        if (this == grid->FInplaceRichEdit.get() && grid->HandleAllocated() && next == grid->WindowHandle())
            grid->HideInplaceEdit();
    }
    TRichEdit::WMKillFocus(message);
}

void RAviRidaVadi::RequestSize(const TRect& rect) {
    TAdvStringGrid* grid = grid_editor::OwnerGrid(this);
    if (grid != nullptr && !ComponentState().Contains(csDesigning)) {
        if (this == grid->FRichEdit.get() && HandleAllocated()) {
            FReqWidth = rect.Width();
            FReqHeight = rect.Height();
        }
        if (this == grid->FInplaceRichEdit.get() && HandleAllocated() && grid->SizeWhileTyping()->Height() &&
            !FLocked)
            GrowRow(rect.Height());
    }
    TRichEdit::RequestSize(rect);
}

void RAviRidaVadi::GrowRow(Integer height) {
    TAdvStringGrid* grid = FGrid;
    const Integer row = grid->Row();
    // Near the grid's bottom edge the row would grow out of sight: it stays.
    if (grid->RowHeights(row) >= height + 5 ||
        grid->CellRect(grid->Col(), row).Top + height + 5 >= grid->Height())
        return;
    SetHeight(height + 9);
    grid->SetRowHeights(row, height + 10);
    if (grid->OnEndRowSize)
        grid->OnEndRowSize(grid, row);
}
