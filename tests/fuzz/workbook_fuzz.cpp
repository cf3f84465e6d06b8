// libFuzzer target of the spreadsheet server's workbook reader and of its in-place save: the input is read
// as a workbook file's bytes and, when it reads, saved again with a few cells (a text, a number with
// fixed decimals and a date) written into its first sheet; either may raise its errors but must never crash.
// Crash inputs are kept under tests/fuzz/corpus/workbook.
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/servers/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    try {
        const auto workbook =
            servers::ReadWorkbookBytes(std::string(reinterpret_cast<const char*>(data), size));
        servers::TSheetData& sheet = *workbook->sheets.front();
        sheet.SetBlock(1, 1, 2, 2, [](Integer i, Integer j) {
            // A number shown with two decimals takes a style made from the cell's own, as a date does.
            return i == 0   ? servers::TCellEntry(u"text")
                   : j == 0 ? servers::TCellEntry(2.5, 2)
                            : servers::TCellEntry(Variant::FromDate(46145));
        });
        sheet.MarkWritten({1, 1, 2, 2});
        servers::EditedWorkbookBytes(*workbook);
    } catch (const Exception&) {
    }
    return 0;
}
