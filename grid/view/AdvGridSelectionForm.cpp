// A picture of a selection on a form of its own, which the application shows over the grid.
#include <algorithm>
#include <memory>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/Forms.h"

namespace {

// The form SelectionToForm makes: it never takes the activation from the form the grid is on.
class TSelectionForm : public TForm {
public:
    explicit TSelectionForm(TComponent* owner) : TForm(owner, 0) {}

protected:
    // WS_EX_NOACTIVATE keeps the shown form from being activated, and WS_EX_TOOLWINDOW keeps it
    // off the taskbar.
    void CreateParams(TCreateParams& params) override {
        TForm::CreateParams(params);
        params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    }
};

} // namespace

// Paints the whole grid into a bitmap and cuts out the pixels of the cell rectangle. It draws the
// fixed line edges, then returns a borderless, stay-on-top, partly transparent form holding that
// picture. The caller positions the form and shows it.
TForm* TAdvStringGrid::SelectionToForm(const TGridRect& ARect) {
    TBitmap whole;
    whole.SetSize(Width(), Height());
    PaintTo(whole.Canvas()->Handle(), 0, 0);

    const TRect first = CalcCellRect(ARect.Left, ARect.Top);
    const TRect second = CalcCellRect(ARect.Right, ARect.Bottom);
    // Min and max let the two corner cells be given in either order.
    const Integer left = std::min(first.Left, second.Left);
    const Integer top = std::min(first.Top, second.Top);
    const Integer right = std::max(first.Right, second.Right);
    const Integer bottom = std::max(first.Bottom, second.Bottom);
    const Integer width = right - left + 1;
    const Integer height = bottom - top + 1;

    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(width, height);
    TCanvas* canvas = picture->Canvas();
    // The source rectangle is read one pixel right of and below the cell bounds.
    canvas->CopyRect(TRect(0, 0, width, height), whole.Canvas(),
                     TRect(left + 1, top + 1, right + 2, bottom + 2));
    canvas->Pen()->SetColor(GridFixedLineColor());
    // When the range starts at column 0 or row 0 beside fixed cells, a fixed-line-coloured edge is
    // drawn along the picture's left or top side.
    if (ARect.Left == 0 && FixedCols() > 0 && Options().Contains(goFixedHorzLine)) {
        canvas->MoveTo(0, 0);
        canvas->LineTo(0, height);
    }
    if (ARect.Top == 0 && FixedRows() > 0 && Options().Contains(goFixedVertLine)) {
        canvas->MoveTo(0, 0);
        canvas->LineTo(width, 0);
    }

    // The grid owns the form, so the grid frees it unless the caller does so first.
    auto* form = new TSelectionForm(this);
    form->SetBorderStyle(bsNone);
    form->SetFormStyle(fsStayOnTop);
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetAlign(alClient);
    image->Picture()->SetGraphic(picture.get());
    // 192 out of 255 leaves the form partly see-through.
    form->SetAlphaBlendValue(192);
    form->SetAlphaBlend(true);
    return form;
}
