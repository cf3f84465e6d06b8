// The grid's rich edit: the in-place editor of edRichEdit cells (InplaceRichEdit) and the hidden control
// that converts and measures rich text (RichEdit). It adds superscript and subscript formatting of the
// selection, the row's growth while the user types, and the keys and focus moves that tie it to the grid.
#pragma once

#include "platform/framework/RichEdit.h"

class TAdvStringGrid;

class RAviRidaVadi : public TRichEdit {
    DECLARE_CLASS(RAviRidaVadi, TRichEdit)

public:
    // Raises EInvalidCast when AOwner is not a grid: the control only works for one.
    explicit RAviRidaVadi(TComponent* AOwner);

    // Makes the window again; the grid does so before each edit.
    void ReCreate() { RecreateWnd(); }

    // The vertical offset of the selected characters: 0, 40 twips up or 40 twips down.
    void SelNormal();
    void SelSuperscript();
    void SelSubscript();
    bool IsSelNormal();
    bool IsSelSuperscript();
    bool IsSelSubscript();

    // While locked, a size the window asks for does not grow the row: the grid loads the cell's text so.
    void Lock() { FLocked = true; }
    void Unlock() { FLocked = false; }
    bool Locked() const { return FLocked; }

    // The size the window last asked for (recorded for the grid's hidden instance only).
    Integer ReqHeight() const { return FReqHeight; }
    Integer ReqWidth() const { return FReqWidth; }

protected:
    void Dispatch(TMessage& message) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void WMKillFocus(TMessage& message) override;
    void RequestSize(const TRect& rect) override;

private:
    void SetOffset(LONG twips);
    LONG Offset();
    // The in-place editor grows the current row to its text while the user types.
    void GrowRow(Integer height);

    TAdvStringGrid* FGrid;
    Integer FReqHeight = 0;
    Integer FReqWidth = 0;
    bool FLocked = false;
};
