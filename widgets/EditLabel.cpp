// Where an edit's caption label goes, and placing it there.
#include "widgets/EditLabel.h"

#include "platform/win32/winuser.h"

using namespace AdvEdit;

// Left positions step back by the caption's textWidth plus margin, not by the label's width.
// lpLeft*Left step back by margin only. middle centres vertically after removing borderWidth: h
// 21, lh 13, border 2 gives t + 3; lh 25 gives t - 3. centre: w 100, lw 40 gives e + 30.
TPoint EditLabelPlace(TLabelPosition position, const TRect& edit, TPoint labelSize, Integer margin,
                      Integer textWidth, Integer borderWidth) {
    const Integer e = edit.Left, t = edit.Top, w = edit.Width(), h = edit.Height();
    const Integer lw = labelSize.X, lh = labelSize.Y, m = margin;
    const Integer middle = lh < h ? t + (h - borderWidth - lh) / 2 : t - (borderWidth + lh - h) / 2;
    const Integer centre = w > lw ? e + (w - lw) / 2 : e - (lw - w) / 2;
    switch (position) {
    case lpLeftTop:
        return TPoint(e - textWidth - m, t);
    case lpLeftCenter:
        return TPoint(e - textWidth - m, middle);
    case lpLeftBottom:
        return TPoint(e - textWidth - m, t + h - lh);
    case lpTopLeft:
        return TPoint(e, t - lh - m);
    case lpBottomLeft:
        return TPoint(e, t + h + m);
    case lpLeftTopLeft:
        return TPoint(e - m, t);
    case lpLeftCenterLeft:
        return TPoint(e - m, middle);
    case lpLeftBottomLeft:
        return TPoint(e - m, t + h - lh);
    case lpTopCenter:
        return TPoint(centre, t - lh - m);
    case lpBottomCenter:
        return TPoint(centre, t + h + m);
    case lpRightTop:
        return TPoint(e + w + m, t);
    case lpRightCenter:
        return TPoint(e + w + m, middle);
    case lpRighBottom:
        return TPoint(e + w + m, t + h - lh);
    case lpTopRight:
        return TPoint(e + w - lw, t - lh - m);
    // Breaks out to the final return, which also serves any value outside the listed cases.
    case lpBottomRight:
        break;
    }
    return TPoint(e + w - lw, t + h + m);
}

// room = label width + margin, for example 50 + 4 = 54. Left positions shift left by 54 and shrink
// width by 54. Top positions move top down by the label height alone. Right positions only shrink
// width. Bottom and lpLeft*Left positions change nothing, and neither do alignments not listed.
void MakeLabelRoom(TLabelPosition position, TAlign align, const TControl* label, Integer margin,
                   Integer& left, Integer& top, Integer& width) {
    if (label == nullptr)
        return;
    const Integer room = label->Width() + margin;
    switch (position) {
    case lpLeftTop:
    case lpLeftCenter:
    case lpLeftBottom:
        if (align == alTop || align == alBottom || align == alClient) {
            left += room;
            width -= room;
        }
        break;
    case lpTopLeft:
    case lpTopCenter:
    case lpTopRight:
        if (align == alTop || align == alLeft || align == alRight || align == alClient)
            top += label->Height();
        break;
    case lpRightTop:
    case lpRightCenter:
    case lpRighBottom:
        if (align == alTop || align == alBottom || align == alClient)
            width -= room;
        break;
    default:
        break;
    }
}

void PlaceEditLabel(TLabel* label, const TControl* edit, TLabelPosition position, Integer margin,
                    Integer borderWidth) {
    // With DT_CALCRECT, DrawTextW only measures and writes the text extent back into measure.
    // DT_HIDEPREFIX keeps the mnemonic ampersand out of that width.
    RECT measure{0, 0, 1000, 255};
    const String caption = label->Caption();
    DrawTextW(label->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &measure,
              DT_CALCRECT | DT_HIDEPREFIX);
    const TRect bounds(edit->Left(), edit->Top(), edit->Left() + edit->Width(), edit->Top() + edit->Height());
    // The measured caption width matters only to the left positions; every other position uses
    // label->Width().
    const TPoint place = EditLabelPlace(position, bounds, TPoint(label->Width(), label->Height()), margin,
                                        measure.right - measure.left, borderWidth);
    label->SetBounds(place.X, place.Y, label->Width(), label->Height());
    // Visibility follows the edit each time the label is placed.
    label->SetVisible(edit->Visible());
}

// Only fsBold is touched; the font's other styles are kept.
void SetLabelFontBold(TFont* font, bool bold) {
    TFontStyles style = font->Style();
    if (bold)
        style.Include(fsBold);
    else
        style.Exclude(fsBold);
    font->SetStyle(style);
}
