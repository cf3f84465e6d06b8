// The search panel the grid shows as its search footer: the search edit, the find-next, find-previous,
// highlight and close buttons and the match-case box. The panel lays them out and forwards every action
// as an event; what the actions do is the grid's (AdvGridSearchFooter.cpp).
#pragma once

#include <memory>

#include "grid/view/AdvObjControls.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/StdEdit.h"

// The panel's one-line search edit. Its window is a multi-line edit, so that Enter reaches it rather
// than the dialog handling; Enter and Ctrl+Enter become events and never insert a line break.
class TRetEdit : public TEdit {
    DECLARE_CLASS(TRetEdit, TEdit)

public:
    using TEdit::TEdit;

    TNotifyEvent OnReturn;
    TNotifyEvent OnCtrlReturn;

protected:
    void CreateParams(TCreateParams& params) override;
    void WMKeyDown(TMessage& message) override;
    void WMChar(TMessage& message) override;
};

class TAdvStringGrid;

class TSearchPanel : public TPanel {
    DECLARE_CLASS(TSearchPanel, TPanel)

public:
    // AOwner is the grid the panel searches.
    explicit TSearchPanel(TComponent* AOwner);
    ~TSearchPanel() override;

    TRetEdit* Edit() const { return FEdit.get(); }
    TAdvGridButton* ForwardButton() const { return FForwardButton.get(); }
    TAdvGridButton* BackwardButton() const { return FBackwardButton.get(); }
    TAdvGridButton* HiliteButton() const { return FHiliteButton.get(); }
    TAdvGridButton* ExitButton() const { return FExitButton.get(); }
    TAdvCheckBox* MatchCase() const { return FMatchCase.get(); }
    // The end colour of the panel's gradient; clNone fills the panel with its Color.
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value);

    // The edit's text as of its last change, and upper-cased: painting reads them for every cell.
    const String& SearchText() const { return FSearchText; }
    const String& UpperSearchText() const { return FUpperSearchText; }

    // Places the edit, the buttons and the match-case box (beside the last button shown), mirrored for
    // right-to-left reading.
    void LayoutControls();

    TNotifyEvent OnEditChange;
    TNotifyEvent OnForwardClick;
    TNotifyEvent OnBackwardClick;
    TNotifyEvent OnExitClick;
    TNotifyEvent OnHighlightClick;
    TNotifyEvent OnMatchCaseClick;

protected:
    void CreateWnd() override;
    void Paint() override;
    void Resize() override;

private:
    // The find and highlight buttons serve only while there is text to search.
    void EditChanged(TObject* Sender);
    void LoadGlyphs();

    TAdvStringGrid* FGrid;
    std::unique_ptr<TRetEdit> FEdit;
    std::unique_ptr<TAdvGridButton> FForwardButton;
    std::unique_ptr<TAdvGridButton> FBackwardButton;
    std::unique_ptr<TAdvGridButton> FHiliteButton;
    std::unique_ptr<TAdvGridButton> FExitButton;
    std::unique_ptr<TAdvCheckBox> FMatchCase;
    TColor FColorTo = clNone;
    bool FGlyphsLoaded = false;
    String FSearchText;
    String FUpperSearchText;
};
