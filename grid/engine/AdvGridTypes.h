// The enumerations, event types and exception class of the full string grid, shared by its engine,
// view and file sides.
#pragma once

#include <functional>

#include "grid/engine/AdvGridQueryTypes.h"
#include "grid/engine/BaseGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win32/ole/com.h"

class TAdvStringGrid;
class TCheckListBox;
class TEditLink;
class TStrings;

// ---- Selection listener

// The one selection listener a grid keeps (RegisterSelListener): told the column and row of every cell
// the current cell is asked to move to, accepted or not. The grid holds a reference while it keeps it.
inline constexpr IID IID_ITAdvStringGridSelect = {
    0x5B8E9C21, 0x3F47, 0x4D0A, {0x9A, 0x61, 0x2C, 0x7E, 0x14, 0xB8, 0x53, 0xD6}};

struct ITAdvStringGridSelect : IUnknown {
    virtual void SelectionChanged(Integer ACol, Integer ARow) = 0;
};

// Gives back the reference a holder took.
struct TReleaseInterface {
    void operator()(IUnknown* Intf) const { Intf->Release(); }
};

// ---- Enumerations

// The direction of the thin scroll bar of the metro scroll look.
ZELMOR_ENUM(TScrollDirection, sdVertical, sdHorizontal)

// The grid's overall look; Look applies its defaults.
ZELMOR_ENUM(TGridLook, glStandard, glSoft, glClassic, glQEL, glXP, glListView, glVista, glWin7, glOffice2007,
            glCustom)
// How the scroll bars are drawn.
ZELMOR_ENUM(TScrollType, ssNormal, ssFlat, ssEncarta, ssMetro)
// Which scroll bars stay shown, disabled, while everything fits.
ZELMOR_ENUM(TScrollBarAlways, saNone, saVert, saHorz, saBoth)
// Which thumb drags show a scroll hint.
ZELMOR_ENUM(TScrollHintType, shNone, shVertical, shHorizontal, shBoth)
// The icon of the balloon shown for an invalid entry.
ZELMOR_ENUM(TInvalidEntryIcon, ieNone, ieInfo, ieWarning, ieError)
// The text encoding of files the grid writes.
ZELMOR_ENUM(TGridEncoding, encANSI, encUTF8, encUnicode)
// The directions wheel panning moves in; ipNone switches panning off.
ZELMOR_ENUM(TIntelliPan, ipVertical, ipHorizontal, ipBoth, ipNone)
// Where ScrollInView places the cell it brings into view: the middle, the bottom (right) or the top (left).
ZELMOR_ENUM(TScrollPosition, spMiddle, spTrailing, spLeading)
// How numbers in cells are formatted: by the framework's rules or the spreadsheet's.
ZELMOR_ENUM(TFormatType, ftVCL, ftExcel)
// The aggregate a rectangle calculation takes.
ZELMOR_ENUM(TCalcType, ctSum, ctAvg, ctMin, ctMax)
// The stages long walks over rows report to ExportNotification.
ZELMOR_ENUM(TGridExportState, esExportStart, esExportNewRow, esExportDone, esExportSelRow, esExportFail,
            esExportNextRow)
// The last clipboard operation of a grid, which a paste into the same grid follows.
ZELMOR_ENUM(TClipOperation, coCut, coCopy)
// The stages the file readers report to ImportNotification.
ZELMOR_ENUM(TGridImportState, isImportStart, isImportNewRow, isImportDone, isImportSelRow)
// The older XP colour schemes of the fixed cells (SetTheme).
ZELMOR_ENUM(TXPColorScheme, xpNone, xpBlue, xpGreen, xpGray, vistaAero)
// The grid's colour styles, in the order of the shared component styles (TQELStyle).
ZELMOR_ENUM(TAdvGridStyle, gsOffice2003Blue, gsOffice2003Silver, gsOffice2003Olive, gsOffice2003Classic,
            gsOffice2007Luna, gsOffice2007Obsidian, gsWindowsXP, gsWhidbey, gsCustom, gsOffice2007Silver,
            gsWindowsVista, gsWindows7, gsTerminal, gsOffice2010Blue, gsOffice2010Silver, gsOffice2010Black,
            gsWindows8, gsOffice2013white, gsOffice2013LightGray, gsOffice2013Gray)

// ---- Event types

