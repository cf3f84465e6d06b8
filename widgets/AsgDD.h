// The OLE drag-and-drop layer through which a grid takes part in drag and drop: a drop-target base and a
// drop-source base, the data object a grid drags with and its format enumerator, a reader of an incoming
// drag's formats, and the two drag runners. It knows nothing of grids; the grid's own drop target and drop
// source build on it. Everything runs on the GUI thread, inside the drag loop or the drop-target calls.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/framework/Graphics.h"
#include "platform/framework/Interfaced.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/win32/ole/dragdrop.h"

// Whether drop targets accept the "Rich Text Format" clipboard format and data objects serve it. One
// switch for the whole program, false at start; any grid's DragDropSettings.OleDropRTF writes it.
extern bool RTFDropEnabled;

namespace AsgDD {

// The registered formats, registered when the program starts: "Rich Text Format", "Grid Column" (a
// dragged column's index), "TAdvStringGrid Cells" (a block of grid cells) and "UniformResourceLocator"
// (whose presence alone counts).
extern const UINT CF_RTF;
extern const UINT CF_GRIDCOLUMN;
extern const UINT CF_GRIDCELLS;
extern const UINT CF_URL;

enum TDropFormat { dfText, dfFile, dfCol, dfRTF, dfURL, dfGridCells };
using TDropFormats = TSet<TDropFormat>;

// QueryInterface of an object that implements one interface besides IUnknown.
template <class Interface>
HRESULT AnswerInterface(Interface* self, REFIID wanted, REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, wanted)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Reads the formats a data object offers, one FORMATETC at a time, and what they hold. Every read is
// bounded by its block: a block too short for what it declares reads as absent.
class TEnumFormats : public TObject {
public:
    // Raises EAssertionFailed "Cannot get the format enumerator" when the object gives none.
    explicit TEnumFormats(IDataObject* dataObject);
    ~TEnumFormats() override;

    IDataObject* DataObject() const { return FDataObject; }
    Integer Count() const { return FCount; }
    bool Valid() const { return FValid; }
    const FORMATETC& FormatEtc() const { return FFormatEtc; }
    DWORD Aspect() const { return FFormatEtc.dwAspect; }
    void SetAspect(DWORD value) { FFormatEtc.dwAspect = value; }
    CLIPFORMAT Format() const { return FFormatEtc.cfFormat; }
    void SetFormat(CLIPFORMAT value) { FFormatEtc.cfFormat = value; }
    LONG Index() const { return FFormatEtc.lindex; }
    void SetIndex(LONG value) { FFormatEtc.lindex = value; }
    DWORD Medium() const { return FFormatEtc.tymed; }
    void SetMedium(DWORD value) { FFormatEtc.tymed = value; }

    bool Reset();
    bool Next();
    // Leaves the current entry on the format when found.
    bool HasFormat(CLIPFORMAT format);
    // The current entry's data as a global block the caller frees; null when the entry is not valid,
    // does not come on that medium or the object refuses it.
    HGLOBAL Handle(DWORD tymed);
    HGLOBAL GlobalHandle() { return Handle(TYMED_HGLOBAL); }

    bool HasText() { return HasFormat(CF_UNICODETEXT); }
    bool HasFile() { return HasFormat(CF_HDROP); }
    bool HasRTF() { return HasFormat(static_cast<CLIPFORMAT>(CF_RTF)); }
    bool HasCol() { return HasFormat(static_cast<CLIPFORMAT>(CF_GRIDCOLUMN)); }
    bool HasURL() { return HasFormat(static_cast<CLIPFORMAT>(CF_URL)); }
    bool HasGridCells() { return HasFormat(static_cast<CLIPFORMAT>(CF_GRIDCELLS)); }

    // The Unicode text up to its zero or the block's end; empty when absent.
    String Text();
    // Hands read the same text where its block lies, for the call only (empty when absent): a dropped
    // text of millions of characters is not copied to be read once.
    void ReadText(const std::function<void(StringView)>& read);
    // The 8-bit rich text up to its zero or the block's end, in the system code page; empty when absent.
    String RTF();
    // The dragged column; -1 when absent or shorter than 4 bytes.
    Integer Col();
    // The dragged cells as a new stream the caller owns; null when absent or when the block is shorter
    // than the size its head declares.
    std::unique_ptr<TMemoryStream> Stream();
    // Hands read the dragged cells where their block lies, as a stream that lasts only for the call;
    // false, without calling it, when they are absent or the block is shorter than its head declares.
    bool ReadStream(const std::function<void(TCustomMemoryStream&)>& read);
    // Fills Files from the file list; false, with Files empty, when there is none or the list is
    // malformed (its names start outside the block or run past its end without the closing empty name).
    bool ReadFiles();
    TStringList* Files() const { return FFiles.get(); }

private:
    // The bytes of the format's block, or false when the data object does not give it.
    bool BlockBytes(CLIPFORMAT format, std::vector<BYTE>& bytes);

