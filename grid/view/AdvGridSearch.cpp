// The search panel and its search edit: layout, the buttons' enabled states, painting and the events
// the grid's search footer handlers answer.
#include "grid/view/AdvGridSearch.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"
#include "widgets/AdvUtil.h"

void RegisterSearchGlyphs();

DEFINE_CLASS(TRetEdit)
DEFINE_CLASS(TSearchPanel)

// ---- The search edit

void TRetEdit::CreateParams(TCreateParams& params) {
    TEdit::CreateParams(params);
    params.Style |= ES_MULTILINE;
}

void TRetEdit::WMKeyDown(TMessage& message) {
    if (message.WParam != VK_RETURN) {
        TEdit::WMKeyDown(message);
        return;
    }
    const TNotifyEvent& event = (GetKeyState(VK_CONTROL) & 0x8000) != 0 ? OnCtrlReturn : OnReturn;
    if (event)
        event(this);
}

void TRetEdit::WMChar(TMessage& message) {
    Char key = static_cast<Char>(message.WParam);
    if (key != u'\r' && key != u'\n') {
        TEdit::WMChar(message);
        return;
    }
    // The key press is still told, but the window never sees the line break.
    if (OnKeyPress)
        OnKeyPress(this, key);
    message.Result = 0;
}

// ---- The panel

TSearchPanel::TSearchPanel(TComponent* AOwner)
    : TPanel(AOwner), FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)) {
    auto child = [this](auto* control) {
        control->SetParent(this);
        return control;
    };
    FEdit.reset(child(new TRetEdit(nullptr)));
    FForwardButton.reset(child(new TAdvGridButton(nullptr)));
    FBackwardButton.reset(child(new TAdvGridButton(nullptr)));
    FHiliteButton.reset(child(new TAdvGridButton(nullptr)));
    FExitButton.reset(child(new TAdvGridButton(nullptr)));
    FMatchCase.reset(child(new TAdvCheckBox(nullptr)));

    // Each control's action fires the panel's event for it, as the event stands when the action comes.
    auto forward = [this](TNotifyEvent TSearchPanel::*event) {
        return [this, event](TObject* Sender) {
            if (this->*event)
                (this->*event)(Sender);
        };
    };
    FEdit->OnChange = [this](TObject* Sender) { EditChanged(Sender); };
    FEdit->OnReturn = forward(&TSearchPanel::OnForwardClick);
    FEdit->OnCtrlReturn = forward(&TSearchPanel::OnBackwardClick);
    FForwardButton->OnClick = forward(&TSearchPanel::OnForwardClick);
    FBackwardButton->OnClick = forward(&TSearchPanel::OnBackwardClick);
    FExitButton->OnClick = forward(&TSearchPanel::OnExitClick);
    FHiliteButton->OnClick = forward(&TSearchPanel::OnHighlightClick);
    FMatchCase->OnClick = forward(&TSearchPanel::OnMatchCaseClick);

    FHiliteButton->SetStyle(tasCheck);
    FExitButton->SetShowCaption(false);
    for (TAdvGridButton* button :
         {FForwardButton.get(), FBackwardButton.get(), FHiliteButton.get(), FExitButton.get()})
        button->SetParentFont(true);
    // Nothing to search yet.
    for (TAdvGridButton* button : {FForwardButton.get(), FBackwardButton.get(), FHiliteButton.get()})
        button->SetEnabled(false);
}

TSearchPanel::~TSearchPanel() = default;

void TSearchPanel::SetColorTo(TColor Value) {
    FColorTo = Value;
    Invalidate();
}

void TSearchPanel::LoadGlyphs() {
    if (FGlyphsLoaded)
        return;
    FGlyphsLoaded = true;
    RegisterSearchGlyphs();
    const auto module = reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr));
    auto load = [module](TBitmap* bitmap, const char16_t* name) {
        bitmap->LoadFromResourceName(module, name);
    };
    // The disabled glyphs first: a glyph set while its disabled one is empty makes a grey one of it.
    load(FForwardButton->GlyphDisabled(), u"ASGARDOWND");
    load(FForwardButton->Glyph(), u"ASGARDOWN");
    load(FBackwardButton->GlyphDisabled(), u"ASGARUPD");
    load(FBackwardButton->Glyph(), u"ASGARUP");
    load(FHiliteButton->GlyphDisabled(), u"ASGHID");
    load(FHiliteButton->Glyph(), u"ASGHI");
    load(FExitButton->Glyph(), u"ASGCLOSE");
    load(FExitButton->GlyphHot(), u"ASGCLOSEH");
    load(FExitButton->GlyphDown(), u"ASGCLOSED");
}

void TSearchPanel::CreateWnd() {
    TPanel::CreateWnd();
    LoadGlyphs();
    LayoutControls();
    if (FGrid != nullptr && FGrid->OnCreatedSearchFooter)
        FGrid->OnCreatedSearchFooter(FGrid);
}

void TSearchPanel::LayoutControls() {
    const bool mirrored = UseRightToLeftAlignment();
    auto place = [this, mirrored](TControl* control, Integer left, Integer top, Integer width,
                                  Integer height) {
        if (mirrored)
            left = Width() - width - left;
        control->SetBounds(left, top, width, height);
    };
    // A hidden button keeps no height, so that it takes no clicks where the panel shows none.
    auto buttonHeight = [](TControl* button) { return button->Visible() ? 23 : 0; };
    place(FEdit.get(), 25, 6, 110, FEdit->Height());
    place(FForwardButton.get(), 140, 5, 90, buttonHeight(FForwardButton.get()));
    place(FBackwardButton.get(), 235, 5, 90, buttonHeight(FBackwardButton.get()));
    place(FExitButton.get(), 5, 7, 14, 14);
    place(FHiliteButton.get(), 330, 5, 90, buttonHeight(FHiliteButton.get()));
    // The match-case box stands beside the last button, on its mirrored side too: left where it stands
    // reading left to right, it would cover the mirrored find buttons.
    place(FMatchCase.get(), FHiliteButton->Visible() ? 425 : 330, 8, FMatchCase->Width(),
          FMatchCase->Visible() ? 18 : 0);
}

void TSearchPanel::Resize() {
    TPanel::Resize();
    // Mirrored places depend on the panel's width.
    if (HandleAllocated() && UseRightToLeftAlignment())
        LayoutControls();
}

void TSearchPanel::EditChanged(TObject* Sender) {
    FSearchText = FEdit->Text();
    FUpperSearchText = AnsiUpperCase(FSearchText);
    const bool hasText = !FSearchText.empty();
    for (TAdvGridButton* button : {FForwardButton.get(), FBackwardButton.get(), FHiliteButton.get()})
        button->SetEnabled(hasText);
    if (OnEditChange)
        OnEditChange(Sender);
}

void TSearchPanel::Paint() {
    TPanel::Paint();
    TCanvas* canvas = Canvas();
    const TRect rect = ClientRect();
    if (FColorTo == clNone) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(rect);
    } else {
        DrawGradient(canvas, Color(), FColorTo, false, rect, 32);
    }
    canvas->Pen()->SetColor(FGrid != nullptr ? FGrid->GridLineColor() : clGray);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->MoveTo(0, 0);
    canvas->LineTo(Width(), 0);
}
