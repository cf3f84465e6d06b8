// The main window's instrument controls: the connection LED and the connect button.
#include "app/Main.h"

void TMain::ShowConnectState(bool connected) {
    SetConnectLed(connected);
    Conect->SetCaption(connected ? u"Connected" : u"DisConnected");
    // Framework colour values: green when connected, maroon when not.
    Conect->Brush()->SetColor(connected ? 0x008000 : 0x000080);
}

void TMain::SetConnectLed(bool on) {
    LedConnect->SetActive(on);
}
