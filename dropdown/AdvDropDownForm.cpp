// The drop-down window: a borderless top-level form owned by the edit's form that paints its background
// and border from the edit, hosts the header and footer strips, reports sizing and closes when another
// window takes the activation.
#include "dropdown/AdvDropDown.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/time.h"
#include "platform/win32/winuser.h"

using namespace AdvDropDown;

DEFINE_CLASS(TDropDownForm)

namespace {

// The edit's colour or gradient fills the window's inside and a border of at most one pixel is drawn as
// one outline, so nothing of an erase would show.
bool PaintCoversClient(const TAdvCustomDropDown* edit) {
    return edit != nullptr && edit->DropDownColor() != clNone && edit->DropDownBorderWidth() <= 1;
}

} // namespace

TDropDownForm::TDropDownForm(TComponent* owner) : TDropDownForm(owner, 0) {}

TDropDownForm::TDropDownForm(TComponent* owner, Integer dummy) : TForm(owner, dummy) {
    FShadow = true;
    FCancelOnDeActivate = true;
}

TDropDownForm::~TDropDownForm() = default;

void TDropDownForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOPMOST;
    // Owned by the edit's form: the window stays above it and hides with it.
    if (FAdvDropDown != nullptr) {
        if (TCustomForm* form = GetParentForm(FAdvDropDown); form != nullptr && form->HandleAllocated())
            params.WndParent = form->Handle();
    }
}

void TDropDownForm::AdjustClientRect(TRect& rect) {
    TForm::AdjustClientRect(rect);
    Integer border = FAdvDropDown != nullptr ? FAdvDropDown->DropDownBorderWidth() : 0;
    rect = TRect(rect.Left + border, rect.Top + border, rect.Right - border, rect.Bottom - border);
}

void TDropDownForm::Paint() {
    TForm::Paint();
    if (FAdvDropDown == nullptr)
        return;
    TAdvCustomDropDown* edit = FAdvDropDown;
    TCanvas* canvas = Canvas();
    Integer border = edit->DropDownBorderWidth();
    TRect r = TForm::ClientRect();
    TRect inner(r.Left + border, r.Top + border, r.Right - border, r.Bottom - border);
    if (edit->DropDownColor() != clNone && edit->DropDownColorTo() != clNone) {
        FBackground.Draw(canvas, edit->DropDownColor(), edit->DropDownColorTo(),
                         edit->DropDownGradient() == gdHorizontal, inner, 80);
    } else if (edit->DropDownColor() != clNone) {
        canvas->Brush()->SetColor(edit->DropDownColor());
        canvas->FillRect(inner);
    }
    if (border > 0) {
        canvas->Pen()->SetColor(edit->DropDownBorderColor());
        canvas->Pen()->SetWidth(border);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(TRect(r.Left + border / 2, r.Top + border / 2, r.Right, r.Bottom));
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Pen()->SetWidth(1);
    }
}

void TDropDownForm::InitializeAndUpdate() {
    TAdvCustomDropDown* edit = FAdvDropDown;
    if (edit == nullptr)
        return;
    if (FHeader != nullptr) {
        FHeader->SetDropDown(edit);
        FHeader->RebuildButtons();
        FHeader->SetVisible(edit->DropDownHeader()->Visible());
    } else if (edit->DropDownHeader()->Visible()) {
        FHeader = new TAdvHeader(this);
        FHeader->SetParent(this);
        FHeader->SetHeight(edit->DropDownHeader()->Height());
        FHeader->SetDropDown(edit);
        FHeader->RebuildButtons();
        FHeader->SetAlign(alTop);
    }
    if (FHeader != nullptr) {
        FHeader->OnDrawBackGround = edit->OnDrawHeader;
        FHeader->OnGetText = edit->OnGetHeaderText;
    }
    if (FFooter != nullptr) {
        FFooter->SetDropDown(edit);
        FFooter->RebuildButtons();
        FFooter->SetVisible(edit->DropDownFooter()->Visible());
    } else if (edit->DropDownFooter()->Visible()) {
        FFooter = new TAdvFooter(this);
        FFooter->SetParent(this);
        FFooter->SetHeight(edit->DropDownFooter()->Height());
        FFooter->SetDropDown(edit);
        FFooter->RebuildButtons();
        FFooter->SetAlign(alBottom);
    }
    if (FFooter != nullptr) {
        FFooter->OnDrawBackGround = edit->OnDrawFooter;
        FFooter->OnGetText = edit->OnGetFooterText;
    }
}

// The window that took the activation is a popup of this window (its parent chain leads here).
bool TDropDownForm::ActivatedInside(HWND activated) const {
    if (activated == nullptr || !HandleAllocated())
        return false;
    for (HWND hwnd = GetParent(activated); hwnd != nullptr; hwnd = GetParent(hwnd))
        if (hwnd == const_cast<TDropDownForm*>(this)->Handle())
            return true;
    return false;
}

void TDropDownForm::WMActivate(TMessage& message) {
    TForm::WMActivate(message);
    if (FBlockActivate)
        return;
    if (LOWORD(message.WParam) != WA_INACTIVE) {
        // The application's window keeps its active caption while the drop-down has the focus.
        if (FAdvDropDown != nullptr && FAdvDropDown->HandleAllocated())
            SendMessageW(GetAncestor(FAdvDropDown->Handle(), GA_ROOT), WM_NCACTIVATE, TRUE, 0);
        return;
    }
    if (!Visible())
        return;
    FDeActivate = GetTickCount();
    FDeActivated = true;
    if (ActivatedInside(reinterpret_cast<HWND>(message.LParam)))
        return;
    if (FAdvDropDown != nullptr)
        FAdvDropDown->HideDropDown(FCancelOnDeActivate);
    else
        Hide();
}

void TDropDownForm::WMSize(TMessage& message) {
    TForm::WMSize(message);
    Invalidate();
}

void TDropDownForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZING:
        TForm::Dispatch(message);
        if (OnSizing)
            OnSizing(this);
        return;
    case WM_NCHITTEST: {
        // Only the bottom-right corner sizes; the rest of the window never starts a move.
        message.Result = HTNOWHERE;
        if (FSizeable && HandleAllocated()) {
            POINT p{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
            ::ScreenToClient(Handle(), &p);
            if (p.x > Width() - 10 && p.y > Height() - 10)
                message.Result = HTBOTTOMRIGHT;
        }
        if (message.Result == HTNOWHERE)
            message.Result = HTCLIENT;
        return;
    }
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return;
    case WM_ERASEBKGND:
        if (PaintCoversClient(FAdvDropDown)) {
            message.Result = 1;
            return;
        }
        TForm::Dispatch(message);
        return;
    default:
        TForm::Dispatch(message);
    }
}
