// The hint window that shows hints carrying mini-HTML tags or the grid's wide-text form: the grid's cell
// hints, its scroll hints and the live sizing hint.
#pragma once

#include "platform/framework/Forms.h"

class TCustomImageList;
class TPictureContainer;

class THTMLHintWindow : public THintWindow {
    DECLARE_CLASS(THTMLHintWindow, THintWindow)

public:
    explicit THTMLHintWindow(TComponent* AOwner);

    // Sizes the window to the text measured 1008 pixels wide and shows it at Rect's top-left without
    // taking the activation, moved back inside the monitor when it would cross its right or bottom edge.
    void ActivateHint(TRect Rect, const String& AHint) override;
    // A hint of a grid (AData is then the grid as a TObject) takes the grid's image list and picture
    // container; any other hint keeps the pictures the window had.
    void ActivateHintData(TRect Rect, const String& AHint, void* AData) override;
    // The size of the text wrapped at MaxWidth, as a rectangle at (0, 0), without margins.
    TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;

    // Where IMG tags find their pictures; neither is owned, and each is let go when it is freed.
    TCustomImageList* Images() const { return FImages; }
    TPictureContainer* PictureContainer() const { return FPictureContainer; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The size of the text in a rectangle Width wide: wide-encoded text on one line in the grid's font,
    // any other text as the mini-HTML renderer lays it out.
    TSize MeasureText(const String& Text, Integer Width);
    // The renderer's settings of this window: grey shadows, no selection colours, blue anchors.
    void RenderText(TCanvas* Canvas, const String& Text, const TRect& Bounds, bool MeasureOnly,
                    Integer& TextWidth, Integer& TextHeight);
    void SetPictureSources(TCustomImageList* Images, TPictureContainer* Container);

    TCustomImageList* FImages = nullptr;            // not owned
    TPictureContainer* FPictureContainer = nullptr; // not owned
    Integer FTextWidth = 0;                         // the measured size of the current text
    Integer FTextHeight = 0;
    String FWideCaption; // the decoded text of a wide-encoded hint
};
