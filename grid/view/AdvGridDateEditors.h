// The grid's date and time in-place editors: the date (or time) picker of edDateEdit, edDateEditUpDown
// and edTimeEdit cells, and the date-and-time picker of edDateTimeEdit cells.
#pragma once

#include "controls/AdvDateTimePicker.h"
#include "widgets/AsgDateTimePicker.h"

class TAdvStringGrid;

// The date editor: Enter and Tab validate through the grid and a refusal keeps editing; Escape ends
// the edit with the cell as it was; a typed digit that completes a field moves on to the next one. The
// grid applies Weeknumbers, ShowToday and ShowTodayCircle to the calendar when it drops down.
class TGridDatePicker : public TAsgDateTimePicker {
    DECLARE_CLASS(TGridDatePicker, TAsgDateTimePicker)

public:
    explicit TGridDatePicker(TComponent* owner);
    void ReCreate() { RecreateWnd(); }

    bool Weeknumbers() const { return FWeekNumbers; }
    void SetWeeknumbers(bool value) { FWeekNumbers = value; }
    bool ShowToday() const { return FShowToday; }
    void SetShowToday(bool value) { FShowToday = value; }
    bool ShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool value) { FShowTodayCircle = value; }

protected:
    // After a typed digit: the next field takes the input unless the field just typed is the format's
    // last.
    virtual void ShiftFocus();
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(Char& key) override;
    void WndProc(TMessage& message) override;
    void CMWantSpecialKey(TMessage& message) override;
    void DoExit() override;
    // The picker tells its close-up before the picked day is its value: OnCloseUp is posted, so that a
    // grid ending the edit at the close-up stores the pick.
    void CloseUp() override;

private:
    TAdvStringGrid* Grid() const;
    // Reads the cell's text back into the picker; the current date and time when it is none.
    void TakeCellText(const String& text);
    // Stores the picker's text into the current cell and validates it; false (the validated text shown)
    // when refused.
    bool StoreAndValidate(TAdvStringGrid* grid);
    void FrameOffBorder();

    Word Fy = 0, Fm = 0, Fd = 0;             // the date before the last typed digit
    Word Fth = 0, Ftm = 0, Fts = 0, Fms = 0; // the time before the last typed digit
    bool FWeekNumbers = false;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
};

// The date-and-time editor: Tab moves from the date part to the time part and Shift+Tab back; Tab from
// the time part (Shift+Tab from the date part) stores "date time" and moves the grid on; Enter commits,
// Escape puts back the value the edit started with.
class TGridDateTimePicker : public TAdvDateTimePicker {
    DECLARE_CLASS(TGridDateTimePicker, TAdvDateTimePicker)

public:
    explicit TGridDateTimePicker(TComponent* owner);

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;

private:
    TAdvStringGrid* Grid() const;
    // The focus went from one part to the other: the edit goes on.
    bool FocusInEditor() const;
};
