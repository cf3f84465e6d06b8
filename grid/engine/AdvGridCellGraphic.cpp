// Pictures in cells: bitmaps, icons, pictures and file pictures, images of the grid's image list, rotated
// text and cells drawn by an interfaced object.
#include "grid/engine/AdvGrid.h"

// Reads only the cell's own object from the slot, so column 0 never answers the shared row check
// box that GetCellGraphic may hand out there; a negative column or row gives nullptr before the
// store is touched.
TCellGraphic* TAdvStringGrid::OwnCellGraphic(Integer ACol, Integer ARow) {
    if (ACol < 0 || ARow < 0)
        return nullptr;
    return dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
}

// ---- Bitmaps and icons

void TAdvStringGrid::AddBitmap(Integer ACol, Integer ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                               TCellVAlign val) {
    // CreateCellGraphic puts a new object in the cell, dropping the one before it. CellCreated
    // stays unset, so FreeOwned never deletes the caller's bitmap.
    CreateCellGraphic(ACol, ARow)->SetBitmap(ABmp, Transparent, hal, val);
}

TBitmap* TAdvStringGrid::CreateBitmap(Integer ACol, Integer ARow, bool transparent, TCellHAlign hal,
                                      TCellVAlign val) {
    // The unique_ptr frees the bitmap if the graphic cannot be made. release hands it to the
    // graphic, whose CellCreated makes FreeOwned delete it. The returned pointer is for drawing
    // into, not for freeing.
    auto bitmap = std::make_unique<TBitmap>();
    TCellGraphic* graphic = CreateCellGraphic(ACol, ARow);
    graphic->SetBitmap(bitmap.get(), transparent, hal, val);
    graphic->SetCellCreated(true);
    return bitmap.release();
}

TBitmap* TAdvStringGrid::GetBitmap(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    // Only a ctBitmap cell answers; any other kind, including the shared row check box of column
    // 0, gives nullptr.
    if (graphic == nullptr || graphic->CellType() != ctBitmap)
        return nullptr;
    return dynamic_cast<TBitmap*>(graphic->CellBitmap());
}

void TAdvStringGrid::RemoveBitmap(Integer ACol, Integer ARow) {
    // Removes the graphic only when the cell currently holds a bitmap; a cell holding another kind
    // keeps it.
    RemoveCellGraphicOfType(ACol, ARow, ctBitmap);
}

void TAdvStringGrid::AddIcon(Integer ACol, Integer ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val) {
    CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, hal, val);
}

TIcon* TAdvStringGrid::CreateIcon(Integer ACol, Integer ARow, TCellHAlign hal, TCellVAlign val) {
    // Same ownership as CreateBitmap: with CellCreated set, FreeOwned deletes the icon through
    // FCellIcon.
    auto icon = std::make_unique<TIcon>();
    TCellGraphic* graphic = CreateCellGraphic(ACol, ARow);
    graphic->SetIcon(icon.get(), hal, val);
    graphic->SetCellCreated(true);
    return icon.release();
}

void TAdvStringGrid::RemoveIcon(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctIcon);
}

// ---- Pictures and file pictures

void TAdvStringGrid::AddPicture(Integer ACol, Integer ARow, TPicture* APicture, bool transparent,
                                TStretchMode stretchmode, Integer padding, TCellHAlign hal, TCellVAlign val) {
    // SetPicture keeps the stretch mode in the angle field and the padding in the index field of
    // the graphic.
    CreateCellGraphic(ACol, ARow)->SetPicture(APicture, transparent, stretchmode, padding, hal, val);
}

TPicture* TAdvStringGrid::CreatePicture(Integer ACol, Integer ARow, bool transparent,
                                        TStretchMode stretchmode, Integer padding, TCellHAlign hal,
                                        TCellVAlign val) {
    // The picture belongs to the cell once CellCreated is set; FreeOwned deletes it for ctPicture.
    auto picture = std::make_unique<TPicture>();
    TCellGraphic* graphic = CreateCellGraphic(ACol, ARow);
    graphic->SetPicture(picture.get(), transparent, stretchmode, padding, hal, val);
    graphic->SetCellCreated(true);
    return picture.release();
}

