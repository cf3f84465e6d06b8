// The drop-down family's side of the grid's drop-down editors: it registers them with the grid as the
// program starts, so that the grid, which stands below the family, reaches them without knowing them.
// This file's library is linked whole into every program that links the components, so the registration
// is never left out.
#include "dropdown/AdvGridDropDowns.h"
#include "grid/engine/AdvGrid.h"
#include "grid/engine/AdvGridDropDownEditors.h"

class TDropDownFamilyEditors final : public TGridDropDownEditors {
public:
    void Show(TAdvStringGrid& grid, Integer ACol, Integer ARow) override {
        grid.ShowDropDownEditor(ACol, ARow);
    }
    void End(TAdvStringGrid& grid, Integer ACol, Integer ARow) override {
        grid.EndDropDownEditor(ACol, ARow);
    }
    std::optional<String> Value(TAdvStringGrid& grid) override {
        if (TAdvCustomDropDown* editor = grid.DropDownEditorOfKind(false))
            return grid.DropDownEditorValue(editor);
        return std::nullopt;
    }
    void ApplyStyle(TAdvStringGrid& grid, TQELStyle style) override { grid.ApplyStyleToEditors(style); }
    void ApplyTones(TAdvStringGrid& grid, const TColorTones& tones) override {
        grid.ApplyTonesToDropDownEditors(tones);
    }
};

namespace {

TDropDownFamilyEditors editors;
[[maybe_unused]] const bool registered = (RegisterGridDropDownEditors(&editors), true);

} // namespace

void TAdvStringGrid::MemoDropDownChange(TObject* Sender) {
    if (auto* memo = dynamic_cast<TAdvMemoDropDown*>(Sender))
        SetEditText(Col(), Row(), MemoLinesAsCellText(memo->GetMemoText()));
}