using TGridProgressEvent = std::function<void(TObject* Sender, SmallInt Progress)>;
using TCellsChangedEvent = std::function<void(TObject* Sender, const TRect& R)>;
using TGridResizeEvent = std::function<void(TObject* Sender)>;
using TGetEditMaskEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TButtonClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow)>;
using TUnitChangedEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& NewUnit)>;
using TRowChangedEvent = std::function<void(TObject* Sender, Integer OldRow, Integer NewRow)>;
using TEditCellDoneEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow)>;
using TComboChangeEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AItemIndex,
                                             const String& ASelection)>;
using TComboObjectChangeEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AItemIndex,
                       const String& ASelection, TObject* AObject)>;
// The combo editor's close-up and drop-down: the row comes first.
using TComboCloseUpEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol)>;
using TSelectionChanged =
    std::function<void(TObject* Sender, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)>;
using TEllipsClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& S)>;
using TDropDownButtonClickEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer ButtonIndex)>;
// A pick in the grid's colour or image picker, as the user makes it (the current cell, displayed column).
using TColorSelectEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TColor AColor, const String& AText)>;
using TImageSelectEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AIndex)>;
// The picker's value as an edit ends (stored column): what the cell takes, which the handler may change.
using TColorSelectedEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TColor& AColor, String& AValue)>;
using TImageSelectedEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer& AIndex)>;
using TColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol, bool& Allow)>;
using TRowSizeEvent = std::function<void(TObject* Sender, Integer ARow, bool& Allow)>;
// A column value computed by the application over rows FromRow .. ToRow; Res starts at 0.
using TGroupCalcEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer FromRow, Integer ToRow, double& Res)>;
// The scroll hint about to show; ARow is the column or row it names.
using TScrollHintEvent = std::function<void(TObject* Sender, Integer ARow, String& hintstr)>;
// An in-cell scroll bar moved: its cell and its position within its range.
using TScrollCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow,
                                            Integer ScrollPosition, Integer ScrollMin, Integer ScrollMax)>;
using TEndColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol)>;
using TEndRowSizeEvent = std::function<void(TObject* Sender, Integer ARow)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol, Integer& AWidth)>;
using TCanAddEvent = std::function<void(TObject* Sender, bool& CanAdd)>;
using TCanInsertRowEvent = std::function<void(TObject* Sender, Integer ARow, bool& CanInsert)>;
// Asked before a row's disjunct selection changes to AState; told after it changed.
using TRowDisjunctSelectEvent = std::function<void(TObject* Sender, Integer ARow, bool AState, bool& Allow)>;
using TRowDisjunctSelectedEvent = std::function<void(TObject* Sender, Integer ARow)>;
// The Enter advance's target, which the handler may move or refuse; the rows come first.
using TAutoAdvanceEvent = std::function<void(TObject* Sender, Integer OldRow, Integer OldCol, Integer& NewRow,
                                             Integer& NewCol, bool& Allow)>;
using TCellChangingEvent = std::function<void(TObject* Sender, Integer OldRow, Integer OldCol, Integer NewRow,
                                              Integer NewCol, bool& Allow)>;
using TAutoInsertColEvent = std::function<void(TObject* Sender, Integer ACol)>;
using TCheckBoxClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool State)>;
using TRadioClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AIdx)>;
using TClipboardAllowEvent = std::function<void(TObject* Sender, bool& Allow)>;
// The selection as it was before the cut or copy.
using TClipboardDoneEvent = std::function<void(TObject* Sender, const TGridRect& CellRect)>;
using TAutoInsertRowEvent = std::function<void(TObject* Sender, Integer ARow)>;
// OLE drag and drop: data is the dragged cell's text, or the dropped text or file name.
using TOleDragDropEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& data, bool& Allow)>;
using TOleDragOverEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, bool& Allow)>;
using TOleDragStartEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol)>;
using TOleDragStopEvent = std::function<void(TObject* Sender, Integer OLEEffect)>;
using TOleDropColEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, Integer DropCol)>;
using TOleDroppedEvent = std::function<void(TObject* Sender, const TGridRect& ARect)>;
using TOleDropFileEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& FileName, bool& Allow)>;
using TOleDropURLEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& URL, bool& Allow)>;
using TCanDeleteRowEvent = std::function<void(TObject* Sender, Integer ARow, bool& CanDelete)>;
using TCellValidateEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Valid)>;
using TRowChangingEvent = std::function<void(TObject* Sender, Integer OldRow, Integer NewRow, bool& Allow)>;
using TColChangingEvent = std::function<void(TObject* Sender, Integer OldCol, Integer NewCol, bool& Allow)>;
using TAutoAddRowEvent = std::function<void(TObject* Sender, Integer ARow)>;
using TCellBalloonEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& ATitle,
                                             String& AText, Integer& AIcon)>;