TPicture* TAdvStringGrid::GetPicture(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || graphic->CellType() != ctPicture)
        return nullptr;
    // Picture and bitmap share the CellBitmap slot; the type check keeps a bitmap from being read
    // as a picture.
    return dynamic_cast<TPicture*>(graphic->CellBitmap());
}

void TAdvStringGrid::RemovePicture(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctPicture);
}

void TAdvStringGrid::AddFilePicture(Integer ACol, Integer ARow, TFilePicture* AFilePicture, bool Transparent,
                                    TStretchMode stretchmode, Integer padding, TCellHAlign hal,
                                    TCellVAlign val) {
    CreateCellGraphic(ACol, ARow)->SetFilePicture(AFilePicture, Transparent, stretchmode, padding, hal, val);
}

TFilePicture* TAdvStringGrid::CreateFilePicture(Integer ACol, Integer ARow, bool Transparent,
                                                TStretchMode StretchMode, Integer padding, TCellHAlign hal,
                                                TCellVAlign val) {
    // Owned like CreatePicture; FreeOwned deletes it for ctFilePicture because CellCreated is set.
    auto picture = std::make_unique<TFilePicture>();
    TCellGraphic* graphic = CreateCellGraphic(ACol, ARow);
    graphic->SetFilePicture(picture.get(), Transparent, StretchMode, padding, hal, val);
    graphic->SetCellCreated(true);
    return picture.release();
}

TFilePicture* TAdvStringGrid::GetFilePicture(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || graphic->CellType() != ctFilePicture)
        return nullptr;
    return dynamic_cast<TFilePicture*>(graphic->CellBitmap());
}

void TAdvStringGrid::RemoveFilePicture(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctFilePicture);
}

// ---- Images of the grid's image list

void TAdvStringGrid::AddImageIdx(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val) {
    // Without an image list nothing is created and the cell's current graphic stays untouched.
    if (FGridImages == nullptr)
        return;
    CreateCellGraphic(ACol, ARow)->SetImageIdx(Aidx, hal, val);
}

// On false idx is left as the caller passed it.
bool TAdvStringGrid::GetImageIdx(Integer ACol, Integer ARow, Integer& idx) {
    if (FGridImages == nullptr)
        return false;
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || graphic->CellType() != ctImageList)
        return false;
    idx = graphic->CellIndex();
    return true;
}

void TAdvStringGrid::SetImageIdx(Integer ACol, Integer ARow, Integer Idx) {
    // Only changes the index of a cell that already shows an image-list image; it never creates
    // one.
    if (FGridImages == nullptr)
        return;
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic != nullptr && graphic->CellType() == ctImageList)
        graphic->SetCellIndex(Idx);
}

void TAdvStringGrid::RemoveImageIdx(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctImageList);
}

void TAdvStringGrid::AddDataImage(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal,
                                  TCellVAlign val) {
    if (FGridImages == nullptr)
        return;
    CreateCellGraphic(ACol, ARow)->SetDataImage(Aidx, hal, val);
    // The cell text carries the image index: AddDataImage(1, 2, 5) on an empty cell writes 5
    // through SetInts; a cell with text keeps it.
    if (Cells(ACol, ARow).empty())
        SetInts(ACol, ARow, Aidx);
}

bool TAdvStringGrid::HasDataImage(Integer ACol, Integer ARow) {
    // CellTypeInSet looks at the base cell, so any cell of a merged block answers for the block.
    return CellTypeInSet(ACol, ARow, {ctDataImage});
}

void TAdvStringGrid::RemoveDataImage(Integer ACol, Integer ARow) {
    // The text was the image's index; a cell that showed no data image keeps its text.
    if (RemoveCellGraphicOfType(ACol, ARow, ctDataImage))
        SetCells(ACol, ARow, u"");
}

