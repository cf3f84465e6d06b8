// The cell objects and the grid's plumbing that creates, finds, tests and removes them; also the look
// of outline nodes and the sizing-while-typing settings the grid owns.
#include "grid/engine/AdvGridCellObjects.h"

#include "grid/engine/AdvGrid.h"
#include "platform/rtl/PropertyInfo.h"

// ---- TBaseCellGraphic

DEFINE_CLASS(TBaseCellGraphic, PROPERTY(CellType), PROPERTY(CellVAlign), PROPERTY(CellHAlign),
             PROPERTY(CellIndex), PROPERTY(CellTransparent), PROPERTY(CellCreated), PROPERTY(CellBoolean),
             PROPERTY(CellCheckBoxState), PROPERTY(CellAngle), PROPERTY(CellValue), PROPERTY(CellErrFrom),
             PROPERTY(CellErrLen), PROPERTY(CellText))

TBaseCellGraphic::~TBaseCellGraphic() {
    // The graphic frees what FreeOwned counts as its own when it goes.
    FreeOwned();
}

void TBaseCellGraphic::FreeOwned() {
    // Bitmap-like kinds and icons are deleted only when the graphic created them. Images and
    // balloon always own their object. Check boxes and radio buttons own it only when FCellBalloon
    // is set. Other kinds, such as image-list, rotated and interfaced cells, own nothing.
    switch (FCellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
        if (FCellCreated)
            delete FCellBitmap;
        break;
    case ctIcon:
        if (FCellCreated)
            delete FCellIcon;
        break;
    case ctImages:
    case ctBalloon:
        delete FCellBitmap;
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctRadioButton:
        if (FCellBalloon)
            delete FCellBitmap;
        break;
    default:
        break;
    }
    // What is left is either freed now or the caller's: another kind must not read it as its own.
    FCellBitmap = nullptr;
    FCellIcon = nullptr;
    FCellCreated = false;
    FCellBalloon = false;
}

void TBaseCellGraphic::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TBaseCellGraphic*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Copies settings, text and the created flag; the FCellBitmap and FCellIcon pointers are not
    // copied.
    FCellType = other->FCellType;
    FCellVAlign = other->FCellVAlign;
    FCellHAlign = other->FCellHAlign;
    FCellIndex = other->FCellIndex;
    FCellTransparent = other->FCellTransparent;
    FCellValue = other->FCellValue;
    FCellAngle = other->FCellAngle;
    FCellBoolean = other->FCellBoolean;
    FCellErrFrom = other->FCellErrFrom;
    FCellErrLen = other->FCellErrLen;
    FCellText = other->FCellText;
    FCellCreated = other->FCellCreated;
    // The colours are plain values: a progress bar or shape copied keeps its colours.
    FCellColor = other->FCellColor;
    FCellColorTo = other->FCellColorTo;
}

