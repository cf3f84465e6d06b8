// The cell stream's carrier components: the cell, property, graphic, picture and string-list objects a
// cell is streamed through.
#include "grid/view/AdvGridCarriers.h"

#include <cstring>

#include "grid/engine/AdvGrid.h"
#include "platform/framework/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/UString.h"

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

// ---- The cell carrier without the component streaming

namespace {

// The carrier's fixed bytes around its values: the signature, the class name and the empty name, then
// the name of each property before its value.
constexpr Byte CellCarrierHead[] = {'T', 'P', 'F', '0', 11,  'T', 'G', 'r', 'i', 'd', 'C',
                                    'e', 'l', 'l', 'I', 'O', 0,   3,   'C', 'o', 'l'};
constexpr Byte CellCarrierRow[] = {3, 'R', 'o', 'w'};
constexpr Byte CellCarrierCell[] = {4, 'C', 'e', 'l', 'l'};
constexpr Byte CellCarrierHasProp[] = {7, 'H', 'a', 's', 'P', 'r', 'o', 'p'};

// Reads the values of a carrier from the reader's buffer, refilling it as the carrier goes on.
class TCarrierBytes {
public:
    explicit TCarrierBytes(TReader& Reader) : FReader(Reader), FBytes(Reader.Peek(64)) {}

    // Whether n more bytes lie in the buffer.
    bool Holds(std::size_t n) {
        if (FAt + n <= FBytes.size())
            return true;
        FBytes = FReader.Peek(static_cast<Integer>(FAt + n));
        return FAt + n <= FBytes.size();
    }
    template <std::size_t N> bool Take(const Byte (&expected)[N]) {
        if (!Holds(N) || std::memcmp(FBytes.data() + FAt, expected, N) != 0)
            return false;
        FAt += N;
        return true;
    }
    bool TakeByte(Byte& value) {
        if (!Holds(1))
            return false;
        value = FBytes[FAt++];
        return true;
    }
    // An integer as the reader takes an Integer property: vaInt8, vaInt16 or vaInt32, little endian.
    bool TakeInteger(Integer& value) {
        Byte type = 0;
        if (!TakeByte(type))
            return false;
        const std::size_t size = type == vaInt8 ? 1 : type == vaInt16 ? 2 : type == vaInt32 ? 4 : 0;
        if (size == 0 || !Holds(size))
            return false;
        UInt64 bits = 0;
        for (std::size_t i = size; i-- > 0;)
            bits = bits << 8 | FBytes[FAt + i];
        const int unused = 64 - int(size) * 8;
        value = static_cast<Integer>(static_cast<Int64>(bits << unused) >> unused);
        FAt += size;
        return true;
    }
    bool TakeLength(Integer& length) {
        if (!Holds(4))
            return false;
        const Byte* at = FBytes.data() + FAt;
        length =
            static_cast<Integer>(static_cast<Cardinal>(at[0]) | static_cast<Cardinal>(at[1]) << 8 |
                                 static_cast<Cardinal>(at[2]) << 16 | static_cast<Cardinal>(at[3]) << 24);
        FAt += 4;
        return length >= 0;
    }
    // A string value in any of the stream's four encodings, decoded as the reader decodes it.
    bool TakeString(String& value) {
        Byte type = 0;
        if (!TakeByte(type))
            return false;
        Integer length = 0;
        switch (type) {
        case vaString: {
            Byte shortLength = 0;
            if (!TakeByte(shortLength))
                return false;
            length = shortLength;
            break;
        }
        case vaLString:
        case vaUTF8String:
        case vaWString:
            if (!TakeLength(length))
                return false;
            break;
        default:
            return false;
        }
        const std::size_t size = static_cast<std::size_t>(length) * (type == vaWString ? 2 : 1);
        if (!Holds(size))
            return false;
        const Byte* at = FBytes.data() + FAt;
        FAt += size;
        if (type == vaWString) {
            value.resize(static_cast<std::size_t>(length));
            for (std::size_t i = 0; i < value.size(); ++i)
                value[i] = static_cast<Char>(at[i * 2] | at[i * 2 + 1] << 8);
            return true;
        }
        // ASCII reads the same in either encoding, and most texts are ASCII.
        Byte seen = 0;
        for (std::size_t i = 0; i < size; ++i)
            seen |= at[i];
        if (seen < 0x80) {
            value.resize(size);
            for (std::size_t i = 0; i < size; ++i)
                value[i] = at[i];
            return true;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(at), size);
        value = type == vaUTF8String ? Utf8ToString(bytes) : AnsiToString(bytes);
        return true;
    }
    bool NextIs(Byte value) { return Holds(1) && FBytes[FAt] == value; }
    std::size_t Taken() const { return FAt; }

private:
    TReader& FReader;
    std::span<const Byte> FBytes;
    std::size_t FAt = 0;
};

template <std::size_t N> Byte* Put(Byte* out, const Byte (&bytes)[N]) {
    std::memcpy(out, bytes, N);
    return out + N;
}

// An integer as TWriter::WriteInteger writes one within 32 bits: the smallest of vaInt8, vaInt16 and
// vaInt32 that holds it, little endian.
Byte* PutInteger(Byte* out, Integer value) {
    const int size = value >= -128 && value <= 127 ? 1 : value >= -32768 && value <= 32767 ? 2 : 4;
    *out++ = size == 1 ? vaInt8 : size == 2 ? vaInt16 : vaInt32;
    auto bits = static_cast<Cardinal>(value);
    for (int i = 0; i < size; ++i, bits >>= 8)
        *out++ = static_cast<Byte>(bits & 0xFF);
    return out;
}

} // namespace

