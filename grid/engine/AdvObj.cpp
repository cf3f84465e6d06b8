// The grid's support lists: integer lists bound to a cell, the sort index list with its string form,
// the line-by-line file string list and the list of controls placed in cells.
#include "grid/engine/AdvObj.h"

#include "platform/framework/Controls.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/UString.h"

namespace {

// An item with this bit set sorts its column descending. For example, column 3 descending is
// stored as 0x80000003.
constexpr Cardinal kDescending = 0x80000000u; // bit 31 of a sort index item
// Masking with this keeps a written column away from the direction bit. For example,
// SetSortColumns(i, 5) on item 0x80000003 gives 0x80000005.
constexpr Cardinal kColumnBits = 0x7FFFFFFFu;

// The integer is widened through NativeInt before it becomes a pointer, and FromSlot narrows it
// back, so a negative value such as -1 round-trips unchanged.
void* ToSlot(Integer value) {
    return reinterpret_cast<void*>(static_cast<NativeInt>(value));
}

Integer FromSlot(const void* slot) {
    return static_cast<Integer>(reinterpret_cast<NativeInt>(slot));
}

} // namespace

// ---- TIntList

DEFINE_CLASS(TIntList)

TIntList::TIntList(Integer col, Integer row) : FCol(col), FRow(row) {}

TIntList::~TIntList() = default;

// Every event carries the cell the list was created for, so one handler can serve the lists of
// many cells.
void TIntList::Changed() {
    if (OnChange)
        OnChange(this, FCol, FRow);
}

Integer TIntList::Add(Integer value) {
    // TList::Add stores the item before the event fires, so a handler already sees the new item at
    // the returned index.
    const Integer index = TList::Add(ToSlot(value));
    Changed();
    return index;
}

void TIntList::Delete(Integer index) {
    TList::Delete(index);
    Changed();
}

void TIntList::DeleteValue(Integer value) {
    // Removal goes through Delete, so a found value fires OnChange exactly once.
    const Integer index = IndexOf(value);
    if (index >= 0)
        Delete(index);
}

bool TIntList::HasValue(Integer value) const {
    return IndexOf(value) >= 0;
}

Integer TIntList::IndexOf(Integer value) const {
    // Comparing slots is the same as comparing the integers, since ToSlot maps each integer to its
    // own slot.
    return TList::IndexOf(ToSlot(value));
}

void TIntList::Insert(Integer index, Integer value) {
    TList::Insert(index, ToSlot(value));
}

void TIntList::Insert(Integer value) {
    if (Count() == 0)
        Add(value);
    else
        Insert(SortedPosOf(value), value);
}

Integer TIntList::SortedIndexOf(Integer value) const {
    Integer low = 0;
    Integer high = Count() - 1;
    while (low <= high) {
        // Writing low + (high - low) / 2 keeps the sum from overflowing. For example, on [2,5,9]
        // with value 5, middle is 1, the item there is 5, and 1 is returned.
        const Integer middle = low + (high - low) / 2;
        const Integer item = GetInteger(middle);
        if (value < item)
            high = middle - 1;
        else if (value > item)
            low = middle + 1;
        else
            return middle;
    }
    return -1;
}

// Trace on [2,5,9] with value 6: middle 1 holds 5, so low becomes 2; middle 2 holds 9, so high
// becomes 1; the loop ends on middle 2, and since 9 is not below 6 the answer is 2. The same trace
// with value 10 answers 3.
Integer TIntList::SortedPosOf(Integer value) const {
    if (Count() == 0)
        return 0;
    Integer low = 0;
    Integer high = Count() - 1;
    Integer middle = 0;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const Integer item = GetInteger(middle);
        if (value < item)
            high = middle - 1;
        else if (value > item)
            low = middle + 1;
        else
            break;
    }
    // The loop stops on the last item it examined, which lies next to the place. When that item is
    // smaller than value, the place is one further on.
    return GetInteger(middle) < value ? middle + 1 : middle;
}

Integer TIntList::GetInteger(Integer index) const {
    return FromSlot(TList::Items(index));
}

void TIntList::SetInteger(Integer index, Integer value) {
    TList::SetItems(index, ToSlot(value));
    Changed();
}