ZELMOR_ENUM(THintShowLargeTextPos, hpCell, hpCursor)
using TAutoDeleteRowEvent = std::function<void(TObject* Sender, Integer ARow)>;
// Asked before the filter drop-down of a column opens; told after it closed.
using TFilterShowEvent = std::function<void(TObject* Sender, Integer ACol, bool& Allow)>;
using TFilterCloseEvent = std::function<void(TObject* Sender, Integer ACol)>;
using THasFilterEditEvent = std::function<void(TObject* Sender, Integer ACol, bool& HasFilter)>;
// FilterCondition may be changed; CheckList is the open check list.
using TFilterCheckEvent =
    std::function<void(TObject* Sender, Integer Column, Integer ItemIndex, const String& FriendlyName,
                       String& FilterCondition, TCheckListBox* CheckList)>;
using TFilterCheckClickEvent = std::function<void(TObject* Sender, Integer Column, Integer ItemIndex,
                                                  bool State, TCheckListBox* CheckList)>;

// ---- In-place editing events

// The application sets up the editor of a cell (its items, ranges, formats) before it shows. AEditLink
// is the grid's edit link, or null when the default text editor asks.
using TGetEditorPropEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TEditLink* AEditLink)>;
using TClipboardBeforePasteCellEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Allow)>;
using TClipboardAfterPasteCellEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;
// The form controls of a cell's mini-HTML text: the combo's list is filled by the application, which may
// make it a pick-only list (Edit false) and choose how many lines it drops.
using TControlComboListEvent = std::function<void(
    TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID, const String& CtrlType,
    const String& CtrlVal, TStrings* Values, bool& Edit, Integer& DropCount)>;
using TControlComboSelectEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, Integer ItemIndex, const String& CtrlID,
                       const String& CtrlValue)>;
using TControlEditDoneEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID,
                       const String& CtrlType, const String& CtrlVal)>;

// A step of the open spin editor, by its button or a range key: the cell, the value after the step and
// whether it went up.
using TSpinClickEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AValue, bool UpDown)>;
using TFloatSpinClickEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, double AValue, bool UpDown)>;
using TDateTimeSpinClickEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TDateTime AValue, bool UpDown)>;

// ---- Errors

// The grid's exception: the framework's Exception with one of the messages below; no extra fields.
ZELMOR_DECLARE_EXCEPTION(EAdvGridError, Exception)

// Every message the grid raises EAdvGridError with. The functions build the messages that carry values.
namespace AdvGridErrors {
inline constexpr const Char* InvalidRowAccessed = u"Invalid row accessed";
inline constexpr const Char* InvalidColumnAccessed = u"Invalid column accessed";
inline constexpr const Char* NoIntegerValue = u"Cell does not contain integer value";
inline constexpr const Char* NoFloatValue = u"Cell does not contain a float value";
inline constexpr const Char* ColumnsNotInRange = u"Columns is not in valid range";
inline constexpr const Char* NoSortIndexes = u"No indexes specified for indexed sort";
inline constexpr const Char* ExcelServerNotFound = u"Excel OLE server not found";
inline constexpr const Char* WordServerNotFound = u"Word OLE server not found";
inline constexpr const Char* LoadInProgress = u"The grid is loading a file";

inline String InvalidRowNumberAccessed(Integer row) {
    return u"Invalid row " + IntToStr(row) + u" accessed";
}
inline String FileCorrupt(const String& fileName) {
    return u"File contains no data or corrupt file " + fileName;
}
inline String ErrorAtPosition(Integer position, Integer col, Integer row) {
    return u"Error at position: " + IntToStr(position) + u" in Cell [" + IntToStr(col) + u", " +
           IntToStr(row) + u"].";
}
inline String CannotCreateFile(const String& fileName) {
    return u"Cannot Create file " + fileName;
}
inline String FileNotFound(const String& fileName) {
    return u"File " + fileName + u" not found";
}
inline String WorksheetNotFound(const String& sheet) {
    return u"Excel worksheet " + sheet + u" not found";
}
} // namespace AdvGridErrors