void TAdvStringGrid::AddMultiImage(Integer ACol, Integer ARow, Integer Dir, TCellHAlign hal,
                                   TCellVAlign val) {
    if (FGridImages == nullptr)
        return;
    // Dir 0 sets the graphic's boolean. The owned index list calls back with the column and row
    // given here, and the lambda repaints that cell.
    CreateCellGraphic(ACol, ARow)
        ->SetMultiImage(ACol, ARow, Dir, hal, val, [this](TObject* Sender, Integer Col, Integer Row) {
            CellImagesChanged(Sender, Col, Row);
        });
}

void TAdvStringGrid::RemoveMultiImage(Integer ACol, Integer ARow) {
    // Deleting the graphic runs FreeOwned, which always deletes the ctImages index list.
    RemoveCellGraphicOfType(ACol, ARow, ctImages);
}

void TAdvStringGrid::CellImagesChanged(TObject* /*Sender*/, Integer ACol, Integer ARow) {
    RepaintCell(ACol, ARow);
}

void TAdvStringGrid::SetGridImages(TCustomImageList* Value) {
    // An unchanged value returns early, so the free notification is neither removed nor registered
    // twice.
    if (FGridImages == Value)
        return;
    // The old list no longer reports its freeing to this grid once it is let go.
    if (FGridImages != nullptr)
        FGridImages->RemoveFreeNotification(this);
    FGridImages = Value;
    // The list belongs to someone else: the grid only learns when it goes, so it never draws from a
    // freed list.
    if (FGridImages != nullptr)
        FGridImages->FreeNotification(this);
}

void TAdvStringGrid::SetPictureContainer(TPictureContainer* Value) {
    // Kept like the image list: Notification clears FContainer when the container is freed.
    if (FContainer == Value)
        return;
    if (FContainer != nullptr)
        FContainer->RemoveFreeNotification(this);
    FContainer = Value;
    if (FContainer != nullptr)
        FContainer->FreeNotification(this);
}

// ---- Rotated text

void TAdvStringGrid::AddRotated(Integer ACol, Integer ARow, SmallInt AAngle, const String& s) {
    // Replaces any graphic of the cell, then writes the text to be drawn at the angle.
    CreateCellGraphic(ACol, ARow)->SetAngle(AAngle);
    SetCells(ACol, ARow, s);
}

void TAdvStringGrid::SetRotated(Integer ACol, Integer ARow, SmallInt AAngle) {
    // Unlike AddRotated this keeps an existing object, so fields that SetAngle does not touch,
    // such as the comment, survive.
    TCellGraphic* graphic = OwnCellGraphic(ACol, ARow);
    if (graphic == nullptr) {
        CreateCellGraphic(ACol, ARow)->SetAngle(AAngle);
        return;
    }
    // Rotated text owns nothing: whatever the old kind owned would otherwise be lost, or be freed as
    // something else by a later kind.
    graphic->FreeOwned();
    // SetAngle brings the angle into 0..360: -90 becomes 270.
    graphic->SetAngle(AAngle);
}

bool TAdvStringGrid::IsRotated(Integer ACol, Integer ARow, Integer& aAngle) {
    // On false aAngle stays as passed; on true it lies in 0..360.
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || graphic->CellType() != ctRotated)
        return false;
    aAngle = graphic->CellAngle();
    return true;
}

void TAdvStringGrid::RemoveRotated(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctRotated);
}

// ---- Interfaced cells

void TAdvStringGrid::AddInterfacedCell(Integer ACol, Integer ARow, TInterfacedPersistent* AObject) {
    // ctInterface is not a kind FreeOwned frees, so the object stays the caller's.
    CreateCellGraphic(ACol, ARow)->SetInterfacedCell(AObject);
}

TInterfacedPersistent* TAdvStringGrid::GetInterfacedCell(Integer ACol, Integer ARow) {
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr || graphic->CellType() != ctInterface)
        return nullptr;
    // Kept in the CellBitmap slot; the type check keeps another kind's object from being cast.
    return dynamic_cast<TInterfacedPersistent*>(graphic->CellBitmap());
}

void TAdvStringGrid::RemoveInterfacedCell(Integer ACol, Integer ARow) {
    RemoveCellGraphicOfType(ACol, ARow, ctInterface);
}
