// The grid's filter conditions and the settings of its filter drop-down and filter row.
#pragma once

#include <memory>

#include "platform/framework/Collection.h"
#include "platform/framework/Graphics.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"

ZELMOR_ENUM(TFilterOperation, foSHORT, foNONE, foAND, foXOR, foOR)
ZELMOR_ENUM(TFilterCells, fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow)
ZELMOR_ENUM(TFilterMethod, fmExpression, fmLiteral)
ZELMOR_ENUM(TFilterType, ftStartsWith, ftEndsWith, ftContains, ftNotContains, ftEqual, ftNotEqual, ftClear,
            ftNone)
// Which columns have a filter drop-down or a filter-row editor: fdAll also the fixed ones.
ZELMOR_ENUM(TFilterDropDownColumns, fdNormal, fdAll)

// One condition of the grid's row filter: the column it tests, the condition text and how the cell's
// text is read and the result combined with the conditions before it.
class TFilterData : public TCollectionItem {
    DECLARE_CLASS(TFilterData, TCollectionItem)

public:
    explicit TFilterData(TCollection* collection) : TCollectionItem(collection) {}

    // Copies Column, Condition, CaseSensitive, Data, Prefix, Suffix, Operation and RemoveAccented from
    // another TFilterData (not Method, Enabled, FilterType or FriendlyName); other sources are ignored.
    void Assign(TPersistent* source) override;

    // The column is kept as a 16-bit value; -1 stands for the whole row.
    Integer Column() const { return FColumn; }
    void SetColumn(Integer value) { FColumn = static_cast<SmallInt>(value); }
    const String& Condition() const { return FCondition; }
    void SetCondition(const String& value) { FCondition = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    const String& Suffix() const { return FSuffix; }
    void SetSuffix(const String& value) { FSuffix = value; }
    const String& Prefix() const { return FPrefix; }
    void SetPrefix(const String& value) { FPrefix = value; }
    // The text the filter drop-down shows for the condition; not published.
    const String& FriendlyName() const { return FFriendlyName; }
    void SetFriendlyName(const String& value) { FFriendlyName = value; }
    TFilterOperation Operation() const { return FOperation; }
    void SetOperation(TFilterOperation value) { FOperation = value; }
    TFilterCells Data() const { return FData; }
    void SetData(TFilterCells value) { FData = value; }
    TFilterMethod Method() const { return FMethod; }
    void SetMethod(TFilterMethod value) { FMethod = value; }
    // The kind of test a typed value stands for; not published.
    TFilterType FilterType() const { return FFilterType; }
    void SetFilterType(TFilterType value) { FFilterType = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool RemoveAccented() const { return FRemoveAccented; }
    void SetRemoveAccented(bool value) { FRemoveAccented = value; }

    // Condition from a typed value and FilterType; a value holding a space is put in double quotes.
    // ftClear and ftNone leave the condition as it is.
    void BuildCondition(const String& s);

private:
    SmallInt FColumn = 0;
    String FCondition;
    bool FCaseSensitive = true;
    String FSuffix;
    String FPrefix;
    String FFriendlyName;
    TFilterOperation FOperation = foSHORT;
    TFilterCells FData = fcVirtual;
    TFilterMethod FMethod = fmExpression;
    TFilterType FFilterType = ftStartsWith;
    bool FEnabled = true;
    bool FRemoveAccented = false;
};

// The grid's row filter: its conditions in the order they are evaluated. The owner is the grid, which
// it does not own.
class TFilter : public TOwnedCollection {
    DECLARE_CLASS(TFilter, TOwnedCollection)

public:
    explicit TFilter(TComponent* AOwner);

    // A new condition at the end: foNONE when it is the only one, foAND otherwise.
    TFilterData* Add();
    // A new condition at index (0 makes it the first); its operation stays foSHORT. An index outside the
    // list raises EListError "List index out of bounds (%d)" and adds nothing.
    TFilterData* Insert(Integer index);
    TFilterData* Items(Integer index) const {
        return static_cast<TFilterData*>(TOwnedCollection::Items(index));
    }
    // Writing assigns.
    void SetItems(Integer index, TFilterData* value) { TOwnedCollection::SetItems(index, value); }
    // The first condition of the column, added (foNONE or foAND) when the column has none.
    TFilterData* GetColFilter(Integer Col);
    bool HasFilter(Integer Col) const;
    // A condition of another column exists.
    bool HasOtherFilter(Integer Col) const;
    // The FilterType of the column's first condition; ftContains when it has none.
    TFilterType HasFilterType(Integer Col) const;
    // Deletes every condition of the column and repaints the grid.
    void RemoveColumnFilter(Integer Col);

private:
    TComponent* FOwner;
};

// The look of the filter drop-down lists: their size, colour and font, the header button's glyphs and
// the entries offered for check-box columns. OnChange (the grid's repaint) follows a change of either
// glyph.
class TFilterDropDown : public TPersistent {
    DECLARE_CLASS(TFilterDropDown, TPersistent)

public:
    TFilterDropDown();
    ~TFilterDropDown() override;
    // Copies everything but AutoSize from the same class.
    void Assign(TPersistent* Source) override;

    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The list takes the width of the column whose button opened it.
    bool ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(bool Value) { FColumnWidth = Value; }
    // The list is sized to its entries, within the grid's height.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    // The header button of a column without a filter, and of one with a filter; empty glyphs draw the
    // built-in funnel.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
    TBitmap* GlyphActive() const { return FGlyphActive.get(); }
    void SetGlyphActive(TBitmap* Value) { FGlyphActive->Assign(Value); }
    String TextChecked() const { return FTextChecked; }
    void SetTextChecked(const String& value) { FTextChecked = value; }
    String TextUnChecked() const { return FTextUnChecked; }
    void SetTextUnChecked(const String& value) { FTextUnChecked = value; }

    TNotifyEvent OnChange;

private:
    void GlyphChanged(TObject* Sender);

    Integer FWidth = 150;
    Integer FHeight = 150;
    TColor FColor = clWindow;
    bool FColumnWidth = false;
    bool FAutoSize = false;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FGlyphActive;
    String FTextChecked;
    String FTextUnChecked;
};

// The filter row: one row whose cells take a typed value per column, each with a button that chooses
// the filter type (the captions of TypeNames, in TFilterType order). Switching it on or off starts
// without any filter. Changes repaint the grid.
class TFilterEdit : public TPersistent {
    DECLARE_CLASS(TFilterEdit, TPersistent)

public:
    // AOwner is the grid the settings belong to; without one the settings only store.
    explicit TFilterEdit(TComponent* AOwner);
    ~TFilterEdit() override;
    // Copies the settings (without the clearing Enabled does) and the type names from the same class.
    void Assign(TPersistent* Source) override;

    bool Enabled() const { return FEnabled; }
    // A change switches the grid's filter off, deletes its conditions and empties the filter row.
    void SetEnabled(bool Value);
    // The row whose cells hold the typed filter values.
    Integer Row() const { return FRow; }
    void SetRow(Integer Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // fdAll gives the fixed columns a filter editor too.
    TFilterDropDownColumns Columns() const { return FColumns; }
    void SetColumns(TFilterDropDownColumns Value);
    TStrings* TypeNames() const { return FTypeNames.get(); }
    void SetTypeNames(TStrings* Value) { FTypeNames->Assign(Value); }

private:
    void Changed();

    TComponent* FOwner;
    bool FEnabled = false;
    Integer FRow = 0;
    TColor FColor = 0x00FFFFFF;
    TFilterDropDownColumns FColumns = fdNormal;
    std::unique_ptr<TStringList> FTypeNames;
};
