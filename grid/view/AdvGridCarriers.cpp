// The cell stream's carrier components: the cell, property, graphic, picture and string-list objects a
// cell is streamed through.
#include "grid/view/AdvGridCarriers.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/PropertyInfo.h"

// ---- Carriers

DEFINE_CLASS(TGridPropIO, PROPERTY(ColCount), PROPERTY(RowCount), PROPERTY(ColWidths), PROPERTY(RowHeights),
             PROPERTY(FullGrid), PROPERTY(ID))
DEFINE_CLASS(TGridCellIO, PROPERTY(Col), PROPERTY(Row), PROPERTY(Cell), PROPERTY(HasProp))
DEFINE_CLASS(TGridCellPropIO, PROPERTY(CellProperties), PROPERTY(HasGraphic))
DEFINE_CLASS(TGridGraphicIO, PROPERTY(CellGraphic))
DEFINE_CLASS(TGridBMPIO, PROPERTY(Bitmap))
DEFINE_CLASS(TGridIconIO, PROPERTY(Icon))
DEFINE_CLASS(TGridPicIO, PROPERTY(Picture))
DEFINE_CLASS(TGridFilePicIO, PROPERTY(Picture))
DEFINE_CLASS(TGridSLIO, PROPERTY(Strings))

TGridCellPropIO::TGridCellPropIO(TComponent* AOwner)
    : TComponent(AOwner),
      FCellProperties(std::make_unique<TCellProperties>(dynamic_cast<TBaseGrid*>(AOwner), 0, 0)) {}
TGridCellPropIO::~TGridCellPropIO() = default;

TGridGraphicIO::TGridGraphicIO(TComponent* AOwner)
    : TComponent(AOwner), FCellGraphic(std::make_unique<TBaseCellGraphic>()) {}
TGridGraphicIO::~TGridGraphicIO() = default;

TGridBMPIO::TGridBMPIO(TComponent* AOwner) : TComponent(AOwner), FBitmap(std::make_unique<TBitmap>()) {}
TGridBMPIO::~TGridBMPIO() = default;

TGridIconIO::TGridIconIO(TComponent* AOwner) : TComponent(AOwner), FIcon(std::make_unique<TIcon>()) {}
TGridIconIO::~TGridIconIO() = default;

TGridPicIO::TGridPicIO(TComponent* AOwner) : TComponent(AOwner), FPicture(std::make_unique<TPicture>()) {}
TGridPicIO::~TGridPicIO() = default;

TGridFilePicIO::TGridFilePicIO(TComponent* AOwner)
    : TComponent(AOwner), FPicture(std::make_unique<TFilePicture>()) {}
TGridFilePicIO::~TGridFilePicIO() = default;

TGridSLIO::TGridSLIO(TComponent* AOwner) : TComponent(AOwner), FStrings(std::make_unique<TStringList>()) {}
TGridSLIO::~TGridSLIO() = default;
