// The grid's side of OLE drag and drop: its drop target, which hands each drop to the grid, and its drop
// source, which moves the drag image along while the grid is the source of a drag.
#pragma once

#include "widgets/AsgDD.h"

class TAdvStringGrid;

class TGridDropTarget : public AsgDD::TASGDropTarget {
public:
    explicit TGridDropTarget(TAdvStringGrid* grid) : FGrid(grid) {}

    // The grid goes away: calls that still come do nothing.
    void DetachGrid() { FGrid = nullptr; }

    // Takes the grid's accept settings first, so that a change of them holds from the next drag on.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    bool DropText(TPoint pt, StringView text) override;
    bool DropStream(TPoint pt, TCustomMemoryStream& stream) override;
    bool DropCol(TPoint pt, Integer column) override;
    bool DropRTF(TPoint pt, const String& text) override;
    bool DropFiles(TPoint pt, TStringList* files) override;
    bool DropURL(TPoint pt, const String& text) override;
    void DragMouseMove(TPoint pt, bool& Allow, AsgDD::TDropFormats DropFormats) override;
    void DragMouseLeave() override;

private:
    TAdvStringGrid* FGrid; // not owned
};

class TGridDropSource : public AsgDD::TASGDropSource {
public:
    explicit TGridDropSource(TAdvStringGrid* grid) : FGrid(grid) {}

    // The last effect a target reported that was a copy or a move.
    DWORD LastEffect = DROPEFFECT_NONE;

    void CurrentEffect(DWORD dwEffect) override;
    void DragFinished() override;
    void QueryDrag() override;

private:
    TAdvStringGrid* FGrid; // not owned
};
