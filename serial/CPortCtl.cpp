// TComSelect and TComComboBox: the value lists of a port's settings and the moves of a chosen value
// between a combo box and its port.
#include "serial/CPortCtl.h"

#include "platform/rtl/PropertyInfo.h"

// TComSelect holds a pending value for the one port setting named by FComProperty. SetComProperty
// refills the shared item list with that setting's choices. Change turns a chosen text into the
// pending value, and applies it when AutoApply is on. UpdateSettings goes the other way, from the
// port's current value to a list index. TComComboBox owns a TComSelect bound to its own Items,
// forwards selection changes and port binding to it, and registers for the port's free
// notification so that a freed port is dropped.
DEFINE_CLASS(TComSelect)
DEFINE_CLASS(TComComboBox, PROPERTY(ComPort), PROPERTY(ComProperty).Default(cpNone),
             PROPERTY(AutoApply).Default(false), PROPERTY(Text), PROPERTY(Style).Default(csDropDownList),
             PROPERTY(DropDownCount).Default(8),
             PROPERTY(ItemHeight).Default(16).Stored(&TCustomComboBox::IsItemHeightStored),
             PROPERTY(ParentColor).Default(false), PROPERTY(TabStop).Default(true), EVENT(OnChange),
             EVENT(OnDropDown), EVENT(OnCloseUp), EVENT(OnDrawItem), EVENT(OnMeasureItem))

namespace {

// Appends the value texts of every member of an enumeration, in declared order.
template <class E, class ToText> void FillValues(TStrings* items, E last, ToText toText) {
    // Every integer from 0 through last inclusive is cast back to E, so last itself is listed: for
    // last = dbEight, the final item is DataBitsToText(dbEight).
    for (int value = 0; value <= static_cast<int>(last); ++value)
        items->Add(toText(static_cast<E>(value)));
}

} // namespace

// ---- TComSelect ----

void TComSelect::SetComProperty(TComProperty value) {
    // The property is stored before the refill, because SetPending, ApplySettings and
    // PortValueText switch on it later.
    FComProperty = value;
    switch (value) {
    case cpPort:
        SelectPort();
        break;
    case cpBaudRate:
        SelectBaudRate();
        break;
    case cpDataBits:
        SelectDataBits();
        break;
    case cpStopBits:
        SelectStopBits();
        break;
    case cpParity:
        SelectParity();
        break;
    case cpFlowControl:
        SelectFlowControl();
        break;
    case cpNone:
        // cpNone leaves an empty list, which makes TComComboBox::SetComProperty skip selecting.
        if (FItems)
            FItems->Clear();
        break;
    }
}

void TComSelect::SelectPort() {
    // Without an item list nothing is filled, but the property set just before stays stored.
    if (!FItems)
        return;
    FItems->Clear();
    ListSerialPorts(FItems);
}

void TComSelect::SelectBaudRate() {
    if (!FItems)
        return;
    FItems->Clear();
    FillValues(FItems, br256000, BaudRateToText);
}

void TComSelect::SelectDataBits() {
    if (!FItems)
        return;
    FItems->Clear();
    FillValues(FItems, dbEight, DataBitsToText);
}

void TComSelect::SelectStopBits() {
    if (!FItems)
        return;
    FItems->Clear();
    FillValues(FItems, sbTwoStopBits, StopBitsToText);
}

void TComSelect::SelectParity() {
    if (!FItems)
        return;
    FItems->Clear();
    FillValues(FItems, prSpace, ParityToText);
}

void TComSelect::SelectFlowControl() {
    if (!FItems)
        return;
    FItems->Clear();
    FillValues(FItems, fcCustom, FlowControlToText);
}

void TComSelect::Change(const String& text) {
    // The pending value is set first, so an automatic apply writes the text just chosen.
    SetPending(text);
    if (FAutoApply)
        ApplySettings();
}

void TComSelect::SetPending(const String& text) {
    switch (FComProperty) {
    case cpPort:
        FPort = text;
        break;
    case cpBaudRate:
        FBaudRate = TextToBaudRate(text);
        break;
    case cpDataBits:
        FDataBits = TextToDataBits(text);
        break;
    case cpStopBits:
        FStopBits = TextToStopBits(text);
        break;
    case cpParity:
        FParity = TextToParity(text);
        break;
    case cpFlowControl:
        FFlowControl = TextToFlowControl(text);
        break;
    case cpNone:
        break;
    }
}