String TIntList::StrValue() const {
    String text;
    for (Integer i = 0; i < Count(); ++i) {
        if (i > 0)
            text += u',';
        // For example, items 3, -1 and 7 give "3,-1,7".
        text += IntToStr(GetInteger(i));
    }
    return text;
}

void TIntList::SetStrValue(const String& value) {
    TStringList items;
    items.SetCommaText(value);
    // The list is emptied only after the text has been split into items.
    Clear();
    for (Integer i = 0; i < items.Count(); ++i)
        Add(StrToInt(items.Strings(i)));
}

// ---- TSortIndexList

DEFINE_CLASS(TSortIndexList)

void TSortIndexList::AddIndex(Integer columnIndex, bool ascending) {
    Cardinal item = static_cast<Cardinal>(columnIndex);
    if (!ascending)
        item |= kDescending;
    // The direction is carried by bit 31 alone. An ascending column is stored as its plain number.
    Add(static_cast<Integer>(item));
}

Integer TSortIndexList::FindIndex(Integer columnIndex) const {
    // Only the column bits are compared, so the first item for the column is found whichever its
    // direction.
    for (Integer i = 0; i < Count(); ++i)
        if (SortColumns(i) == columnIndex)
            return i;
    return -1;
}

void TSortIndexList::ToggleIndex(Integer columnIndex) {
    const Integer index = FindIndex(columnIndex);
    // XOR flips only bit 31. For example, 0x80000003 becomes 3, and toggling again gives
    // 0x80000003.
    if (index >= 0)
        SetInteger(index, static_cast<Integer>(static_cast<Cardinal>(GetInteger(index)) ^ kDescending));
}

Integer TSortIndexList::SortColumns(Integer i) const {
    return static_cast<Integer>(static_cast<Cardinal>(GetInteger(i)) & kColumnBits);
}

void TSortIndexList::SetSortColumns(Integer i, Integer columnIndex) {
    const Cardinal direction = static_cast<Cardinal>(GetInteger(i)) & kDescending;
    SetInteger(i, static_cast<Integer>(direction | (static_cast<Cardinal>(columnIndex) & kColumnBits)));
}

bool TSortIndexList::SortDirections(Integer i) const {
    // A clear bit 31 means ascending, so a plain column number added through TIntList::Add reads
    // as ascending.
    return (static_cast<Cardinal>(GetInteger(i)) & kDescending) == 0;
}

void TSortIndexList::SetSortDirections(Integer i, bool ascending) {
    const Cardinal column = static_cast<Cardinal>(GetInteger(i)) & kColumnBits;
    SetInteger(i, static_cast<Integer>(ascending ? column : column | kDescending));
}

// The whole column is written, not only its low 16 bits, so that every list reads back as it was; a
// column below 65536 is written as the low 16 bits would write it.
String TSortIndexList::SaveToString() const {
    String text;
    for (Integer i = 0; i < Count(); ++i) {
        if (i > 0)
            text += u';';
        text += SortDirections(i) ? u'u' : u'd';
        // For example, items 3 and 0x80000005 save as "u3;d5".
        text += IntToStr(SortColumns(i));
    }
    return text;
}

// A column that is not a number is skipped rather than added with a made-up value.
void TSortIndexList::LoadFromString(const String& s) {
    Clear();
    StringView rest(s);
    while (true) {
        // At the last piece find answers npos, and substr(0, npos) then takes the rest of the
        // text.
        const std::size_t separator = rest.find(u';');
        const StringView piece = rest.substr(0, separator);
        Integer column = 0;
        // Trace "u3;;dx;-1;d5": column 3 is added ascending, the empty piece is skipped, "dx"
        // fails the integer read, "-1" fails the non-negative test, and column 5 is added
        // descending. The non-negative test keeps a read value from setting bit 31.
        if (piece.size() >= 2 && TryStrToInt(piece.substr(1), column) && column >= 0)
            AddIndex(column, piece[0] == u'u');
        if (separator == StringView::npos)
            break;
        // Skipping past the separator lets a trailing ";" produce a final empty piece, which is
        // then skipped.
        rest.remove_prefix(separator + 1);
    }
}

// ---- TFileStringList