void TBaseCellGraphic::SetBitmap(TBitmap* ABmp, bool Transparent, TCellHAlign hal, TCellVAlign val) {
    // FCellCreated is left as it is; CreateBitmap sets it afterwards when the grid made the
    // bitmap.
    FCellType = ctBitmap;
    FCellBitmap = ABmp;
    FCellTransparent = Transparent;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetIcon(TIcon* aicon, TCellHAlign hal, TCellVAlign val) {
    FCellType = ctIcon;
    FCellIcon = aicon;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetImageIdx(Integer idx, TCellHAlign hal, TCellVAlign val) {
    // Only an index is stored; the drawing takes the image from the grid's list.
    FCellType = ctImageList;
    FCellIndex = idx;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetDataImage(Integer idx, TCellHAlign hal, TCellVAlign val) {
    FCellType = ctDataImage;
    FCellIndex = idx;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetMultiImage(Integer Col, Integer Row, Integer dir, TCellHAlign hal, TCellVAlign val,
                                     TImageChangeEvent Notifier) {
    FCellType = ctImages;
    // Dir 0 sets FCellBoolean; any other value clears it.
    FCellBoolean = dir == 0;
    auto list = std::make_unique<TIntList>(Col, Row);
    list->OnChange = std::move(Notifier);
    FCellBitmap = list.release();
    // The graphic made the list, so FreeOwned deletes it with the object.
    FCellCreated = true;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode,
                                  Integer padding, TCellHAlign hal, TCellVAlign val) {
    FCellType = ctPicture;
    FCellBitmap = APicture;
    FCellTransparent = Transparent;
    // The stretch mode is kept in FCellAngle and the padding in FCellIndex; GetPicture and the
    // drawing read them there.
    FCellAngle = StretchMode;
    FCellIndex = padding;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode,
                                      Integer padding, TCellHAlign hal, TCellVAlign val) {
    // SetPicture fills the shared fields, then type and pointer are set for a file picture.
    SetPicture(nullptr, Transparent, StretchMode, padding, hal, val);
    FCellType = ctFilePicture;
    FCellBitmap = APicture;
}

void TBaseCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign hal, TCellVAlign val) {
    // Data chooses ctDataCheckBox over ctCheckBox; FCellTransparent holds the flat style.
    FCellType = Data ? ctDataCheckBox : ctCheckBox;
    FCellAngle = 0;
    FCellBoolean = Value;
    FCellTransparent = Flat;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetCheckBox(TCheckBoxState Value, bool Flat, TCellHAlign hal, TCellVAlign val) {
    // The state goes to FCellCheckBoxState; the plain boolean is cleared.
    FCellType = ctTriStateCheckBox;
    FCellCheckBoxState = Value;
    FCellBoolean = false;
    FCellTransparent = Flat;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetRadioButton(bool Value, bool Flat, TCellHAlign hal, TCellVAlign val,
                                      TRadioButtonGroup Group) {
    FCellType = ctRadioButton;
    // The group is kept in the angle field.
    FCellAngle = Group;
    FCellBoolean = Value;
    FCellTransparent = Flat;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetButton(Integer bw, Integer bh, const String& caption, TCellHAlign hal,
                                 TCellVAlign val) {
    // Width and height share FCellIndex, height in the high 16 bits and width in the low 16: bw 80
    // and bh 24 give 24·65536+80 = 1572944, and a width above 65535 loses its high bits.
    FCellType = ctButton;
    // In unsigned arithmetic: a height of 32768 or more must not shift into the sign bit undefined.
    FCellIndex =
        static_cast<Integer>((static_cast<Cardinal>(bh) << 16) | (static_cast<Cardinal>(bw) & 0xFFFF));
    FCellBoolean = false;
    FCellText = caption;
    FCellHAlign = hal;
    FCellVAlign = val;
}

void TBaseCellGraphic::SetBitButton(Integer bw, Integer bh, const String& caption, TBitmap* Glyph,
                                    TCellHAlign hal, TCellVAlign val) {
    SetButton(bw, bh, caption, hal, val);
    FCellType = ctBitButton;
    // The glyph is not marked created; FreeOwned deletes it for ctBitButton only if CellCreated is
    // set.
    FCellBitmap = Glyph;
}

void TBaseCellGraphic::SetAngle(SmallInt AAngle) {
    // Brings the angle into 0..360: -90 gives 270, 450 gives 90, and 720 stops at 360.
    Integer angle = AAngle;
    while (angle < 0)
        angle += 360;
    while (angle > 360)
        angle -= 360;
    FCellType = ctRotated;
    FCellAngle = angle;
}

void TBaseCellGraphic::SetInterfacedCell(TInterfacedPersistent* AObject) {
    FCellType = ctInterface;
    FCellBitmap = AObject;
}

// ---- TCellGraphic

DEFINE_CLASS(TCellGraphic, PROPERTY(CellComment), PROPERTY(CommentColor))

void TCellGraphic::Assign(TPersistent* Source) {
    // The base part is copied for any source; the comment and its colour only when the source is a
    // TCellGraphic too.
    TBaseCellGraphic::Assign(Source);
    if (auto* other = dynamic_cast<TCellGraphic*>(Source)) {
        FCommentColor = other->FCommentColor;
        FCellComment = other->FCellComment;
    }
}

// ---- TCellNode

DEFINE_CLASS(TCellNode, PROPERTY(Color), PROPERTY(NodeType), PROPERTY(NodeColor), PROPERTY(ExpandOne),
             PROPERTY(ShowTree), PROPERTY(ShowTreeFull), PROPERTY(NodeIndent), PROPERTY(TreeColor))

TCellNode::TCellNode(TAdvStringGrid* AOwner)
    : FOwner(AOwner), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {
}

// The unique_ptrs free both glyph bitmaps.
TCellNode::~TCellNode() = default;

void TCellNode::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TCellNode*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = other->FColor;
    FExpandOne = other->FExpandOne;
    FNodeType = other->FNodeType;
    FNodeColor = other->FNodeColor;
    FNodeIndent = other->FNodeIndent;
    // Glyph images are copied into this node's own bitmaps, not shared; FOwner is not copied.
    FExpandGlyph->Assign(other->FExpandGlyph.get());
    FContractGlyph->Assign(other->FContractGlyph.get());
    FShowTree = other->FShowTree;
    FShowTreeFull = other->FShowTreeFull;
    FTreeColor = other->FTreeColor;
}

void TCellNode::Changed() {
    // Any change repaints the whole grid; a node without an owner just keeps the value.
    if (FOwner != nullptr)
        FOwner->Invalidate();
}

void TCellNode::SetNodeType(TNodeType value) {
    // An unchanged value skips the repaint.
    if (FNodeType == value)
        return;
    FNodeType = value;
    Changed();
}

void TCellNode::SetShowTree(bool value) {
    if (FShowTree == value)
        return;
    FShowTree = value;
    Changed();
}

void TCellNode::SetShowTreeFull(bool value) {
    if (FShowTreeFull == value)
        return;
    FShowTreeFull = value;
    Changed();
}

void TCellNode::SetNodeIndent(Integer value) {
    if (FNodeIndent == value)
        return;
    FNodeIndent = value;
    Changed();
}

void TCellNode::SetTreeColor(TColor value) {
    if (FTreeColor == value)
        return;
    FTreeColor = value;
    Changed();
}

// ---- TSizeWhileTyping

DEFINE_CLASS(TSizeWhileTyping, PROPERTY(Height).Default(false), PROPERTY(Width).Default(false))

void TSizeWhileTyping::Assign(TPersistent* Source) {
    // A source of another type goes to TPersistent::Assign.
    auto* other = dynamic_cast<TSizeWhileTyping*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FHeight = other->FHeight;
    FWidth = other->FWidth;
}

// ---- The grid's plumbing

TCellGraphic* TAdvStringGrid::GetCellGraphic(Integer ACol, Integer ARow) {
    if (ACol < 0 || ARow < 0)
        return nullptr;
    // In row-select mode column 0 answers one shared object, refilled on each call, so a pointer
    // kept from an earlier call may already describe another row. Row 0 sums up the selection:
    // with 10 data rows, 3 selected gives angle 1 and false, 10 gives angle 0 and true, 0 gives
    // angle 0 and false.
    if (ACol == 0 && FMouseActions->HotmailRowSelect()) {
        TCellGraphic* shared = FCellGraphic.get();
        shared->SetCellType(ctRowCheckBox);
        if (ARow == 0) {
            const Integer selected = FSelectedRows->Count();
            const Integer dataRows = RowCount() - FixedRows();
            shared->SetCellAngle(selected > 0 && selected < dataRows ? 1 : 0);
            shared->SetCellBoolean(selected >= dataRows);
        } else {
            shared->SetCellAngle(0);
            shared->SetCellBoolean(GetRowSelect(RealRowIndex(ARow)));
        }
        shared->SetCellTransparent(FControlLook->ControlStyle() == AdvGrid::csFlat);
        return shared;
    }
    return dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
}

TCellGraphic* TAdvStringGrid::CreateCellGraphic(Integer ACol, Integer ARow) {
    // The cell's own object, not the shared row check box GetCellGraphic may answer for column 0. Read
    // from the slot itself: a cell right of the stored columns keeps its record too, and the object
    // it replaces there must not be lost.
    const TCellProperties* record = ACol >= 0 && ARow >= 0 ? PeekCellProperties(ACol, ARow) : nullptr;
    auto* old = record != nullptr ? dynamic_cast<TCellGraphic*>(GraphicObjectOf(record)) : nullptr;
    auto created = std::make_unique<TCellGraphic>();
    SetGraphicObjectEx(ACol, ARow, created.get());
    TCellGraphic* graphic = created.release();
    // The old object is freed unless it is a virtual or row check box; those kinds are never
    // deleted here.
    if (old != nullptr && old != graphic && old->CellType() != ctVirtCheckBox &&
        old->CellType() != ctRowCheckBox)
        delete old;
    // With hidden columns a cell whose stored column differs from its shown one is repainted at
    // once.
    if (FNumHidden > 0 && DisplColIndex(ACol) != ACol)
        RepaintCell(ACol, ARow);
    return graphic;
}

bool TAdvStringGrid::RemoveCellGraphic(Integer ACol, Integer ARow) {
    // For column 0 in row-select mode this is the shared object: true is returned and the cell
    // repainted, but nothing is freed or cleared.
    TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
    if (graphic == nullptr)
        return false;
    // The shared row check box stands in front of the cell's own object; taking it out must neither
    // free it nor lose the cell's object unfreed.
    if (graphic != FCellGraphic.get()) {
        SetGraphicObjectEx(ACol, ARow, nullptr);
        if (graphic->CellType() != ctVirtCheckBox && graphic->CellType() != ctRowCheckBox)
            delete graphic;
    }
    // While the grid is destroyed there is nothing left to repaint.
    if (!ComponentState().Contains(csDestroying))
        RepaintCell(ACol, ARow);
    return true;
}

bool TAdvStringGrid::RemoveCellGraphicOfType(Integer ACol, Integer ARow, TCellType CellType) {
    // False when the cell holds another kind; RemoveDataImage relies on this to keep the text of a
    // cell without a data image.
    if (GetCellType(ACol, ARow) != CellType)
        return false;
    return RemoveCellGraphic(ACol, ARow);
}

bool TAdvStringGrid::CellTypeInSet(Integer ACol, Integer ARow, TCellTypes Kinds) {
    if (ACol < 0 || ARow < 0)
        return false;
    // A merged cell is tested through its base cell; negative indices give false.
    const TPoint base = BaseCell(ACol, ARow);
    TCellGraphic* graphic = GetCellGraphic(base.X, base.Y);
    return graphic != nullptr && Kinds.Contains(graphic->CellType());
}

TCellType TAdvStringGrid::GetCellType(Integer ACol, Integer ARow) {
    if (ACol < 0 || ARow < 0)
        return ctEmpty;
    // Matches GetCellGraphic: column 0 in row-select mode is a row check box whatever the slot
    // holds.
    if (ACol == 0 && FMouseActions->HotmailRowSelect())
        return ctRowCheckBox;
    auto* graphic = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(ACol, ARow));
    return graphic != nullptr ? graphic->CellType() : ctEmpty;
}
