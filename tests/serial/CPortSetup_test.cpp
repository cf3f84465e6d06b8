// The combo boxes bound to a port's settings and the port-setup dialog: value lists, showing and
// applying a port's values, the dialog's OK and Cancel, and a port that fails while settings apply.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/backend/devices.h"
#include "platform/backend/file.h"
#include "platform/framework/Application.h"
#include "platform/win32/wininput.h"
#include "serial/CPortSetup.h"
#include "tests/serial/SerialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using serial_testing::FakePortTest;

TEST(ComComboBox, EachPropertyListsItsValueTextsAndShowsThePortsValue) {
    struct Case {
        TComProperty property;
        int count;
        const char16_t* first;
        const char16_t* last;
        const char16_t* shown; // for a port with its default settings
    };
    // The list lives in the window, which needs a parent.
    auto* form = new TForm(nullptr, 0);
    auto* port = new TComPort(nullptr);
    auto* box = new TComComboBox(form);
    box->SetParent(form);
    for (const Case& c :
         {Case{cpBaudRate, 16, u"Custom", u"256000", u"9600"}, Case{cpDataBits, 4, u"5", u"8", u"8"},
          Case{cpStopBits, 3, u"1", u"2", u"1"}, Case{cpParity, 5, u"None", u"Space", u"None"},
          Case{cpFlowControl, 4, u"Hardware", u"Custom", u"None"}}) {
        SCOPED_TRACE(static_cast<int>(c.property));
        box->SetComPort(nullptr);
        box->SetComProperty(c.property);
        ASSERT_EQ(box->Items()->Count(), c.count);
        EXPECT_EQ(box->Items()->Strings(0), c.first);
        EXPECT_EQ(box->Items()->Strings(c.count - 1), c.last);
        EXPECT_EQ(box->ItemIndex(), 0) << "without a port the first value is selected";
        box->SetComPort(port);
        EXPECT_EQ(box->Text(), c.shown);
        box->SetText(u"no such value");
        EXPECT_EQ(box->Text(), c.shown) << "a text that is not listed changes nothing";
    }
    box->SetComProperty(cpNone);
    EXPECT_EQ(box->Items()->Count(), 0);
    EXPECT_EQ(box->Text(), u"");

    // The port box lists the machine's ports in their sorted order, and the port's own name after them
    // where the machine does not list it, selected.
    TStringList machine;
    ListSerialPorts(&machine);
    for (const String& name : {String(u"/dev/pts/77"), machine.Count() > 0 ? machine.Strings(0) : String()}) {
        if (name.empty())
            continue;
        SCOPED_TRACE(StringToUtf8(name));
        port->SetPort(name);
        box->SetComProperty(cpPort);
        TStringList expected;
        expected.Assign(&machine);
        if (machine.IndexOf(name) == -1)
            expected.Add(name);
        EXPECT_EQ(box->Items()->Text(), expected.Text());
        EXPECT_EQ(box->Text(), name);
    }
    port->Free();
    form->Free();
}

// The port box offers the machine's serial devices, whatever their kind, and the device the port names
// where the machine does not list it; a device picked there opens.
TEST(ComComboBox, ThePortBoxOffersTheMachinesSerialDevices) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing_support::MakeTestFolder("serial-devices"));
    const backend::DeviceFolders folders{(root / "dev").string(), (root / "tty").string()};
    fs::create_directories(folders.dev);
    fs::create_directories(fs::path(folders.ttyClass) / "ttyS0");
    std::ofstream(fs::path(folders.ttyClass) / "ttyS0" / "type") << "4\n";
    backend::PseudoTerminal adapter;
    backend::PseudoTerminal other;
    int error = 0;
    ASSERT_TRUE(backend::OpenPseudoTerminal(adapter, &error)) << error;
    ASSERT_TRUE(backend::OpenPseudoTerminal(other, &error)) << error;
    fs::create_symlink(adapter.path, fs::path(folders.dev) / "ttyUSB0");
    for (const char* name : {"ttyACM0", "ttyS0", "ttyAMA0"})
        fs::create_symlink("/dev/null", fs::path(folders.dev) / name);
    const backend::DeviceFolders machine = backend::GetDeviceFolders();
    backend::SetDeviceFolders(folders);

    auto* form = new TForm(nullptr, 0);
    auto* port = new TComPort(nullptr);
    port->SetPort(Utf8ToString(other.path));
    auto* box = new TComComboBox(form);
    box->SetParent(form);
    box->SetComPort(port);
    box->SetComProperty(cpPort);
    EXPECT_EQ(box->Items()->CommaText(), u"ttyACM0,ttyAMA0,ttyS0,ttyUSB0," + Utf8ToString(other.path));
    EXPECT_EQ(box->Text(), Utf8ToString(other.path));

    form->Show();
    box->SetFocus();
    win32::input::PressKey(VK_HOME);
    for (int i = 0; i < 3; ++i)
        win32::input::PressKey(VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(box->Text(), u"ttyUSB0");
    box->ApplySettings();
    EXPECT_EQ(port->Port(), u"ttyUSB0");
    port->Open();
    EXPECT_TRUE(port->Connected());
    port->Close();
    port->Free();
    form->Free();
    backend::SetDeviceFolders(machine);
    backend::CloseFile(adapter.masterFd, nullptr);
    backend::CloseFile(other.masterFd, nullptr);
}

