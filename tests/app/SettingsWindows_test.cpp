// The settings windows (modules data, measure, factory) and the main window's auxiliary commands.
#include "tests/app/ConsoleTesting.h"

#include <filesystem>
#include <fstream>

#include "app/About.h"
#include "app/Factory.h"
#include "app/ModSettings.h"
#include "app/MsrSettings.h"
#include "app/Setup.h"
#include "grid/engine/AdvGrid.h"
#include "platform/framework/ComObj.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/UString.h"
#include "platform/servers/Management.h"
#include "platform/servers/Servers.h"
#include "platform/servers/Workbook.h"
#include "tests/support/TestSupport.h"

namespace console_testing {
namespace {

// The modules data window keeps three values per module in three keys: the resolution choice, the
// reference text and the sensor-or-data flag. Setting answers "<missing>" for a value that was
// never written.
const String kBits = u"Quor RF controller\\Modules bits";
const String kRefs = u"Quor RF controller\\Modules refs";
const String kSens = u"Quor RF controller\\Modules sens or data";

using ModulesDataSettings = ConsoleTest;

// Save writes the chosen module's bits and reference at once. The flags of the modules wait for
// the window's close, and a restart reads all three back into the controls.
TEST_F(ModulesDataSettings, SaveWritesResolutionAndReferenceAndCloseTheFlags) {
    StartConsole();
    EXPECT_EQ(ModulesDataSet->Mod2bitSel->Caption(), u"Module 2");
    // -1 is the list's no-selection index.
    EXPECT_EQ(ModulesDataSet->Mod2bitSel->ItemIndex(), -1) << "a fresh registry picks nothing";
    ModulesDataSet->Mod2bitSel->SetItemIndex(2);
    ModulesDataSet->Mod2Ref->SetText(u"3.3");
    ModulesDataSet->SensData2->SetChecked(true);
    ModulesDataSet->Mod2SaveClick(ModulesDataSet->Mod2Save);
    // The bits value is the chosen list index, so item 2 is stored as "2".
    EXPECT_EQ(Setting(kBits, u"Module 2 bits"), u"2");
    EXPECT_EQ(Setting(kRefs, u"Module 2 ref"), u"3.3");
    // The box checked above is not in the file yet; only the close writes the flags.
    EXPECT_EQ(Setting(kSens, u"Module 2 sens or data"), u"0") << "flags are written by Close only";
    // Only module 2 was saved, so module 1's bits were never written.
    EXPECT_EQ(Setting(kBits, u"Module 1 bits"), u"<missing>");

    ModulesDataSet->Show();
    ModulesDataSet->FormCloseClick(ModulesDataSet->CloseButton);
    // The close writes a checked box as -1 and an unchecked one as 0, and it also writes module 3,
    // which was never touched.
    EXPECT_EQ(Setting(kSens, u"Module 2 sens or data"), u"-1");
    EXPECT_EQ(Setting(kSens, u"Module 3 sens or data"), u"0");
    EXPECT_FALSE(ModulesDataSet->Visible());

    // Restarting shows that the three values load back into their controls with no message.
    StopConsole();
    StartConsole();
    EXPECT_EQ(ModulesDataSet->Mod2bitSel->ItemIndex(), 2);
    EXPECT_EQ(ModulesDataSet->Mod2Ref->Text(), u"3.3");
    EXPECT_TRUE(ModulesDataSet->SensData2->Checked());
    EXPECT_TRUE(Messages().empty());
}

// A value that is not a number shows the conversion message and the others still load, so a later
// save keeps what was stored.
TEST_F(ModulesDataSettings, AnUnreadableValueSkipsOnlyItself) {
    // The first run creates the file, so the values set next change a file that already exists.
    StartConsole(); // the first run
    StopConsole();
    SetSetting(kBits, u"Module 1 bits", u"x");
    SetSetting(kBits, u"Module 4 bits", u"3");
    SetSetting(kRefs, u"Module 4 ref", u"5.0");
    SetSetting(kSens, u"Module 4 sens or data", u"-1");
    StartConsole();
    // Only the value that is not a number raises the conversion message; module 4's three values
    // still load.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"'x' is not a valid integer value."}));
    // Module 1's list keeps no selection after its value fails.
    EXPECT_EQ(ModulesDataSet->Mod1bitSel->ItemIndex(), -1);
    EXPECT_EQ(ModulesDataSet->Mod4bitSel->ItemIndex(), 3);
    EXPECT_EQ(ModulesDataSet->Mod4Ref->Text(), u"5.0");
    EXPECT_TRUE(ModulesDataSet->SensData4->Checked());
    // The close writes module 4's flag back unchanged, because it loaded despite module 1's
    // failure.
    ModulesDataSet->FormCloseClick(ModulesDataSet->CloseButton);
    EXPECT_EQ(Setting(kSens, u"Module 4 sens or data"), u"-1");
}

using MeasureSettings = ConsoleTest;

TEST_F(MeasureSettings, RenamingAChannel) {
    StartConsole();
    // The rename list holds nine channels, the same count as the instrument names that the save
    // test below stores.
    EXPECT_EQ(MsrSetings->Rename->Items()->Count(), 9);
    MsrSetings->AcDcA1->SetChecked(true);
    // Setting the check alone is not enough: the click handler relabels the box and the main
    // window's matching label as AC.
    MsrSetings->AcDcA1Click(MsrSetings->AcDcA1);
    EXPECT_EQ(MsrSetings->AcDcA1->Caption(), u"AC");
    // Index 3 is the first ampere channel. Its name goes to "Ampere 1 name", to the range caption,
    // to the list item and to column 5 of the main log's header.
    MsrSetings->Rename->SetItemIndex(3);
    MsrSetings->Ren->SetText(u"Pump current");
    MsrSetings->RenameSetClick(MsrSetings->RenameSet);
    EXPECT_EQ(Setting(u"Vendrel\\Instrument names", u"Ampere 1 name"), u"Pump current");
    EXPECT_EQ(MsrSetings->A1Range->Caption(), u"Pump current");
    EXPECT_EQ(MsrSetings->Rename->Items()->Strings(3), u"Pump current");
    EXPECT_EQ(Main->Log->Cells(5, 0), u"Pump current");
    EXPECT_EQ(Main->A1AcDc->Caption(), u"AC");
    MsrSetings->Rename->SetItemIndex(4);
    // Picking another channel loads that channel's stored name into the edit box, or leaves it
    // empty when none is stored.
    MsrSetings->RenameClick(MsrSetings->Rename);
    EXPECT_EQ(MsrSetings->Ren->Text(), u"") << "channel 4 has no stored name yet";
}

// One command stores every range and AC/DC choice, clears the rename selection and hides the
// window.
TEST_F(MeasureSettings, SaveAndCloseStoresEveryChannel) {
    StartConsole();
    EXPECT_TRUE(Messages().empty()) << "a fresh registry loads without a message";
    MsrSetings->V2Range->SetItemIndex(3);
    MsrSetings->Temp2Range->SetItemIndex(1);
    MsrSetings->AcDcV3->SetChecked(true);
    MsrSetings->Rename->SetItemIndex(2);
    MsrSetings->Show();
    MsrSetings->MeasureSettingsClick(MsrSetings->MeasureSettings);
    const String key = u"Vendrel\\Settings";
    EXPECT_EQ(Setting(key, u"Rename"), u"2");
    // A range list left untouched is saved as its -1 index. AC/DC boxes are saved as -1 when
    // checked and 0 when not.
    EXPECT_EQ(Setting(key, u"Volt 1 range"), u"-1");
    EXPECT_EQ(Setting(key, u"Volt 2 range"), u"3");
    EXPECT_EQ(Setting(key, u"Temp 2 range"), u"1");
    EXPECT_EQ(Setting(key, u"Volt 3 AC/DC"), u"-1");
    EXPECT_EQ(Setting(key, u"Ampere 4 AC/DC"), u"0");
    // The save also writes a name for each of the nine channels.
    EXPECT_EQ(ValueNames(u"Vendrel\\Instrument names").size(), 9u);
    EXPECT_EQ(MsrSetings->Rename->ItemIndex(), -1);
    EXPECT_FALSE(MsrSetings->Visible());
    StopConsole();
    StartConsole();
    EXPECT_EQ(MsrSetings->V2Range->ItemIndex(), 3);
    EXPECT_TRUE(MsrSetings->AcDcV3->Checked());
    EXPECT_EQ(MsrSetings->AcDcV3->Caption(), u"AC");
}

using FactorySettingsWindow = ConsoleTest;

// The width is checked after each letter typed. The first three letters leave the client width at
// 187, the full password widens the window to 870 by 575, and clearing the text afterwards leaves
// it wide.
TEST_F(FactorySettingsWindow, ThePasswordOpensTheWindow) {
    StartConsole();
    for (const char16_t* typed : {u"T", u"Ta", u"Tar"}) {
        FactorySettings->Pasword->SetText(typed);
        EXPECT_EQ(FactorySettings->ClientWidth(), 187);
    }
    FactorySettings->Pasword->SetText(u"Tarn");
    EXPECT_EQ(FactorySettings->Width(), 870);
    EXPECT_EQ(FactorySettings->Height(), 575);
    FactorySettings->Pasword->SetText(u"");
    EXPECT_EQ(FactorySettings->Width(), 870) << "it does not shrink again";
    EXPECT_TRUE(Messages().empty());

    // Ten characters draw no message; eleven draw the invalid password message.
    FactorySettings->Pasword->SetText(u"abcdefghij");
    EXPECT_TRUE(Messages().empty());
    FactorySettings->Pasword->SetText(u"abcdefghijk");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid password !"}));
}

// The save stores each edit's text as it stands before converting the texts. A comma decimal
// therefore reaches the file first and then stops the save with a conversion error, which the test
// catches.
TEST_F(FactorySettingsWindow, SaveStoresTextsThenChecksThemAsNumbers) {
    StartConsole();
    for (TAdvEdit* edit : FactorySettings->CorrectionEdits())
        edit->SetText(u"0.5");
    FactorySettings->LoadAerr->SetText(u"1,5");
    try {
        FactorySettings->SaveCorrectionsClick(FactorySettings->SaveCorrections);
        ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'1,5' is not a valid floating point value");
    }
    // The text that failed conversion is stored next to the others, and all sixteen correction
    // values are written.
    EXPECT_EQ(Setting(u"Vendrel\\Corrections", u"Load ampere error"), u"1,5");
    EXPECT_EQ(Setting(u"Vendrel\\Corrections", u"Solar volt correction"), u"0.5");
    EXPECT_EQ(ValueNames(u"Vendrel\\Corrections").size(), 16u);
    StopConsole();
    // After a restart the stored text loads back unchanged.
    StartConsole();
    EXPECT_EQ(FactorySettings->LoadAerr->Text(), u"1,5");
}

using AuxiliaryCommands = ConsoleTest;

// The Autosave box enables the Folder command and stores 1 or 0. Folder asks for a directory and
// stores the one chosen.
TEST_F(AuxiliaryCommands, AutosaveFlagAndFolder) {
    StartConsole();
    Main->Autosave->SetChecked(true);
    Main->AutosaveClick(Main->Autosave);
    EXPECT_TRUE(Main->Folder->Enabled());
    EXPECT_EQ(Setting(u"Quor RF controller", u"Autosave"), u"1");

    // No folder answer is queued, so the dialog counts as aborted, says so, and the stored folder
    // stays "C:\".
    Main->FolderClick(Main->Folder);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Directory selection aborted"}));
    EXPECT_EQ(Setting(u"Quor RF controller", u"Autosave dir"), u"C:\\");

    // The dialogs' record is cleared before the answer is queued, so Messages holds only this
    // choice.
    FDialogs->Clear();
    FDialogs->AnswerFolder(u"/tmp/zelmor-logs");
    Main->FolderClick(Main->Folder);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Chosen directory = /tmp/zelmor-logs"}));
    EXPECT_EQ(Setting(u"Quor RF controller", u"Autosave dir"), u"/tmp/zelmor-logs");
    // The chosen folder also goes to the AutosaveDir global, which the workbook test writes into.
    EXPECT_EQ(AutosaveDir, u"/tmp/zelmor-logs");

    Main->Autosave->SetChecked(false);
    Main->AutosaveClick(Main->Autosave);
    EXPECT_FALSE(Main->Folder->Enabled());
    EXPECT_EQ(Setting(u"Quor RF controller", u"Autosave"), u"0");
}

TEST_F(AuxiliaryCommands, DataSettingsOpensTheModulesWindow) {
    StartConsole();
    EXPECT_FALSE(ModulesDataSet->Visible());
    Main->SetupClick(Main->Setup);
    EXPECT_TRUE(ModulesDataSet->Visible());
    // The measure settings command works with a null sender.
    Main->MeasureSettingsClick(nullptr);
    EXPECT_TRUE(MsrSetings->Visible());
}

// The console's secondary windows are owned by the main window, so that the desktop keeps them above it
// while they are open, also when the main window is clicked.
TEST_F(AuxiliaryCommands, SecondaryWindowsAreOwnedByTheMainWindow) {
    // Each secondary window is shown before its owner is read, so that each one has a window
    // handle.
    StartConsole();
    Main->Show();
    Main->SetupClick(Main->Setup);
    Main->MeasureSettingsClick(nullptr);
    FactorySettings->Show();
    Form1->Show();
    Form2->Show();
    for (TForm* form :
         std::initializer_list<TForm*>{ModulesDataSet, MsrSetings, FactorySettings, Form1, Form2}) {
        SCOPED_TRACE(StringToUtf8(form->Caption()));
        EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Main->Handle());
    }
    // The main window itself has no owner.
    EXPECT_EQ(GetWindow(Main->Handle(), GW_OWNER), nullptr);
}

// The workbook test writes a one-sheet workbook with its greeting into the autosave folder, which the
// spreadsheet server reads back; a folder that does not exist is an error the framework shows, and with no
// spreadsheet server nothing happens.
TEST_F(AuxiliaryCommands, TheWorkbookTestWritesAWorkbookInTheAutosaveFolder) {
    StartConsole();
    const std::string folder = testing_support::MakeTestFolder("workbook-test");
    AutosaveDir = Utf8ToString(folder);
    // The command writes new_excel_log_file.xlsx into AutosaveDir, and the test reads that file
    // back through the workbook reader.
    Main->Button1Click(Main->Button1);
    const std::unique_ptr<servers::TWorkbookData> book =
        servers::ReadWorkbookFile(Utf8ToString(folder + "/new_excel_log_file.xlsx"));
    ASSERT_EQ(book->sheets.size(), 1u);
    const Variant greeting = book->sheets[0]->Cell(1, 1);
    ASSERT_FALSE(greeting.IsEmpty());
    EXPECT_EQ(greeting.AsString(), u"We just created a new Excel file with one worksheet!");
    servers::TCellBlock used;
    ASSERT_TRUE(book->sheets[0]->UsedBlock(used));
    // lastRow times lastCol is 1 only when the used block is the single cell at row 1, column 1.
    EXPECT_EQ(used.lastRow * used.lastCol, 1) << "one cell only";

    AutosaveDir = Utf8ToString(folder + "/missing");
    // In a folder that does not exist the save fails with an OLE exception, which the click
    // handler lets through.
    EXPECT_THROW(Main->Button1Click(Main->Button1), EOleException);

    // With the spreadsheet server unregistered the command does nothing. The servers are
    // registered again at once, so the rest of the run has them.
    UnregisterOleServer(u"Excel.Application");
    AutosaveDir = Utf8ToString(folder + "/none");
    // The folder exists, so a missing file can come only from the missing server.
    std::filesystem::create_directories(folder + "/none");
    Main->Button1Click(Main->Button1);
    servers::RegisterServers();
    EXPECT_FALSE(std::filesystem::exists(folder + "/none/new_excel_log_file.xlsx"));
}

// The wireless adapter query writes the thirteen properties of each adapter of the system (here a fixture
// folder) to standard output, and nothing when there is none.
TEST_F(AuxiliaryCommands, TheWirelessQueryWritesThirteenLinesPerAdapter) {
    StartConsole();
    const std::string root = testing_support::MakeTestFolder("wireless-system");
    // The management queries read a fixture tree under this root instead of "/".
    servers::SetManagementSystemRoot(root);
    // A net folder with a wireless subfolder makes wlan0 an adapter, and its operstate "up"
    // becomes Associated True.
    std::filesystem::create_directories(root + "/sys/class/net/wlan0/wireless");
    std::ofstream(root + "/sys/class/net/wlan0/operstate") << "up\n";
    testing::internal::CaptureStdout();
    Main->Button2Click(Main->Button2);
    const std::string lines = testing::internal::GetCapturedStdout();
    // Each property name is padded to 19 columns. Properties the tree does not give stay empty,
    // and the adapter's name fills Caption, Description and SettingID.
    EXPECT_EQ(lines, "Associated         True\n"
                     "AuthenAlgorithm    \n"
                     "AuthenEnabled      \n"
                     "AuthenMode         \n"
                     "Caption            wlan0\n"
                     "Channel            \n"
                     "Description        wlan0\n"
                     "Encryption         \n"
                     "OpMode             \n"
                     "Profile            \n"
                     "Rate               \n"
                     "SettingID          wlan0\n"
                     "SSID               \n");

    // Without the sys tree no adapter is found, so nothing is written.
    std::filesystem::remove_all(root + "/sys");
    testing::internal::CaptureStdout();
    Main->Button2Click(Main->Button2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The root is set back to "/" so that later tests query the real system.
    servers::SetManagementSystemRoot("/");
}

} // namespace
} // namespace console_testing
