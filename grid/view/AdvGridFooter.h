// The panel that shows the grid's floating footer row.
#pragma once

#include "grid/engine/AdvGridFooterSettings.h"
#include "platform/framework/ExtCtrls.h"

// The strip at the bottom of the grid that shows the floating footer. Its owner is the grid.
class TFooterPanel : public TCustomPanel {
    DECLARE_CLASS(TFooterPanel, TCustomPanel)

public:
    // Raises EInvalidCast unless AOwner is a TAdvStringGrid.
    explicit TFooterPanel(TComponent* AOwner);

    // The column under a client X, -1 when there is none.
    Integer ColumnAt(Integer X);
    // The hint's column, -1 while none shows.
    Integer LastHintX() const { return FLastHintX; }

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Dispatch(TMessage& Message) override;

private:
    // Each style paints and answers the right end of what it drew.
    Integer PaintFixedLastRow(Integer usedWidth);
    Integer PaintPreview(Integer usedWidth, bool customTemplate);
    // The expanded template through the mini-HTML renderer.
    void PaintTemplate(const String& Text, const TRect& Rect);
    // The fixed columns' and the columns' from the left column on widths.
    Integer UsedWidth();
    // A rectangle as given, or mirrored within the client width right to left.
    TRect Oriented(const TRect& rect);

    TAdvStringGrid* FGrid;
    Integer FLastHintX = -1;
};

// The template with each "<#n>" replaced by the text of column n in the current row; a tag without a
// number gives nothing, and a "<#" without its ">" ends the tags, the rest kept as text.
String ExpandFooterTemplate(TAdvStringGrid* Grid, const String& Template);
