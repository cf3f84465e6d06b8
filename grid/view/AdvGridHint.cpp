// The mini-HTML hint window: measures, places and paints hints that carry mini-HTML tags, with the
// pictures of the grid that shows them, or the grid's wide-text form in the grid's font.
#include "grid/view/AdvGridHint.h"

#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridUnit.h"
#include "platform/framework/ImgList.h"
#include "platform/rtl/PropertyInfo.h"
#include "render/AdvStyleIF.h"
#include "render/AsgHTMLE.h"

DEFINE_CLASS(THTMLHintWindow)

namespace {

// ActivateHint measures every hint this wide, whatever width it was asked to wrap at.
constexpr Integer ActivationWidth = 1008;
// Room beside the text: wide text has less, as it is drawn without the renderer's own indent.
constexpr Integer WideTextMargin = 8;
constexpr Integer HTMLTextMargin = 16;
// Below the text, and the gap the placement keeps to the monitor's right and bottom edges.
constexpr Integer VerticalMargin = 4;
constexpr Integer EdgeGap = 2;
// Measuring takes the height the text needs; the renderer does not clip it to the bounds.
constexpr Integer MeasureHeight = 4096;

bool IsWideText(const String& Text) {
    return CellTextKind(Text, false) == CellKindWide;
}

// A screen DC to measure on while the window has none.
class TScreenCanvas {
public:
    TScreenCanvas() : FDC(GetDC(nullptr)) { FCanvas.SetHandle(FDC); }
    ~TScreenCanvas() {
        FCanvas.SetHandle(nullptr);
        ReleaseDC(nullptr, FDC);
    }
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;
    TCanvas* operator->() { return &FCanvas; }
    TCanvas* get() { return &FCanvas; }

private:
    HDC FDC;
    TCanvas FCanvas;
};

} // namespace

THTMLHintWindow::THTMLHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    // The window draws its own frame.
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
    if (IsWinXPOrLater())
        Params.WindowClass.style |= CS_DROPSHADOW;
}

void THTMLHintWindow::SetPictureSources(TCustomImageList* Images, TPictureContainer* Container) {
    // The grid's list and container belong to others: the window hears when they go, so a hint shown
    // later never draws from a freed one.
    if (FImages != nullptr && FImages != Images)
        FImages->RemoveFreeNotification(this);
    if (FPictureContainer != nullptr && FPictureContainer != Container)
        FPictureContainer->RemoveFreeNotification(this);
    FImages = Images;
    FPictureContainer = Container;
    if (FImages != nullptr)
        FImages->FreeNotification(this);
    if (FPictureContainer != nullptr)
        FPictureContainer->FreeNotification(this);
}

void THTMLHintWindow::Notification(TComponent* AComponent, TOperation Operation) {
    THintWindow::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPictureContainer)
        FPictureContainer = nullptr;
}

void THTMLHintWindow::ActivateHintData(TRect Rect, const String& AHint, void* AData) {
    if (auto* grid = dynamic_cast<TAdvStringGrid*>(static_cast<TObject*>(AData)))
        SetPictureSources(grid->GridImages(), grid->PictureContainer());
    THintWindow::ActivateHintData(Rect, AHint, AData);
}

void THTMLHintWindow::RenderText(TCanvas* Canvas, const String& Text, const TRect& Bounds, bool MeasureOnly,
                                 Integer& TextWidth, Integer& TextHeight) {
    THTMLRenderResult result;
    RenderMiniHTML(Canvas, Text, Bounds, FImages, -1, -1, -1, -1, 1, false, MeasureOnly, false, false, true,
                   true, true, false, String(), 1.0, clBlue, clNone, clNone, clGray, result, nullptr,
                   FPictureContainer, nullptr, BiDiMode());
    TextWidth = result.textWidth;
    TextHeight = result.textHeight;
}

TSize THTMLHintWindow::MeasureText(const String& Text, Integer Width) {
    TScreenCanvas canvas;
    canvas->Font()->Assign(Font());
    if (IsWideText(Text)) {
        if (!HintFontName.empty())
            canvas->Font()->SetName(HintFontName);
        const String decoded = DecodeWideText(Text);
        RECT r{0, 0, Width, 0};
        DrawTextExW(canvas->Handle(), const_cast<Char*>(decoded.c_str()), static_cast<int>(decoded.size()),
                    &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX, nullptr);
        return TSize{r.right - r.left, r.bottom - r.top};
    }
    Integer w = 0;
    Integer h = 0;
    RenderText(canvas.get(), Text, TRect(0, 0, Width, MeasureHeight), true, w, h);
    return TSize{w, h};
}

TRect THTMLHintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void* /*AData*/) {
    const TSize size = MeasureText(AHint, MaxWidth);
    return TRect(0, 0, size.cx, size.cy);
}

void THTMLHintWindow::ActivateHint(TRect Rect, const String& AHint) {
    const bool wide = IsWideText(AHint);
    const TSize size = MeasureText(AHint, ActivationWidth);
    FWideCaption = wide ? DecodeWideText(AHint) : String();
    FTextWidth = size.cx;
    FTextHeight = size.cy;
    const Integer margin = wide ? WideTextMargin : HTMLTextMargin;
    TRect R(Rect.Left, Rect.Top, Rect.Left + FTextWidth + margin, Rect.Top + FTextHeight + VerticalMargin);

    const TRect monitor = Screen()->MonitorFromPoint(TPoint(R.Left, R.Top), mdNearest)->BoundsRect;
    if (R.Right > monitor.Right) {
        const Integer width = R.Width();
        R.Right = monitor.Right - EdgeGap;
        R.Left = R.Right - width;
    }
    if (R.Bottom > monitor.Bottom) {
        R.Bottom = monitor.Bottom - EdgeGap;
        R.Top = R.Bottom - FTextHeight - VerticalMargin;
    }
    // The framework's hint window takes the text and shows the window topmost without activating it.
    THintWindow::ActivateHint(R, AHint);
}

void THTMLHintWindow::CMTextChanged(TMessage& /*Message*/) {
    Invalidate();
}

void THTMLHintWindow::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);

    canvas->Pen()->SetColor(cl3DLight);
    canvas->MoveTo(client.Left, client.Bottom - 2);
    canvas->LineTo(client.Left, client.Top);
    canvas->LineTo(client.Right - 1, client.Top);
    canvas->Pen()->SetColor(cl3DDkShadow);
    canvas->MoveTo(client.Left, client.Bottom - 1);
    canvas->LineTo(client.Right - 1, client.Bottom - 1);
    canvas->LineTo(client.Right - 1, client.Top - 1);

    TRect T = client;
    T.Left += 4;
    T.Right -= 4;
    T.Top = client.Top + (client.Height() - FTextHeight) / 2;
    T.Bottom = T.Top + FTextHeight + 8;
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    if (IsWideText(Caption())) {
        if (!HintFontName.empty())
            canvas->Font()->SetName(HintFontName);
        RECT r = T;
        DrawTextExW(canvas->Handle(), const_cast<Char*>(FWideCaption.c_str()),
                    static_cast<int>(FWideCaption.size()), &r, DT_SINGLELINE | DT_NOPREFIX, nullptr);
        return;
    }
    Integer w = 0;
    Integer h = 0;
    RenderText(canvas, Caption(), T, false, w, h);
}
