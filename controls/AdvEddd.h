// The typed edit's OLE drag and drop of plain text: its drop target, and the data object it drags with.
// The format reader, the drop source, the format enumerator and the drag loop are the grid's drag layer's
// (AsgDD), under the names the edit uses. Rich text is prepared here but switched off.
#pragma once

#include "platform/framework/Graphics.h"
#include "platform/framework/Interfaced.h"
#include "platform/rtl/Strings.h"
#include "platform/win32/ole/dragdrop.h"
#include "widgets/AsgDD.h"

class TAdvEdit;

namespace AdvEddd {

// "Rich Text Format", registered when the program starts.
using AsgDD::CF_RTF;
// Nothing turns this on: rich text is neither accepted nor offered while it is off.
extern bool RTFEnabled;

using TEnumFormats = AsgDD::TEnumFormats;
// Ends the drag when the left button is released and cancels it on Escape.
using TAEDropSource = AsgDD::TASGDropSource;
// The source's formats in order: CF_TEXT, CF_UNICODETEXT, rich text.
using TSourceEnumFormatEtc = AsgDD::TSourceEnumFormatEtc;

// A drop target that takes text, rich text and files; descendants decide what a drop does.
class TAEDropTarget : public TInterfacedObject, public IDropTarget {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return InterfaceAddRef(); }
    ULONG Release() override { return InterfaceRelease(); }
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    virtual void DropText(TPoint pt, const String& s);
    virtual void DropRTF(TPoint pt, const String& s);
    virtual void DropFiles(TPoint pt, TStrings* files);
    virtual void DragMouseMove(TPoint pt, bool& allow);

protected:
    // The key state of the drag's latest call, for descendants that tell a copy from a move.
    DWORD FKeyState = 0;

private:
    bool FOk = false; // the dragged object offers something acceptable
};

// The typed edit as a drop target: the first line of dropped text goes in at the character under the
// mouse, shown beforehand by the drop caret.
class TEditDropTarget : public TAEDropTarget {
public:
    explicit TEditDropTarget(TAdvEdit* edit) : FAdvEdit(edit) {}
    void DropText(TPoint pt, const String& s) override;
    void DragMouseMove(TPoint pt, bool& allow) override;
    HRESULT DragLeave() override;

private:
    TAdvEdit* FAdvEdit; // not owned
};

// The text (and rich text) being dragged, offered as CF_TEXT and CF_UNICODETEXT; the rich text follows
// the edit's switch, not the grid's.
class TSourceDataObject : public AsgDD::TSourceDataObject {
public:
    TSourceDataObject(const String& text, const String& rtf) : AsgDD::TSourceDataObject(text, rtf) {}

protected:
    bool OffersRTF() const override { return RTFEnabled; }
};

// Drags the text with a drop source of its own; DRAGDROP_S_CANCEL also when the last target under
// the cursor would not take it.
HRESULT BeginTextDrag(const String& text, const String& rtf, DWORD allowedEffects, DWORD& effect);

} // namespace AdvEddd