void WriteCellCarrier(TWriter& Writer, Integer Col, Integer Row, const String& Cell, bool HasProp) {
    // The carrier of an ASCII text that fits a short string, most cells' carrier, is put together on
    // the stack and written at once.
    constexpr std::size_t MaxShortText = 255;
    Byte bytes[sizeof CellCarrierHead + 5 + sizeof CellCarrierRow + 5 + sizeof CellCarrierCell + 2 +
               MaxShortText + sizeof CellCarrierHasProp + 3];
    Byte* out = Put(bytes, CellCarrierHead);
    out = PutInteger(out, Col);
    out = Put(out, CellCarrierRow);
    out = PutInteger(out, Row);
    // A string property is stored only when it is not empty; the others have no default.
    if (!Cell.empty()) {
        out = Put(out, CellCarrierCell);
        bool shortAscii = Cell.size() <= MaxShortText;
        if (shortAscii) {
            out[0] = vaString;
            out[1] = static_cast<Byte>(Cell.size());
            Char seen = 0;
            for (std::size_t i = 0; i < Cell.size(); ++i) {
                seen |= Cell[i];
                out[2 + i] = static_cast<Byte>(Cell[i]);
            }
            shortAscii = seen < 0x80;
        }
        if (shortAscii) {
            out += 2 + Cell.size();
        } else {
            Writer.Write(bytes, static_cast<Integer>(out - bytes));
            Writer.WriteString(Cell);
            out = bytes;
        }
    }
    out = Put(out, CellCarrierHasProp);
    *out++ = HasProp ? vaTrue : vaFalse;
    *out++ = vaNull; // the end of the properties
    *out++ = vaNull; // and of the children, of which it has none
    Writer.Write(bytes, static_cast<Integer>(out - bytes));
}

bool ReadWrittenCellCarrier(TReader& Reader, TGridCellIO& Cell) {
    TCarrierBytes bytes(Reader);
    Integer col = 0;
    Integer row = 0;
    String text;
    bool hasText = false;
    Byte hasProp = 0;
    if (!bytes.Take(CellCarrierHead) || !bytes.TakeInteger(col) || !bytes.Take(CellCarrierRow) ||
        !bytes.TakeInteger(row))
        return false;
    if (bytes.NextIs(CellCarrierCell[0])) {
        if (!bytes.Take(CellCarrierCell) || !bytes.TakeString(text))
            return false;
        hasText = true;
    }
    Byte end = 0;
    Byte childrenEnd = 0;
    if (!bytes.Take(CellCarrierHasProp) || !bytes.TakeByte(hasProp) ||
        (hasProp != vaTrue && hasProp != vaFalse) || !bytes.TakeByte(end) || end != vaNull ||
        !bytes.TakeByte(childrenEnd) || childrenEnd != vaNull)
        return false;
    Reader.Skip(static_cast<Int64>(bytes.Taken()));
    Cell.SetCol(col);
    Cell.SetRow(row);
    if (hasText)
        Cell.SetCell(text);
    Cell.SetHasProp(hasProp == vaTrue);
    if (!Cell.Name().empty())
        Cell.SetName(u"");
    return true;
}

void ReadCellCarrier(TReader& Reader, TGridCellIO& Cell) {
    if (ReadWrittenCellCarrier(Reader, Cell))
        return;
    Reader.ReadRootComponent(&Cell);
    Cell.SetName(u"");
}
