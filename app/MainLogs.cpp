// The module logs: the log tick, the interval, picking a log, and opening, saving, printing, exporting
// and clearing the picked log.
#include "app/Main.h"

#include "app/RegHelpers.h"
#include "grid/engine/AdvGrid.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"

namespace {

// The last row of a loaded log that holds any text (0 when only the header does): the rows below it
// are the empty row that logging keeps at the end.
Integer LastFilledRow(TAdvStringGrid* log) {
    for (Integer r = log->RowCount() - 1; r >= log->FixedRows(); --r)
        for (Integer c = 0; c < log->ColCount(); ++c)
            if (!log->Cells(c, r).empty())
                return r;
    return 0;
}

// Puts the rows of a loaded file in place of everything the log held. The old rows are emptied before
// the count shrinks: the grid keeps the cells of rows past its count, and a later tick would bring them
// back.
void ShowLoadedLog(TAdvStringGrid* log, TAdvStringGrid& loaded) {
    log->BeginUpdate();
    log->ClearRect(0, 0, log->ColCount() - 1, log->RowCount() - 1);
    log->SetColCount(loaded.ColCount());
    log->SetRowCount(loaded.RowCount());
    for (Integer c = 0; c < loaded.ColCount(); ++c)
        log->SetColWidths(c, loaded.ColWidths(c));
    for (Integer r = 0; r < loaded.RowCount(); ++r)
        for (Integer c = 0; c < loaded.ColCount(); ++c)
            if (const String text = loaded.Cells(c, r); !text.empty())
                log->SetCells(c, r, text);
    log->EndUpdate();
}

} // namespace

// The commands on the picked log say so at once when none is picked, before any dialog: an operator who
// went through a dialog would take the silence for done work.
TAdvStringGrid* TMain::LogToWorkOn() {
    TAdvStringGrid* log = PickedLog();
    if (log == nullptr)
        ShowMessage(u"No log is picked. Pick a log first.");
    return log;
}

void TMain::MeasureTimerTimer(TObject*) {
    const String date = DateToStr(Date());
    const String time = TimeToStr(Time());
    for (int m = 1; m <= kModuleCount; ++m) {
        if (!Modules->Checked(m - 1))
            continue;
        const ModuleControls module = Module(m);
        const Integer r = ++*module.logCounter;
        // A log loaded from a file written elsewhere may end on a filled row; the new row is made first.
        if (r >= module.log->RowCount())
            module.log->SetRowCount(r + 1);
        module.log->SetCells(0, r, date);
        module.log->SetCells(1, r, time);
        for (Integer c = 2; c <= kLoggedValues + 1; ++c)
            module.log->SetCells(c, r, module.data->Cells(1, c - 1));
        module.log->AddRow();
    }
}

void TMain::TimingChange(TObject*) {
    WriteSetting(kMainKey, u"Timing", Timing->Text());
    ApplyTiming(Timing->Text());
}

void TMain::LogsClick(TObject*) {
    const Integer index = Logs->ItemIndex();
    for (int m = 1; m <= kModuleCount; ++m)
        Module(m).log->SetVisible(m - 1 == index);
    const String name =
        index >= 0 && index < ModulesList->Items()->Count() ? ModulesList->Items()->Strings(index) : String();
    LogsPanel->Caption()->SetText(name + u" - log file");
    WriteSetting(kLogsKey, u"Log number ", IntToStr(index));
}

void TMain::OpenClick(TObject*) {
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr)
        return;
    if (!OpenDialog1->Execute())
        return;
    if (!FileExists(OpenDialog1->FileName()))
        throw Exception(u"File does not exist.");
    // The grid's load keeps every cell the file does not name, and the file names no empty cell: the
    // file is read into a grid of its own first, so that the log shows exactly its rows, and a file the
    // grid refuses leaves the log as it was.
    TAdvStringGrid loaded(nullptr);
    loaded.SetColCount(log->ColCount());
    loaded.SetRowCount(log->RowCount());
    loaded.SetFixedRows(log->FixedRows());
    loaded.SetFixedCols(log->FixedCols());
    loaded.SetSaveFixedCells(log->SaveFixedCells());
    loaded.LoadFromFile(OpenDialog1->FileName());
    ShowLoadedLog(log, loaded);
    // The loaded rows are kept: the next tick appends after the last of them.
    LogCounter(Logs->ItemIndex() + 1) = LastFilledRow(log);
    FLogFiles[static_cast<size_t>(Logs->ItemIndex())] = OpenDialog1->FileName();
}

void TMain::SaveAsClick(TObject*) {
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr || !SaveDialog1->Execute())
        return;
    log->SaveToFile(SaveDialog1->FileName(), true);
    FLogFiles[static_cast<size_t>(Logs->ItemIndex())] = SaveDialog1->FileName();
}

void TMain::SaveClick(TObject* Sender) {
    // The picked log goes to its own file, without asking: the file it was last saved to or opened from,
    // never the file another log was saved to. A log that has none asks for one as "Save as" does.
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr)
        return;
    const String& file = FLogFiles[static_cast<size_t>(Logs->ItemIndex())];
    if (file.empty())
        SaveAsClick(Sender);
    else
        log->SaveToFile(file, true);
}

void TMain::PrintClick(TObject*) {
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr || !PrintDialog1->Execute())
        return;
    log->Print();
}

void TMain::ExportClick(TObject*) {
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr || !SaveDialog2->Execute())
        return;
    log->SaveToXLS(SaveDialog2->FileName(), true);
}

void TMain::ClrLogClick(TObject*) {
    TAdvStringGrid* log = LogToWorkOn();
    if (log == nullptr)
        return;
    log->ClearNormalCells();
    log->SetRowCount(2);
    LogCounter(Logs->ItemIndex() + 1) = 0;
}
