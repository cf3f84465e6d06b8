// The grid's filter settings, filter drop-down, filter row and their controls, the filter-type choice of
// the filter row's menu, and the fixed-cell editors' event and change handlers.
#include "grid/view/AdvGridFilter.h"

#include "grid/engine/AdvGrid.h"
#include "platform/framework/StdLists.h"
#include "platform/rtl/PropertyInfo.h"

DEFINE_CLASS(TFilterData, PROPERTY(Column).Default(0), PROPERTY(Condition),
             PROPERTY(CaseSensitive).Default(true), PROPERTY(Suffix), PROPERTY(Prefix),
             PROPERTY(Operation).Default(foSHORT), PROPERTY(Data).Default(fcVirtual),
             PROPERTY(Method).Default(fmExpression), PROPERTY(Enabled).Default(true),
             PROPERTY(RemoveAccented).Default(false))
DEFINE_CLASS(TFilter)

// ---- TFilterData

void TFilterData::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TFilterData*>(source);
    if (other == nullptr)
        return;
    FColumn = other->FColumn;
    FCondition = other->FCondition;
    FCaseSensitive = other->FCaseSensitive;
    FData = other->FData;
    FPrefix = other->FPrefix;
    FSuffix = other->FSuffix;
    FOperation = other->FOperation;
    FRemoveAccented = other->FRemoveAccented;
}

void TFilterData::BuildCondition(const String& s) {
    const String value = s.find(u' ') != String::npos ? u"\"" + s + u"\"" : s;
    switch (FFilterType) {
    case ftStartsWith:
        FCondition = value + u"*";
        break;
    case ftEndsWith:
        FCondition = u"*" + value;
        break;
    case ftContains:
        FCondition = u"*" + value + u"*";
        break;
    case ftNotContains:
        FCondition = u"!*" + value + u"*";
        break;
    case ftEqual:
        FCondition = value;
        break;
    case ftNotEqual:
        FCondition = u"!" + value;
        break;
    case ftClear:
    case ftNone:
        break;
    }
}

// ---- TFilter

TFilter::TFilter(TComponent* AOwner) : TOwnedCollection(AOwner, TFilterData::StaticClass()), FOwner(AOwner) {}

TFilterData* TFilter::Add() {
    auto* item = static_cast<TFilterData*>(TOwnedCollection::Add());
    item->SetOperation(Count() == 1 ? foNONE : foAND);
    return item;
}

TFilterData* TFilter::Insert(Integer /*index*/) {
    return static_cast<TFilterData*>(TOwnedCollection::Add());
}

TFilterData* TFilter::GetColFilter(Integer Col) {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return Items(i);
    TFilterData* item = Add();
    item->SetColumn(Col);
    return item;
}

bool TFilter::HasFilter(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return true;
    return false;
}

bool TFilter::HasOtherFilter(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() != Col)
            return true;
    return false;
}

TFilterType TFilter::HasFilterType(Integer Col) const {
    for (Integer i = 0; i < Count(); ++i)
        if (Items(i)->Column() == Col)
            return Items(i)->FilterType();
    return ftContains;
}

void TFilter::RemoveColumnFilter(Integer Col) {
    for (Integer i = Count() - 1; i >= 0; --i)
        if (Items(i)->Column() == Col)
            Delete(i);
    // The column's drop-down button shows whether it filters; the grid repaints as a whole, since the
    // collection cannot reach a single cell of it.
    if (auto* control = dynamic_cast<TControl*>(FOwner))
        control->Invalidate();
}
DEFINE_CLASS(TFilterDropDown)
DEFINE_CLASS(TFilterEdit, PROPERTY(Row).Default(0))
DEFINE_CLASS(TDropList)
DEFINE_CLASS(TDropCheckList)
DEFINE_CLASS(TGridTransEdit)
DEFINE_CLASS(TGridTransCombo)

// ---- The filter row

bool TAdvStringGrid::HasFilterEdit(Integer /*ACol*/, Integer /*ARow*/) {
    // FIXME: there is no filter edit row yet, so no cell has a filter edit.
    return false;
}

// ---- The fixed-cell editors

