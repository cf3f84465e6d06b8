// Fuzz target of dropped data: a drag whose blocks come from the input enters a grid's drop target and
// is dropped on a cell. The input is a run of blocks, each a byte choosing the format (Unicode and ANSI
// text, file list, rich text, column, address, grid cells), two bytes of length and the block; a first
// byte of switches sets what the grid accepts. The file-list reader reads the names, which the target
// only counts: files named by the input are never opened. Nothing may crash. Crash inputs are kept
// under tests/fuzz/crashes/drop.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "grid/view/AdvGridDragDrop.h"
#include "tests/fuzz/GridFuzz.h"
#include "tests/grid/DragDataTesting.h"
#include "widgets/AsgDD.h"

namespace {

// The grid's drop target with files counted, not loaded.
class TFileCountingDropTarget : public TGridDropTarget {
public:
    using TGridDropTarget::TGridDropTarget;
    bool DropFiles(TPoint, TStringList* files) override {
        for (Integer i = 0; i < files->Count(); ++i)
            (void)files->Strings(i).size();
        return false;
    }
};

std::vector<std::pair<UINT, drag_testing::Bytes>> BlocksOf(const uint8_t* data, size_t size) {
    const UINT formats[] = {CF_UNICODETEXT, CF_HDROP, AsgDD::CF_RTF,       AsgDD::CF_GRIDCOLUMN,
                            AsgDD::CF_URL,  CF_TEXT,  AsgDD::CF_GRIDCELLS, CF_UNICODETEXT};
    std::vector<std::pair<UINT, drag_testing::Bytes>> blocks;
    size_t at = 0;
    while (at + 3 <= size && blocks.size() < 8) {
        const UINT format = formats[data[at] % 8];
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        blocks.emplace_back(format, drag_testing::Bytes(data + at + 3, data + at + 3 + length));
        at += 3 + length;
    }
    return blocks;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatformWithForm(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t switches = data[0];
    auto* grid = new TAdvStringGrid(fuzz_support::Form());
    grid->SetParent(fuzz_support::Form());
    grid->SetBounds(0, 0, 300, 200);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetCells(1, 1, u"kept");
    grid->DragDropSettings()->SetOleDropTarget(true);
    grid->DragDropSettings()->SetOleAcceptText((switches & 1) == 0);
    grid->DragDropSettings()->SetOleAcceptFiles((switches & 2) == 0);
    grid->DragDropSettings()->SetOleAcceptURLs((switches & 4) == 0);
    grid->DragDropSettings()->SetOleDropRTF((switches & 8) != 0);
    grid->DragDropSettings()->SetOleInsertRows((switches & 16) != 0);
    grid->DragDropSettings()->SetOleColumnDragDrop((switches & 32) != 0);
    grid->SetMultilineCells((switches & 64) != 0);
    Application->ProcessMessages();

    auto* target = new TFileCountingDropTarget(grid);
    target->AddRef();
    IDataObject* dropped = drag_testing::DataObject(BlocksOf(data + 1, size - 1));
    const TRect cell = grid->CellRect(2, 2);
    const TPoint point =
        grid->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    fuzz_support::LoadIgnoringErrors([&] {
        target->DragEnter(dropped, (switches & 128) != 0 ? MK_CONTROL : 0, POINTL{point.X, point.Y}, &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->DragOver(0, POINTL{point.X, point.Y}, &effect);
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        target->Drop(dropped, 0, POINTL{point.X, point.Y}, &effect);
    });
    dropped->Release();
    target->DetachGrid();
    target->Release();
    grid->Free();
    RTFDropEnabled = false;
    Application->ProcessMessages();
    return 0;
}
