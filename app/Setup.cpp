// The Setup window and the serial settings of the port to the master.
#include "app/Setup.h"

#include "app/Main.h"
#include "app/RegHelpers.h"
#include "platform/rtl/PropertyInfo.h"

TForm2* Form2 = nullptr;

DEFINE_CLASS(TForm2, METHOD(FormCreate), METHOD(FormClose), METHOD(VirtualPortClick), METHOD(StoreClick),
             METHOD(VrShadowButton1Click), METHOD(ComPort1RxChar), METHOD(ComPort1Error), FIELD(VirtualPort),
             FIELD(VrShadowButton1), FIELD(Store), FIELD(ComPort1))

void TForm2::FormCreate(TObject*) {
    try {
        ComPort1->LoadSettings(stRegistry, kComportSettingsPath);
    } catch (const EComPort&) {
        // A settings file that cannot serve is told once for the whole console, not once more here.
        if (!TellSettingsFileProblem())
            throw;
    }
}

void TForm2::FormClose(TObject*, TCloseAction&) {
    StorePortSettings(Telling::OncePerProblem);
}

void TForm2::StorePortSettings(Telling telling) {
    // A failure never stops a window from closing: the operator is told, and the close goes on.
    try {
        ComPort1->StoreSettings(stRegistry, kComportSettingsPath);
    } catch (const EComPort& e) {
        if (!TellSettingsFileProblem(u"The settings of the serial port are not stored.", telling))
            ShowMessage(e.Message());
    }
}

void TForm2::VirtualPortClick(TObject*) {
    if (Main)
        Main->RunPortSetup();
    else
        ComPort1->ShowSetupDialog();
}

void TForm2::StoreClick(TObject*) {
    StorePortSettings(Telling::Always);
}

// The button is disabled in the window's description; it has nothing to do.
void TForm2::VrShadowButton1Click(TObject*) {}

void TForm2::ComPort1RxChar(TObject*, Integer) {
    // The frame reader looks at what has come 100 ms after the first bytes that follow its previous
    // look; enabling a running timer does not restart it.
    Main->UsbTimer->SetEnabled(true);
}

void TForm2::ComPort1Error(TObject*, TComErrors Errors) {
    // Other line errors (framing, parity, overruns) spoil a frame at most; its checksum tells.
    if (Errors.Contains(ceIO) && Main)
        Main->PortLost();
}

void TForm2::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    OwnByMainWindow(params);
}