void TAdvStringGrid::EditFixedCell(Integer ACol, Integer ARow, bool AFilter) {
    // A grid in design mode has no editors.
    if (EditTrans == nullptr || ComboTrans == nullptr)
        return;
    // FIXME: the fixed-cell editors are empty controls without StopEdit, so an open one has nothing to
    // commit or refuse; it is hidden.
    if (EditTrans->Visible())
        EditTrans->SetVisible(false);
    if (ComboTrans->Visible())
        ComboTrans->SetVisible(false);

    bool canEdit = true;
    if (OnCanEditCell)
        OnCanEditCell(this, ARow, ACol, canEdit);
    if (!canEdit)
        return;

    FFixedColEdit = ACol;
    FFixedRowEdit = ARow;
    TGridFixedCellEditor kind =
        ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
    FFixedComboItems->Assign(FMouseActions->FixedComboValues());
    DoFixedEdit(ACol, ARow, kind, FFixedComboItems.get());

    RECT box = CellRect(ACol, ARow);
    InflateRect(&box, -1, -1);
    TRect r = box;
    const Integer realCol = RealColIndex(ACol);
    r.Top += 2;
    if (AFilter) {
        r.Left += 19;
        kind = fceEdit;
    }
    FFixedEditKind = kind;
    FFixedEditFilter = AFilter;

    // FIXME: the edit and combo boxes are empty controls: they are placed, shown and focused with
    // the cell's text, but take no typing, items or style yet.
    TCustomControl* editor = nullptr;
    if (kind == fceEdit) {
        editor = EditTrans.get();
        editor->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else {
        editor = ComboTrans.get();
        editor->SetBounds(r.Left - 1, r.Top - 1, r.Right - r.Left + 1, r.Bottom - r.Top);
    }
    editor->SetText(Cells(realCol, ARow));
    editor->SetVisible(true);
    if (editor->CanFocus())
        editor->SetFocus();
}

void TAdvStringGrid::DoFixedEdit(Integer ACol, Integer ARow, TGridFixedCellEditor& AEditor,
                                 TStrings* Values) {
    if (OnFixedEdit)
        OnFixedEdit(this, ACol, ARow, AEditor, Values);
}

void TAdvStringGrid::FixedEditChange(TObject* Sender) {
    auto* edit = dynamic_cast<TControl*>(Sender);
    if (OnEditChange && edit != nullptr)
        OnEditChange(this, FFixedColEdit, FFixedRowEdit, edit->Text());
}

void TAdvStringGrid::FixedComboSelect(TObject* Sender) {
    auto* combo = dynamic_cast<TCustomComboBox*>(Sender);
    if (!OnComboChange || combo == nullptr)
        return;
    const Integer index = combo->ItemIndex();
    const String selection = index >= 0 ? combo->Items()->Strings(index) : String();
    OnComboChange(this, FFixedColEdit, FFixedRowEdit, index, selection);
}

// ---- Filter drop-down events

void TAdvStringGrid::DoFilterShow(Integer ACol, bool& Allow) {
    if (OnFilterShow)
        OnFilterShow(this, ACol, Allow);
}

void TAdvStringGrid::DoFilterClose(Integer ACol) {
    if (OnFilterClose)
        OnFilterClose(this, ACol);
}

// ---- Filter-type choice

void TAdvStringGrid::ApplyFilterEditType(Integer ACol, TFilterType AType) {
    SetFilterActive(false);
    const Integer editRow = FFilterEdit->Row();
    if (AType == ftClear) {
        SetCells(ACol, editRow, String());
        AType = ftContains;
    }
    TFilterData* condition = nullptr;
    for (Integer i = 0; i < FFilter->Count(); ++i)
        if (FFilter->Items(i)->Column() == ACol) {
            condition = FFilter->Items(i);
            break;
        }
    if (condition == nullptr) {
        condition = FFilter->Add();
        condition->SetFilterType(ftContains);
    }
    condition->SetColumn(ACol);
    if (AType != ftNone)
        condition->SetFilterType(AType);
    const String text = Cells(ACol, editRow);
    condition->BuildCondition(text);
    condition->SetEnabled(!text.empty());
    DoFilterEditUpdate(ACol, text, condition->FilterType());
    SetFilterActive(true);
    RepaintRow(0);
    DoFilterDone();
}

void TAdvStringGrid::FilterTypeMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr)
        return;
    ApplyFilterEditType(static_cast<Integer>(FFltrPopup->Tag()), static_cast<TFilterType>(item->Tag()));
}
