// The calculator drop-down: a numeric edit that is the display of a pocket calculator whose keypad opens
// in the drop-down window. Operations run at once from left to right, with no precedence.
#pragma once

#include <memory>

#include "dropdown/AdvCalculatorPanel.h"
#include "dropdown/AdvDropDown.h"

class TAdvCalculatorDropdown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvCalculatorDropdown, TAdvCustomDropDown)

public:
    explicit TAdvCalculatorDropdown(TComponent* AOwner);
    ~TAdvCalculatorDropdown() override;

    // The display as a number: an empty display becomes "0" first, and text that is no number reads 0.
    long double Value();
    void SetValue(long double value);
    // Finishes the pending operation, as "=" does.
    void CalcResult();
    bool ShowThousandSeparator() const { return FShowThousandSeparator; }
    // Switches between etMoney (with separators) and etFloat and shows the value again.
    void SetShowThousandSeparator(bool value);
    TButtonAppearance* CalcButtonAppearance() const { return FCalcButtonAppearance.get(); }
    void SetCalcButtonAppearance(TButtonAppearance* value) { FCalcButtonAppearance->Assign(value); }
    TCustomButtonPanel* ButtonPanel() const { return FAdvButtonPanel; }
    // What the keypad's item at Index does; an invalid index does nothing.
    void ButtonClick(Integer Index);

    void SetComponentStyle(TQELStyle AStyle) override;
    // The grid's in-place editor passes the cell's characters here.
    void KeyPress(Char& key) override;

protected:
    // Called first on every keypad click and every character typed while the keypad is open.
    virtual void BeforeInput() {}
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void DoHideDropDown(bool Cancel) override;
    // A cancel puts back the value of the moment of opening; every key since went through SetText.
    void CancelChanges() override;
    void DropDownKeyPress(Char& key) override;
    void DropDownKeyDown(Word& key, TShiftState shift) override;
    void WMKeyDown(TMessage& message) override;

private:
    // The display read for arithmetic: thousand separators removed; text that is no number reads 0.
    long double X() const;
    void ShowNumber(long double value);
    void Calculate();
    void Operator(Integer op);
    void Equals();
    void Percent();
    void Clear();
    void Digit(Integer digit);
    void KeyTyped(Char key);
    bool KeypadOpen() const;
    bool DisplayIsError() const;

    TCustomButtonPanel* FAdvButtonPanel = nullptr; // owned (a component of the edit)
    Integer FDecim = 0;       // 0 while typing the integer part, else the divisor of the next decimal digit
    bool FNewval = false;     // the next digit starts a new number
    long double FPrevval = 0; // the accumulator: left operand and last result
    Integer FPrevop = -1;     // pending: -1 none, 0 add, 1 multiply, 2 subtract, 3 divide
    bool FCalcClosed = true;  // the keypad was never opened
    std::unique_ptr<TButtonAppearance> FCalcButtonAppearance;
    long double FMVal = 0; // the memory
    bool FShowThousandSeparator = false;
    String FOpenText; // the value text when the keypad opened, for a cancel
};

// Registers the calculator drop-down for streaming, once.
void AdvCalculatorDropdownStartup();
