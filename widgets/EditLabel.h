// Where an edit's caption label goes: the places around an edit or a combo box that the typed edit, the
// styled combo boxes and the grid's combo share, and placing, making room for and emboldening the label.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/StdButtons.h"

namespace AdvEdit {
// The label's places around the edit; the styled combo box shares them. lpRighBottom keeps its name
// because form descriptions store it.
ZELMOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom, lpTopRight, lpBottomRight)
} // namespace AdvEdit

// Where an edit's (or a combo box's) label goes: the edit at (left, top, width, height), a label of
// labelSize whose caption is textWidth wide, margin between them; borderWidth is 2 for a single border.
TPoint EditLabelPlace(AdvEdit::TLabelPosition position, const TRect& edit, TPoint labelSize, Integer margin,
                      Integer textWidth, Integer borderWidth);
// Puts label at position beside edit (an edit or a combo box), margin away, as EditLabelPlace places it
// for the width of its caption, and shows it when the edit shows.
void PlaceEditLabel(TLabel* label, const TControl* edit, AdvEdit::TLabelPosition position, Integer margin,
                    Integer borderWidth);

// Moves the bounds of a control aligned by align so that its label at position (margin away) keeps
// room beside it; nothing without a label.
void MakeLabelRoom(AdvEdit::TLabelPosition position, TAlign align, const TControl* label, Integer margin,
                   Integer& left, Integer& top, Integer& width);
// Makes a label's font bold or not.
void SetLabelFontBold(TFont* font, bool bold);