DEFINE_CLASS(TFileStringList)

TFileStringList::TFileStringList() = default;

TFileStringList::~TFileStringList() = default;

void TFileStringList::Reset() {
    fp = 0;
    cache.clear();
}

bool TFileStringList::Eof() const {
    // Lines added after the end was reached make Eof false again, since fp is compared against the
    // current Count.
    return fp >= Count();
}

void TFileStringList::ReadLn(String& s) {
    // The line is fetched before fp moves, so a failed read leaves fp unchanged.
    s = Strings(fp);
    ++fp;
}

void TFileStringList::Write(const String& s) {
    cache += s;
}

void TFileStringList::WriteLn(const String& s) {
    // For example, Write("a"), then Write("b"), then WriteLn("c") adds the single line "abc".
    Add(cache + s);
    cache.clear();
}

// ---- TControlList

DEFINE_CLASS(TControlItem)

TControlItem::TControlItem(Integer AX, Integer AY, TControl* AObject) : FX(AX), FY(AY), FObject(AObject) {}

TControlItem::~TControlItem() = default;

TControlList::TControlList() = default;

// TList's destructor would clear the list after this class's Notify is gone.
TControlList::~TControlList() {
    Clear();
}

void TControlList::Notify(void* item, TListNotification action) {
    // Only a deletion frees the item. Any other notification leaves the item alive.
    if (action == lnDeleted)
        delete static_cast<TControlItem*>(item);
}

void TControlList::AddControl(Integer X, Integer Y, TControl* AObject) {
    // From here the list owns the new item.
    Add(new TControlItem(X, Y, AObject));
}

Integer TControlList::ControlIndex(Integer X, Integer Y) const {
    // The search is linear and returns the first match, since AddControl allows several items for
    // one cell.
    for (Integer i = 0; i < Count(); ++i) {
        const TControlItem* item = GetControl(i);
        if (item->X() == X && item->Y() == Y)
            return i;
    }
    return -1;
}

TControlItem* TControlList::GetControl(Integer i) const {
    return static_cast<TControlItem*>(Items(i));
}

void TControlList::RemoveControl(Integer i) {
    Delete(i);
}

bool TControlList::HasHandle(HWND handle) const {
    // A null handle answers false without looking at any item.
    if (handle == nullptr)
        return false;
    for (Integer i = 0; i < Count(); ++i) {
        // A control that is not windowed has no window to compare, so the cast skips it.
        const auto* control = dynamic_cast<const TWinControl*>(GetControl(i)->Control());
        if (control && control->WindowHandle() == handle)
            return true;
    }
    return false;
}

DEFINE_CLASS(TFilePicture, PROPERTY(Filename))

// ---- TFilePicture

TFilePicture::TFilePicture() = default;
TFilePicture::~TFilePicture() = default;

void TFilePicture::Assign(TPersistent* source) {
    // Fields are copied directly rather than through SetFilename, so no file is read.
    if (auto* picture = dynamic_cast<TFilePicture*>(source)) {
        FFilename = picture->FFilename;
        FWidth = picture->FWidth;
        FHeight = picture->FHeight;
        return;
    }
    TPersistent::Assign(source);
}

void TFilePicture::SetFilename(const String& value) {
    // The name is stored even when the file is missing, so a later draw can pick up the file once
    // it exists.
    FFilename = value;
    if (!FileExists(value))
        return;
    // A file that does not load as a picture keeps the size from before: the name is all the cell
    // stores, and it is read again when drawn.
    try {
        // The loaded picture is freed at the end of the block; only its size is kept.
        TPicture picture;
        picture.LoadFromFile(value);
        FWidth = picture.Width();
        FHeight = picture.Height();
    } catch (const std::exception&) {
    }
}

void TFilePicture::DrawPicture(TCanvas* canvas, const TRect& rect) {
    if (FFilename.empty() || !FileExists(FFilename))
        return;
    // Painting goes on without the picture when the file no longer reads.
    try {
        // The file is loaded again on every draw, so the picture shown follows the file's current
        // contents.
        TPicture picture;
        picture.LoadFromFile(FFilename);
        canvas->StretchDraw(rect, picture.Graphic());
    } catch (const std::exception&) {
    }
}
