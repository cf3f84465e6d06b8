// A program built on the components that prints a grid through the global printer to a PDF file and
// returns from main with no clean-up of its own, as a user's program may: it must end cleanly, whether it
// stopped the platform first ("stop") or not, whatever order its statics then go in.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "grid/engine/AdvGrid.h"
#include "platform/backend/file.h"
#include "platform/backend/platform.h"
#include "platform/backend/printers.h"
#include "platform/framework/Printers.h"
#include "platform/rtl/UString.h"

int main(int argc, char** argv) {
    const bool stop = argc > 1 && std::strcmp(argv[1], "stop") == 0;
    backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    const std::string folder = backend::MakeTemporaryDirectory("zelmor-print-exit-");
    if (folder.empty())
        return 2;
    backend::SetEnvironment("ZELMOR_HOME", folder);
    if (!backend::StartPlatform(argc, argv)) {
        std::fprintf(stderr, "cannot start the off-screen platform\n");
        return 2;
    }
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->Printers()->IndexOf(Utf8ToString(backend::printers::PdfPrinterName)));
    const std::string file = folder + "/grid.pdf";
    printer->SetOutputFile(Utf8ToString(file));
    {
        TAdvStringGrid grid(nullptr);
        grid.SetColCount(4);
        grid.SetRowCount(40);
        for (Integer r = 0; r < grid.RowCount(); ++r)
            grid.SetCells(1, r, u"row " + IntToStr(r));
        grid.Print();
    }
    std::error_code error;
    const bool printed = std::filesystem::file_size(file, error) > 0 && !error;
    std::filesystem::remove_all(folder, error);
    if (!printed) {
        std::fprintf(stderr, "the grid was not printed\n");
        return 3;
    }
    if (stop)
        backend::StopPlatform();
    return 0;
}