void TComSelect::ApplySettings() {
    // Without a port the pending value is only kept; a later ApplySettings after SetComPort writes
    // it.
    if (!FComPort)
        return;
    switch (FComProperty) {
    case cpPort:
        FComPort->SetPort(FPort);
        break;
    case cpBaudRate:
        FComPort->SetBaudRate(FBaudRate);
        break;
    case cpDataBits:
        FComPort->SetDataBits(FDataBits);
        break;
    case cpStopBits:
        FComPort->SetStopBits(FStopBits);
        break;
    case cpParity:
        FComPort->Parity()->SetBits(FParity);
        break;
    case cpFlowControl:
        FComPort->FlowControl()->SetFlowControl(FFlowControl);
        break;
    case cpNone:
        break;
    }
}

String TComSelect::PortValueText() const {
    // FComPort is dereferenced without a check; the only caller, UpdateSettings, returns first
    // when it is null.
    switch (FComProperty) {
    case cpPort:
        return FComPort->Port();
    case cpBaudRate:
        return BaudRateToText(FComPort->BaudRate());
    case cpDataBits:
        return DataBitsToText(FComPort->DataBits());
    case cpStopBits:
        return StopBitsToText(FComPort->StopBits());
    case cpParity:
        return ParityToText(FComPort->Parity()->Bits());
    case cpFlowControl:
        return FlowControlToText(FComPort->FlowControl()->FlowControl());
    case cpNone:
        break;
    }
    return String();
}

void TComSelect::UpdateSettings(Integer& itemIndex) {
    // Without a port the selection stays as it is; nothing in the console binds a box to no port.
    if (!FComPort || !FItems)
        return;
    const String value = PortValueText();
    // IndexOf gives -1 for a value missing from the list, which clears the box's selection once
    // the caller applies it.
    itemIndex = FItems->IndexOf(value);
    // The port in use is listed even where the machine does not list it (a pseudo-terminal, a device
    // named by its path): the box shows it, and OK keeps it.
    if (itemIndex == -1 && FComProperty == cpPort && !value.empty())
        itemIndex = FItems->Add(value);
    // The pending value is taken from the port, so ApplySettings without a user change writes back
    // the same value.
    if (itemIndex != -1)
        SetPending(FItems->Strings(itemIndex));
}

// ---- TComComboBox ----

TComComboBox::TComComboBox(TComponent* owner)
    : TCustomComboBox(owner), FComSelect(std::make_unique<TComSelect>()) {
    // The list is attached before any SetComProperty, which would otherwise fill nothing.
    FComSelect->SetItems(Items());
    SetStyle(csDropDownList);
}

TComComboBox::~TComComboBox() {
    // Unregistering keeps a port that outlives the box from notifying a freed object.
    if (ComPort())
        ComPort()->RemoveFreeNotification(this);
}

void TComComboBox::SetComPort(TCustomComPort* value) {
    // Rebinding the same port would otherwise register the free notification twice.
    if (value == ComPort())
        return;
    if (ComPort())
        ComPort()->RemoveFreeNotification(this);
    FComSelect->SetComPort(value);
    if (value) {
        value->FreeNotification(this);
        // A new port moves the selection to that port's current value.
        UpdateSettings();
    }
}

void TComComboBox::SetComProperty(TComProperty value) {
    FComSelect->SetComProperty(value);
    // An empty list (cpNone, or a machine with no ports) has nothing to select.
    if (Items()->Count() == 0)
        return;
    if (ComPort())
        UpdateSettings();
    else
        SetItemIndex(0);
}

String TComComboBox::Text() {
    Integer index = ItemIndex();
    // The range check turns -1 or any stale index into an empty text.
    return index >= 0 && index < Items()->Count() ? Items()->Strings(index) : String();
}

void TComComboBox::SetText(const String& value) {
    Integer index = Items()->IndexOf(value);
    if (index != -1)
        SetItemIndex(index);
}

void TComComboBox::UpdateSettings() {
    // The current index is passed in; without a port or list TComSelect leaves it untouched, so
    // the selection is reselected unchanged.
    Integer index = ItemIndex();
    FComSelect->UpdateSettings(index);
    SetItemIndex(index);
}

void TComComboBox::Change() {
    // TComSelect sees the text before the base Change runs the OnChange handlers, so they find the
    // pending value already set.
    FComSelect->Change(Text());
    TCustomComboBox::Change();
}

void TComComboBox::Notification(TComponent* component, TOperation operation) {
    TCustomComboBox::Notification(component, operation);
    // Only removal of the bound port matters. The pointer is cleared so no later call touches a
    // freed port, and the first item is shown as with no port.
    if (operation == opRemove && component != nullptr && component == ComPort()) {
        FComSelect->SetComPort(nullptr);
        if (Items()->Count() > 0)
            SetItemIndex(0);
    }
}
