// The print-settings dialog driven without a display: the user's part is played once the form is up.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "controls/AdvSpin.h"
#include "grid/files/asgprint.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UString.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the dialog; once its form is up, act(form) plays the user's part and closes it.
bool RunDialog(TAdvGridPrintSettingsDialog& dialog,
               const std::function<void(TAdvGridPrintSettingsForm*)>& act) {
    // Counts idle passes only while the form is visible, so act runs once and the timeout counts
    // from the first visible pass.
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool& done) {
        // Setting done to false asks for the next idle call without waiting for a message, so the
        // handler keeps running while the modal loop is otherwise quiet.
        done = false;
        TAdvGridPrintSettingsForm* form = dialog.Form();
        if (!form->Visible())
            return;
        // The first visible pass plays the user's part. If the form is still up 1000 passes later,
        // the test fails and the dialog is cancelled so Execute can return.
        if (idle == 0)
            act(form);
        else if (idle == 1000) {
            ADD_FAILURE() << "the dialog did not close";
            form->SetModalResult(mrCancel);
        }
        ++idle;
    };
    // Clears the handler when RunDialog returns or throws. A handler that captures this call's
    // locals must not run after they are gone.
    struct Restore {
        ~Restore() { Application->OnIdle = nullptr; }
    } restore;
    return dialog.Execute();
}

// With no grid assigned, Execute raises this message and the form never becomes visible.
TEST(PrintSettingsDialog, WithoutAGridItRaisesAndShowsNothing) {
    TAdvGridPrintSettingsDialog dialog(nullptr);
    try {
        dialog.Execute();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"The dialog does not have a grid component assigned.");
    }
    EXPECT_FALSE(dialog.Form()->Visible());
}

TEST(PrintSettingsDialog, PropertiesAndOptionsShapeTheForm) {
    TAdvGridPrintSettingsDialog dialog(nullptr);
    // The preview width is held to at most 250: 3000 reads back as 250, while 0 is kept as given.
    dialog.SetPrintPreviewWidth(3000);
    EXPECT_EQ(dialog.PrintPreviewWidth(), 250);
    dialog.SetPrintPreviewWidth(0);
    EXPECT_EQ(dialog.PrintPreviewWidth(), 0);

    TAdvGridPrintSettingsForm* form = dialog.Form();
    EXPECT_EQ(form->Caption(), u"Print Settings");
    EXPECT_TRUE(form->TabMargins->TabVisible());
    // Options that leave out margins and preferences hide those tabs and disable the margin spin
    // edit. The borders combo stays enabled.
    dialog.SetOptions(TPrintSettingsOptions{psBorders, psGeneral, psFonts, psDateTime, psTitle, psPages});
    EXPECT_FALSE(form->TabMargins->TabVisible());
    EXPECT_FALSE(form->TabPreferences->TabVisible());
    EXPECT_TRUE(form->TabHeaders->TabVisible());
    EXPECT_FALSE(form->LeftMarginSpinEdit->Enabled());
    EXPECT_TRUE(form->BorderComboBox->Enabled());

    // Without the preview panel the form shrinks to the page control's width.
    dialog.SetPrintPreview(false);
    EXPECT_FALSE(form->PreviewPanel->Visible());
    EXPECT_EQ(form->ClientWidth(), form->PageControl->Width());
}

TEST(PrintSettingsDialog, SizesAreEnteredInMillimetresOrInches) {
    struct Case {
        const char* name;
        bool inch;
        double value;
        Integer stored;
    };
    // LeftSize is kept in tenths of a millimetre: 12.5 mm is stored as 125, and 1 inch is 25.4 mm,
    // stored as 254.
    for (const Case& c : {Case{"mm", false, 12.5, 125}, Case{"inch", true, 1.0, 254}}) {
        SCOPED_TRACE(c.name);
        TAdvStringGrid grid(nullptr);
        TAdvGridPrintSettingsDialog dialog(nullptr);
        dialog.SetGrid(&grid);
        dialog.SetPrintDimensions(c.inch ? pdinch : pdmm);
        EXPECT_TRUE(RunDialog(dialog, [&](TAdvGridPrintSettingsForm* form) {
            form->DimensionClick(form->dimr2);
            EXPECT_EQ(form->dim3->Caption(), c.inch ? u"inch" : u"mm");
            form->LeftMarginSpinEdit->SetFloatValue(c.value);
            form->UpdatePreviewer();
            form->SetModalResult(mrOk);
        }));
        EXPECT_EQ(grid.PrintSettings()->LeftSize(), c.stored);
    }
}