    IDataObject* FDataObject;              // referenced
    IEnumFORMATETC* FEnumerator = nullptr; // referenced
    FORMATETC FFormatEtc{};
    Integer FCount = 0;
    bool FValid = false;
    std::unique_ptr<TStringList> FFiles;
};

// A drop target that reads what a drag carries and hands each kind of data to one virtual operation.
// Each Drop* answers whether it took the data: a drop that took nothing answers no effect, so that the
// source of a move keeps its data.
class TASGDropTarget : public TInterfacedObject, public IDropTarget {
public:
    TASGDropTarget() = default;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    bool AcceptText() const { return FAcceptText; }
    void SetAcceptText(bool value) { FAcceptText = value; }
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool value) { FAcceptFiles = value; }
    bool AcceptCols() const { return FAcceptCols; }
    void SetAcceptCols(bool value) { FAcceptCols = value; }
    bool AcceptURLs() const { return FAcceptURLs; }
    void SetAcceptURLs(bool value) { FAcceptURLs = value; }
    TDropFormats DropFormats() const { return FDropFormats; }

    // pt is the screen point of the call. The text and the stream read the dropped block where it lies
    // and last only for the call: a large block of text or cells is not copied to be read once.
    virtual bool DropText(TPoint pt, StringView text);
    virtual bool DropStream(TPoint pt, TCustomMemoryStream& stream);
    virtual bool DropCol(TPoint pt, Integer column);
    virtual bool DropRTF(TPoint pt, const String& text);
    virtual bool DropFiles(TPoint pt, TStringList* files);
    virtual bool DropURL(TPoint pt, const String& text);
    virtual void DragMouseMove(TPoint pt, bool& Allow, TDropFormats DropFormats);
    virtual void DragMouseEnter();
    virtual void DragMouseLeave();

private:
    bool Enter(IDataObject* data);
    bool DropData(IDataObject* data, TPoint pt);

    bool FOk = false; // the drag now over the window may be dropped here
    bool FAcceptText = true;
    bool FAcceptFiles = true;
    bool FAcceptCols = false;
    bool FAcceptURLs = true;
    TDropFormats FDropFormats;
};

// A drop source that ends the drag when the left button is released and cancels it on Escape.
class TASGDropSource : public TInterfacedObject, public IDropSource {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;
    bool NoAccept() const { return FNoAccept; }

    // The drag ends now, by drop or by cancel.
    virtual void DragFinished();
    // The effect the target under the cursor reports.
    virtual void CurrentEffect(DWORD dwEffect);
    // Every poll of the drag loop.
    virtual void QueryDrag();

private:
    bool FNoAccept = false; // the last feedback said no drop is possible
};

// The data of one drag: text, rich text, a column or a block of cells. The cells' stream stays the
// caller's and must live until the drag ends. The Unicode text is kept as one global block, lent to every
// reader with the object as its pUnkForRelease, so that a long text is not copied once per request; so is
// the cells block, made from the stream when first asked for.
class TSourceDataObject : public TInterfacedObject, public IDataObject {
public:
    TSourceDataObject(const String& text, const String& rtf, Integer column = -1,
                      TMemoryStream* cells = nullptr);
    ~TSourceDataObject() override;
    TSourceDataObject(const TSourceDataObject&) = delete;
    TSourceDataObject& operator=(const TSourceDataObject&) = delete;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* formatIn, FORMATETC* formatOut) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** enumerator) override;
    // The dragged cells' stream; null for no cells.
    TMemoryStream* CellsStream() const { return memstr; }

protected:
    // Whether the rich text is served: while RTFDropEnabled is on.
    virtual bool OffersRTF() const;

private:
    // Lends block through medium, which holds this object until it is given back.
    void Lend(HGLOBAL block, STGMEDIUM* medium);
    // The cells block: the stream's size, four zero bytes, then the stream; null when out of memory.
    HGLOBAL CellsBlock();

    HGLOBAL FTextBlock = nullptr;  // the text and a zero; null for no text
    std::size_t FTextLength = 0;   // in characters, without the zero
    HGLOBAL FCellsBlock = nullptr; // made on the first request for the cells
    String rtfdata;
    Integer scolidx;       // -1: no column
    TMemoryStream* memstr; // not owned; null: no cells
};

// The source's formats in order: CF_TEXT, CF_UNICODETEXT, "Rich Text Format", then "Grid Column" and
// "TAdvStringGrid Cells" when the data object holds them.
class TSourceEnumFormatEtc : public TInterfacedObject, public IEnumFORMATETC {
public:
    TSourceEnumFormatEtc(bool hasCol, bool hasGridCells) : FHasCol(hasCol), FHasGridCells(hasGridCells) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumFORMATETC** clone) override;

private:
    ULONG Entries() const;

    ULONG FIndex = 0;
    bool FHasCol;
    bool FHasGridCells;
};

// Runs a drag of data with dropSource, holding both for the drag (a new object with no reference yet goes
// with the drag); DRAGDROP_S_CANCEL also when the last feedback said the target under the cursor would not
// take it.
HRESULT RunDrag(TASGDropSource* dropSource, TSourceDataObject* data, DWORD okEffects, DWORD& effect);
// Runs a drag of text, rich text and optional cells; DRAGDROP_S_CANCEL also when the last feedback said
// the target under the cursor would not take it.
HRESULT StartDataDrag(TASGDropSource* dropSource, const String& text, const String& rtf, TMemoryStream* cells,
                      DWORD okEffects, DWORD& effect);
// The same for a column.
HRESULT StartColumnDrag(TASGDropSource* dropSource, Integer column, DWORD okEffects, DWORD& effect);

} // namespace AsgDD
