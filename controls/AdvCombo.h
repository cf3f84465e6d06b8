// The styled combo box: the framework's combo box with a flat or etched look, its own drop-down button
// (visual style, classic edge or custom colours), coloured and focus borders, focus colours, a grey
// placeholder while empty, a settable width of the dropped list and a caption label placed like the
// typed edit's.
#pragma once

#include <memory>

#include "controls/AdvEdit.h"
#include "platform/framework/StdLists.h"
#include "widgets/AsgCombo.h"

class TAdvCustomCombo : public TCustomStyledCombo {
    DECLARE_CLASS(TAdvCustomCombo, TCustomStyledCombo)

public:
    explicit TAdvCustomCombo(TComponent* owner);
    ~TAdvCustomCombo() override;
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;

    void SetFlat(bool value);
    void SetEtched(bool value);
    TColor FocusFontColor() const { return FFocusFontColor; }
    void SetFocusFontColor(TColor value) { FFocusFontColor = value; }
    const String& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const String& value);
    bool EmptyTextFocused() const { return FEmptyTextFocused; }
    void SetEmptyTextFocused(bool value) { FEmptyTextFocused = value; }
    TFontStyles EmptyTextStyle() const { return FEmptyTextStyle; }
    void SetEmptyTextStyle(TFontStyles value);
    AdvEdit::TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(AdvEdit::TLabelPosition value);
    void SetLabelAlwaysEnabled(bool value);
    // Remembered as the loaded colour while loading.
    void SetColor(TColor value);
    // "1.5.1.1"; writing it does nothing.
    String Version() const;
    void SetVersion(const String&) {}
    virtual Integer GetVersionNr() const;
    // Selects the item with exactly this text and runs the change handling; nothing when there is none.
    virtual void SelectItem(const String& text);

protected:
    void UpdateLabel() override;
    void DrawFrame() override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Loaded() override;
    void WMPaint(TMessage& message) override;
    void CMEnter(TMessage& message) override;
    void CMExit(TMessage& message) override;
    void WMSetFocus(TMessage& message) override;
    void DoExit() override;
    void CMParentFontChanged(TMessage& message) override;
    void ChangeScale(Integer m, Integer d) override;

private:
    void UpdateLabelPos();
    void SetLabelBold(bool bold);
    void DrawDropButton(HDC dc);
    void DrawButtonEdge(HDC dc);
    void HookEditPart();
    void UnhookEditPart();
    void PaintEmptyText(HWND edit);
    static LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TColor FFocusFontColor = clNone;
    String FEmptyText;
    bool FEmptyTextFocused = false;
    TFontStyles FEmptyTextStyle;
    AdvEdit::TLabelPosition FLabelPosition = AdvEdit::lpLeftTop;

    bool FNormalColorTaken = false;
    bool FParentFnt = true;
    TColor FFontColor = clWindowText;
    HWND FEditPart = nullptr; // the field's window while hooked here
    WNDPROC FWinProc = nullptr;
};

class TAdvComboBox : public TAdvCustomCombo {
    DECLARE_CLASS(TAdvComboBox, TAdvCustomCombo)

public:
    using TAdvCustomCombo::TAdvCustomCombo;
};

// Registers the combo's classes for form descriptions; the constructor runs it too.
void AdvComboStartup();