// The border style is written to the grid while the form is still open. Cancel must therefore undo
// the change, back to psSolid, while OK keeps psDot.
TEST(PrintSettingsDialog, CancelPutsTheSettingsBackAndOkKeepsThem) {
    for (TModalResult result : {mrCancel, mrOk}) {
        TAdvStringGrid grid(nullptr);
        // Single borders are set first, because the test expects the style combo to be enabled
        // only then.
        grid.PrintSettings()->SetBorders(AdvGrid::pbSingle);
        TAdvGridPrintSettingsDialog dialog(nullptr);
        dialog.SetGrid(&grid);
        const bool confirmed = RunDialog(dialog, [&](TAdvGridPrintSettingsForm* form) {
            EXPECT_TRUE(form->BorderStyleComboBox->Enabled());
            form->BorderStyleComboBox->SetItemIndex(2);
            form->ControlChange(form->BorderStyleComboBox);
            EXPECT_EQ(grid.PrintSettings()->BorderStyle(), psDot); // edited while open
            form->SetModalResult(result);
        });
        EXPECT_EQ(confirmed, result == mrOk);
        // Only OK makes Execute return true, and the style survives only with OK.
        EXPECT_EQ(grid.PrintSettings()->BorderStyle(), result == mrOk ? psDot : psSolid);
        EXPECT_FALSE(grid.FastPrint());
    }
}

// The old TitleText shows in the memo, which stays disabled until a title position is picked.
// Index 3 is ppTopCenter. After OK the text is held as one line in TitleLines and TitleText is
// empty.
TEST(PrintSettingsDialog, ATitleNeedsAPositionAndTitleTextBecomesLines) {
    TAdvStringGrid grid(nullptr);
    grid.PrintSettings()->SetTitleText(u"Log");
    TAdvGridPrintSettingsDialog dialog(nullptr);
    dialog.SetGrid(&grid);
    RunDialog(dialog, [&](TAdvGridPrintSettingsForm* form) {
        EXPECT_FALSE(form->TitleMemo->Enabled());
        EXPECT_EQ(form->TitleMemo->Lines()->Text(), u"Log\r\n");
        form->TitlePositionComboBox->SetItemIndex(3);
        form->TitlePositionComboBoxChange(form->TitlePositionComboBox);
        EXPECT_TRUE(form->TitleMemo->Enabled());
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(grid.PrintSettings()->TitleText(), u"");
    EXPECT_EQ(grid.PrintSettings()->Title(), ppTopCenter);
    ASSERT_EQ(grid.PrintSettings()->TitleLines()->Count(), 1);
}

// The ini path is given without an extension and the file read is grid.ini. Borders=2 shows as
// combo index 2 and pbDouble, and LeftSize=250 shows as 25.0 mm.
TEST(PrintSettingsDialog, LoadingReadsTheNamedFileWithItsExtension) {
    const std::string folder = testing_support::MakeTestFolder("asgprint");
    std::ofstream(folder + "/grid.ini") << "[PRINTSETTINGS]\nBorders=2\nLeftSize=250\n";
    TAdvStringGrid grid(nullptr);
    TAdvGridPrintSettingsDialog dialog(nullptr);
    dialog.SetGrid(&grid);
    dialog.SetIniFile(Utf8ToString(folder + "/grid"));
    EXPECT_TRUE(RunDialog(dialog, [&](TAdvGridPrintSettingsForm* form) {
        form->LoadSettingsClick(form->LoadSettings);
        EXPECT_EQ(form->BorderComboBox->ItemIndex(), 2);
        EXPECT_DOUBLE_EQ(form->LeftMarginSpinEdit->FloatValue(), 25.0);
        form->SetModalResult(mrOk);
    }));
    EXPECT_EQ(grid.PrintSettings()->Borders(), AdvGrid::pbDouble);
    EXPECT_EQ(grid.PrintSettings()->LeftSize(), 250);
}

} // namespace
