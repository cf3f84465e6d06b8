// The drop-down edit of several lines: the lines live in MemoText, a memo in the window edits them, and the
// closed edit shows the first line, shortened with "..." when it does not fit or more lines follow.
#pragma once

#include <memory>

#include "dropdown/AdvDropDown.h"
#include "platform/framework/Menus.h"
#include "platform/framework/StdEdit.h"

class TAdvMemoDropDown : public TAdvCustomDropDown {
    DECLARE_CLASS(TAdvMemoDropDown, TAdvCustomDropDown)

public:
    explicit TAdvMemoDropDown(TComponent* AOwner);
    ~TAdvMemoDropDown() override;

    // The memo's live lines while it exists, else MemoText.
    TStrings* GetMemoText() const;
    TStrings* MemoText() const { return FMemoText.get(); }
    void SetMemoText(TStrings* value);
    TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
    void SetMemoScrollBars(TScrollStyle value) { FMemoScrollBars = value; }
    bool MemoReadOnly() const { return FMemoReadOnly; }
    void SetMemoReadOnly(bool value);
    TPopupMenu* MemoPopup() const { return FMemoPopup; }
    void SetMemoPopup(TPopupMenu* value) { FMemoPopup = value; }
    // Open the window whenever the edit receives the focus.
    bool AutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool value) { FAutoDrop = value; }
    TMemo* Memo() const { return FMemo; }
    // The value becomes the lines, the first of which the edit shows.
    void SetText(const String& value) override;

    TNotifyEvent OnMemoChange;

protected:
    void Loaded() override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void DoHideDropDown(bool Cancel) override;
    void CancelChanges() override;
    void DropDownHidden() override;
    void ControlKeyDown(Word& key, TShiftState shift) override;
    void ControlKeyUp(Word& key, TShiftState shift) override;
    void ControlKeyPress(Char& key) override;
    void DoEnter() override;
    void Change() override;

private:
    void MemoChanged(TObject* sender);
    void MemoTextChanged(TObject* sender);
    // The first line as the closed edit shows it.
    String DisplayText();
    void HookMemoText(bool on);
    void LoadMemo(const String& lines);

    TPopupMenu* FMemoPopup = nullptr; // not owned
    std::unique_ptr<TStringList> FMemoText;
    TMemo* FMemo = nullptr; // owned (a component of the edit)
    TScrollStyle FMemoScrollBars = ssNone;
    bool FMemoReadOnly = false;
    bool FInternalUpdate = false; // the control writes the edit text itself: Change leaves the lines alone
    bool FAutoDrop = false;
    String FOpenLines; // the lines of the moment of opening, which a cancelled close restores
    String FToldLines; // the lines as the last Change told of them
};

// Lines as one text: the text without the line break after its last line.
String WithoutFinalLineBreak(String text);

// Registers the memo drop-down for streaming, once.
void AdvMemoDropDownStartup();
