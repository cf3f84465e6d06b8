// The editors of mini-HTML form controls in cells.
#pragma once

#include "grid/engine/AdvGridLookSettings.h"
#include "platform/framework/Mask.h"
#include "widgets/AsgCombo.h"

// The editor of an EDIT, PASSWORD or MASK form control in a cell's mini-HTML text. Enter and Tab end
// the edit (its exit handler commits the value); Tab then moves on to the next control or cell.
class TControlEdit : public TMaskEdit {
    DECLARE_CLASS(TControlEdit, TMaskEdit)

public:
    using TMaskEdit::TMaskEdit;

protected:
    void CMWantSpecialKey(TMessage& Message) override;
    void KeyPress(Char& Key) override;
};

// The editor of a COMBO form control; Enter and Tab end the edit as in TControlEdit.
class TControlCombo : public TAsgComboBox {
    DECLARE_CLASS(TControlCombo, TAsgComboBox)

public:
    using TAsgComboBox::TAsgComboBox;

protected:
    void CMWantSpecialKey(TMessage& Message) override;
    void KeyPress(Char& Key) override;
};