TEST(ComComboBox, AChosenValueReachesThePortOnApplyOrAtOnceWithAutoApply) {
    auto* port = new TComPort(nullptr);
    port->SetBaudRate(br19200);
    auto* form = new TForm(nullptr, 0);
    auto* box = new TComComboBox(form);
    box->SetParent(form);
    box->SetComProperty(cpBaudRate);
    box->SetComPort(port);
    EXPECT_EQ(box->Text(), u"19200");

    // A pick in the list is a change; it stays pending until applied.
    form->Show();
    box->SetFocus();
    std::vector<String> changes;
    box->OnChange = [&](TObject*) { changes.push_back(box->Text()); };
    for (int i = 0; i < 3; ++i)
        win32::input::PressKey(VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(box->Text(), u"57600");
    EXPECT_EQ(changes, (std::vector<String>{u"38400", u"56000", u"57600"}));
    EXPECT_EQ(port->BaudRate(), br19200);
    box->ApplySettings();
    EXPECT_EQ(port->BaudRate(), br57600);

    box->SetAutoApply(true);
    win32::input::PressKey(VK_UP);
    Application->ProcessMessages();
    EXPECT_EQ(port->BaudRate(), br56000);

    // "Custom" flow control stands for fields no pattern matches; applying it keeps them.
    box->SetAutoApply(false);
    port->FlowControl()->SetOutDSRFlow(true);
    port->FlowControl()->SetXonXoffIn(true);
    box->SetComProperty(cpFlowControl);
    EXPECT_EQ(box->Text(), u"Custom");
    box->ApplySettings();
    EXPECT_TRUE(port->FlowControl()->OutDSRFlow());
    EXPECT_TRUE(port->FlowControl()->XonXoffIn());
    EXPECT_FALSE(port->FlowControl()->XonXoffOut());

    // A freed port is forgotten and the box falls back to the first value.
    port->Free();
    EXPECT_EQ(box->ComPort(), nullptr);
    EXPECT_EQ(box->Text(), u"Hardware");
    form->Free();
}

// Runs the dialog for port; once it is up, act(dialog) plays the user's part.
void RunDialog(TCustomComPort* port, const std::function<void(TComSetupFrm*)>& act) {
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        // Idle keeps coming so that a dialog the test failed to close is cancelled, not waited on.
        done = false;
        for (Integer i = 0; i < Screen()->FormCount(); ++i)
            if (auto* dialog = dynamic_cast<TComSetupFrm*>(Screen()->Forms(i))) {
                if (idle == 0)
                    act(dialog);
                else if (idle == 1000) {
                    ADD_FAILURE() << "the dialog did not close";
                    dialog->SetModalResult(mrCancel);
                }
            }
        ++idle;
    };
    struct Restore {
        ~Restore() { Application->OnIdle = nullptr; }
    } restore;
    RunComSetupDialog(port);
}

class ComSetupDialog : public FakePortTest {};

TEST_F(ComSetupDialog, OkAppliesTheChosenValuesAndCancelNone) {
    port->SetBaudRate(br19200);
    port->SetDataBits(dbSeven);
    for (int key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key);
        RunDialog(port, [&](TComSetupFrm* dialog) {
            EXPECT_EQ(dialog->Caption(), u"Setup");
            EXPECT_EQ(dialog->ClientWidth(), 231);
            EXPECT_EQ(dialog->ClientHeight(), 216);
            EXPECT_EQ(dialog->Combo2->Text(), u"19200");
            EXPECT_EQ(dialog->Combo3->Text(), u"7");
            EXPECT_EQ(dialog->Combo5->Text(), u"None");
            EXPECT_EQ(dialog->Combo1->Text(), PortName())
                << "the port in use is listed, though the machine has it not";
            dialog->Combo2->SetFocus();
            win32::input::PressKey(VK_DOWN);
            dialog->Combo5->SetFocus();
            win32::input::PressKey(VK_DOWN);
            win32::input::PressKey(key);
        });
        EXPECT_EQ(port->Port(), PortName());
        EXPECT_EQ(port->DataBits(), dbSeven);
        EXPECT_EQ(port->BaudRate(), key == VK_RETURN ? br38400 : br19200);
        EXPECT_EQ(port->Parity()->Bits(), key == VK_RETURN ? prOdd : prNone);
        EXPECT_EQ(Screen()->FormCount(), 0) << "the dialog is freed";
    }
}

TEST_F(ComSetupDialog, APortThatFailsWhileApplyingReachesTheCallerAndTheDialogIsFreed) {
    // Choosing another port for an open one reopens it at once, which fails for a port that is gone.
    port->Open();
    EXPECT_THROW(RunDialog(port,
                           [](TComSetupFrm* dialog) {
                               dialog->Combo1->Items()->Add(u"GONE");
                               dialog->Combo1->SetFocus();
                               win32::input::PressKey(VK_END);
                               dialog->Combo2->SetFocus();
                               win32::input::PressKey(VK_DOWN);
                               win32::input::PressKey(VK_RETURN);
                           }),
                 EComPort);
    EXPECT_EQ(Screen()->FormCount(), 0);
    EXPECT_EQ(port->Port(), u"GONE");
    EXPECT_FALSE(port->Connected());
    // The update bracket was closed: a setting applies at once again.
    port->SetPort(PortName());
    port->Open();
    port->SetBaudRate(br115200);
    EXPECT_EQ(fake->Config().baudRate, 115200);
}

} // namespace
