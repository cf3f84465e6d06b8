// Variants: storage, conversions, arrays and the late-bound call helpers.
#include "platform/rtl/Variants.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

IDispatch::~IDispatch() = default;

namespace {

// Names used in cast error texts. Any array other than an array of Variant, and any type not
// listed, shows as Unknown.
String TypeName(TVarType type) {
    switch (type) {
    case varEmpty:
        return u"Empty";
    case varNull:
        return u"Null";
    case varInteger:
        return u"Integer";
    case varDouble:
        return u"Double";
    case varCurrency:
        return u"Currency";
    case varDate:
        return u"Date";
    case varUString:
        return u"UnicodeString";
    case varDispatch:
        return u"Dispatch";
    case varError:
        return u"Error";
    case varBoolean:
        return u"Boolean";
    case varInt64:
        return u"Int64";
    case varArray | varVariant:
        return u"Array Variant";
    default:
        return u"Unknown";
    }
}

// Turning a Null into a Double gives "Could not convert variant of type (Null) into type
// (Double)". Being [[noreturn]], these helpers can end a converter's switch without a return after
// them.
[[noreturn]] void CastError(TVarType from, TVarType to) {
    throw EVariantTypeCastError(u"Could not convert variant of type (" + TypeName(from) + u") into type (" +
                                TypeName(to) + u")");
}

[[noreturn]] void InvalidOperation() {
    throw EVariantError(u"Invalid variant operation");
}

} // namespace

Variant::Variant(std::shared_ptr<IDispatch> value) : FType(varDispatch), FValue(std::move(value)) {}

// The unique_ptr holding an array cannot be copied, so the ArrayData is duplicated into a new one.
// Every other alternative is assigned through visit, where the if constexpr only keeps the lambda
// compiling; a dispatch copy shares the same object.
Variant::Variant(const Variant& other) : FType(other.FType) {
    if (other.IsArray())
        FValue = std::make_unique<ArrayData>(*std::get<std::unique_ptr<ArrayData>>(other.FValue));
    else
        std::visit(
            [this](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (!std::is_same_v<T, std::unique_ptr<ArrayData>>)
                    FValue = value;
            },
            other.FValue);
}

// The whole copy is built before this Variant is touched, so a copy that throws, of a large array
// for example, leaves the target as it was.
Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant::~Variant() = default;

// Only the tag changes; the payload stays the one a default Variant holds.
Variant Variant::Null() {
    Variant v;
    v.FType = varNull;
    return v;
}

// Stored as the TDateTime number; only the tag differs from a Double.
Variant Variant::FromDate(TDateTime value) {
    Variant v(value);
    v.FType = varDate;
    return v;
}

// scaled is the value times 10000, as AsDouble and VarToStr read it: 12345 means 1.2345.
Variant Variant::FromCurrency(Int64 scaled) {
    return Variant(varCurrency, scaled);
}

// The code is kept in the Int64 slot, from which ErrorCode reads it back.
Variant Variant::FromError(Integer code) {
    return Variant(varError, Int64(code));
}

TVarType Variant::VarType() const {
    return FType;
}

String Variant::AsString() const {
    return VarToStr(*this);
}

// True converts to -1 and Empty to 0. Null, Dispatch, Error, arrays and unparsable text fail with
// a cast error.
double Variant::AsDouble() const {
    switch (FType) {
    case varEmpty:
        return 0;
    case varInteger:
    case varInt64:
        return double(std::get<Int64>(FValue));
    case varCurrency:
        return double(std::get<Int64>(FValue)) / 10000.0;
    case varDouble:
    case varDate:
        return std::get<double>(FValue);
    case varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case varUString: {
        Extended value = 0;
        if (!TryStrToFloat(std::get<String>(FValue), value))
            CastError(FType, varDouble);
        return value;
    }
    default:
        CastError(FType, varDouble);
    }
}

Integer Variant::AsInteger() const {
    if (FType == varUString) {
        Integer value = 0;
        if (!TryStrToInt(std::get<String>(FValue), value))
            CastError(FType, varInteger);
        return value;
    }
    const double value =
        FType == varInteger || FType == varInt64 ? double(std::get<Int64>(FValue)) : AsDouble();
    const double rounded = std::nearbyint(value);
    // The range test is negated so that NaN, which fails both comparisons, is refused as well.
    if (!(rounded >= double(std::numeric_limits<Integer>::min()) &&
          rounded <= double(std::numeric_limits<Integer>::max())))
        CastError(FType, varInteger);
    return Integer(rounded);
}

// Integer tags return directly, keeping values above 2^53 that a double would round.
Int64 Variant::AsInt64() const {
    if (FType == varInteger || FType == varInt64)
        return std::get<Int64>(FValue);
    if (FType == varUString) {
        Int64 value = 0;
        if (!TryStrToInt64(std::get<String>(FValue), value))
            CastError(FType, varInt64);
        return value;
    }
    const double rounded = std::nearbyint(AsDouble());
    // The limit of 9.2e18 lies inside the Int64 range, so the conversion below is defined; NaN is
    // refused as in AsInteger.
    if (!(rounded >= -9.2e18 && rounded <= 9.2e18))
        CastError(FType, varInt64);
    return Int64(rounded);
}

// No conversion is done: any other type fails. The reference points into this Variant's storage
// and is valid only while it still holds that string.
const String& Variant::AsStringRef() const {
    if (FType != varUString)
        CastError(FType, varUString);
    return std::get<String>(FValue);
}

String& Variant::AsStringRef() {
    if (FType != varUString)
        CastError(FType, varUString);
    return std::get<String>(FValue);
}

// A non-string is true when AsDouble is nonzero, so Empty and a Currency of 0 are false, and Null
// throws.
bool Variant::AsBoolean() const {
    if (FType == varBoolean)
        return std::get<bool>(FValue);
    if (FType == varUString) {
        bool value = false;
        if (!TryStrToBool(std::get<String>(FValue), value))
            CastError(FType, varBoolean);
        return value;
    }
    return AsDouble() != 0;
}

// Only an Error variant answers; nothing is converted.
Integer Variant::ErrorCode() const {
    if (FType != varError)
        CastError(FType, varError);
    return Integer(std::get<Int64>(FValue));
}

// Returns the scaled integer, not the value, and only for a Currency variant.
Int64 Variant::CurrencyValue() const {
    if (FType != varCurrency)
        CastError(FType, varCurrency);
    return std::get<Int64>(FValue);
}

// Gives null rather than throwing for any other type; InvokeMember turns that into an invalid
// operation.
std::shared_ptr<IDispatch> Variant::Dispatch() const {
    return FType == varDispatch ? std::get<std::shared_ptr<IDispatch>>(FValue) : nullptr;
}

const Variant::ArrayData& Variant::Array() const {
    if (!IsArray())
        throw EVariantError(u"Variant is not an array");
    return *std::get<std::unique_ptr<ArrayData>>(FValue);
}

const std::vector<TVarArrayBound>& Variant::ArrayBounds() const {
    return Array().bounds;
}

// Indexes become a row-major offset. With bounds 1..3 and 0..4, indexes (2, 3) give 1 for the
// first dimension, then 1*5+3 = 8. The index count must equal the dimension count, and each index
// must lie within its bound.
size_t Variant::Offset(std::initializer_list<Integer> indexes) const {
    const ArrayData& data = Array();
    if (indexes.size() != data.bounds.size())
        throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
    size_t offset = 0;
    size_t dim = 0;
    for (Integer index : indexes) {
        const TVarArrayBound& bound = data.bounds[dim++];
        const Int64 relative = Int64(index) - bound.lowBound;
        if (relative < 0 || relative >= bound.elementCount)
            throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
        offset = offset * size_t(bound.elementCount) + size_t(relative);
    }
    return offset;
}

// On a sparse array, operator[] adds an Empty entry for a cell not held yet, so even a read
// through this overload makes the cell held. No bounds check is done; offsets come from Offset.
Variant& Variant::ElementAt(size_t offset) {
    ArrayData& data = *std::get<std::unique_ptr<ArrayData>>(FValue);
    return data.sparse ? data.kept[offset] : data.elements[offset];
}

// Const access never adds a cell: an unheld sparse cell reads as one shared Empty Variant.
const Variant& Variant::ElementAt(size_t offset) const {
    const ArrayData& data = *std::get<std::unique_ptr<ArrayData>>(FValue);
    if (!data.sparse)
        return data.elements[offset];
    static const Variant none;
    const auto kept = data.kept.find(offset);
    return kept != data.kept.end() ? kept->second : none;
}

// This overload is non-const, so on a sparse array it adds the cell it reaches.
Variant& Variant::Element(Integer i) {
    return ElementAt(Offset({i}));
}

Variant& Variant::Element(Integer i, Integer j) {
    return ElementAt(Offset({i, j}));
}

const Variant& Variant::Element(Integer i, Integer j) const {
    return ElementAt(Offset({i, j}));
}

// Any Variant without a dispatch object, including one whose pointer is null, raises Invalid
// variant operation.
Variant Variant::InvokeMember(const String& name, TDispatchKind kind, TDispatchArgs& args) const {
    const std::shared_ptr<IDispatch> object = Dispatch();
    if (!object)
        InvalidOperation();
    return object->Invoke(name, kind, args);
}

// Every argument is positional and none is named.
Variant Variant::Get(const String& name, std::vector<Variant> args) const {
    TDispatchArgs dispatchArgs{std::move(args), {}};
    return InvokeMember(name, TDispatchKind::PropertyGet, dispatchArgs);
}

void Variant::Put(const String& name, Variant value) const {
    Put(name, {}, std::move(value));
}

// The value goes last, after the indexes, in the same positional list.
void Variant::Put(const String& name, std::vector<Variant> indexes, Variant value) const {
    TDispatchArgs dispatchArgs{std::move(indexes), {}};
    dispatchArgs.positional.push_back(std::move(value));
    InvokeMember(name, TDispatchKind::PropertyPut, dispatchArgs);
}

Variant Variant::Call(const String& name, std::vector<Variant> args) const {
    return Call(name, std::move(args), {});
}

Variant Variant::Call(const String& name, std::vector<Variant> args, std::vector<TNamedArg> named) const {
    TDispatchArgs dispatchArgs{std::move(args), std::move(named)};
    return InvokeMember(name, TDispatchKind::Method, dispatchArgs);
}

TNamedArg NamedArg(const String& name, Variant value) {
    return TNamedArg{name, std::move(value)};
}

// Bounds are low/high pairs, one per dimension, counted in Int64 so that high - low + 1 cannot
// overflow. {1,3,0,4} gives 3*5 = 15 Empty elements; high = low - 1 gives an empty dimension, and
// a lower high throws. Only arrays of Variant are accepted.
Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType) {
    if (elementType != varVariant || bounds.size() == 0 || bounds.size() % 2 != 0)
        throw EVariantError(u"Invalid argument");
    auto data = std::make_unique<Variant::ArrayData>();
    size_t total = 1;
    for (auto it = bounds.begin(); it != bounds.end(); it += 2) {
        const Int64 count = Int64(it[1]) - Int64(it[0]) + 1;
        if (count < 0)
            throw EVariantError(u"Invalid argument");
        data->bounds.push_back({it[0], Integer(count)});
        total *= size_t(count);
    }
    data->elements.resize(total);
    Variant result;
    result.FType = varArray | varVariant;
    result.FValue = std::move(data);
    return result;
}

// The bounds rules are the same, but no element is allocated; cells appear in kept as they are
// reached, keyed by their row-major offset.
Variant VarArrayCreateSparse(std::initializer_list<Integer> bounds) {
    if (bounds.size() == 0 || bounds.size() % 2 != 0)
        throw EVariantError(u"Invalid argument");
    auto data = std::make_unique<Variant::ArrayData>();
    data->sparse = true;
    for (auto it = bounds.begin(); it != bounds.end(); it += 2) {
        const Int64 count = Int64(it[1]) - Int64(it[0]) + 1;
        if (count < 0)
            throw EVariantError(u"Invalid argument");
        data->bounds.push_back({it[0], Integer(count)});
    }
    Variant result;
    result.FType = varArray | varVariant;
    result.FValue = std::move(data);
    return result;
}

bool VarArrayIsSparse(const Variant& value) {
    return value.IsArray() && value.Array().sparse;
}

// Works only on two dimensions. A dense array visits every cell in row-major order, and a sparse
// one only its held cells, in kept's order. place maps an offset back: with width 5, offset 8
// gives row low+1 and column low+3.
void VarArrayForEachHeld(const Variant& array,
                         const std::function<void(Integer i, Integer j, const Variant& element)>& visit) {
    const Variant::ArrayData& data = array.Array();
    if (data.bounds.size() != 2)
        throw EVariantError(u"Invalid argument");
    const TVarArrayBound rows = data.bounds[0], cols = data.bounds[1];
    auto place = [&](size_t offset, const Variant& element) {
        const size_t width = size_t(cols.elementCount);
        visit(rows.lowBound + Integer(offset / width), cols.lowBound + Integer(offset % width), element);
    };
    if (data.sparse) {
        for (const auto& [offset, element] : data.kept)
            place(offset, element);
        return;
    }
    for (size_t offset = 0; offset < data.elements.size(); ++offset)
        place(offset, data.elements[offset]);
}

// Gives 0 for any non-array instead of throwing.
Integer VarArrayDimCount(const Variant& value) {
    return value.IsArray() ? Integer(value.ArrayBounds().size()) : 0;
}

namespace {
// dim counts from 1; a dim outside the array's dimensions throws a bad index error.
const TVarArrayBound& Bound(const Variant& value, Integer dim) {
    const std::vector<TVarArrayBound>& bounds = value.ArrayBounds();
    if (dim < 1 || dim > Integer(bounds.size()))
        throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
    return bounds[size_t(dim - 1)];
}
} // namespace

Integer VarArrayLowBound(const Variant& value, Integer dim) {
    return Bound(value, dim).lowBound;
}

// Computed as low + count - 1, so bounds 0..4 give 4 and an empty dimension reports one below its
// low bound.
Integer VarArrayHighBound(const Variant& value, Integer dim) {
    const TVarArrayBound& bound = Bound(value, dim);
    return bound.lowBound + bound.elementCount - 1;
}

TVarType VarType(const Variant& value) {
    return value.VarType();
}

bool VarIsEmpty(const Variant& value) {
    return value.IsEmpty();
}

bool VarIsNull(const Variant& value) {
    return value.IsNull();
}

bool VarIsArray(const Variant& value) {
    return value.IsArray();
}

// Empty and Null both give an empty string; Error, Dispatch and arrays fail as a cast to
// UnicodeString.
String VarToStr(const Variant& value) {
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return {};
    case varInteger:
    case varInt64:
        return IntToStr(value.AsInt64());
    case varDouble:
        return FloatToStr(value.AsDouble());
    case varCurrency:
        // Currency is shown as its scaled integer divided by 10000.
        return FloatToStr(double(value.CurrencyValue()) / 10000.0);
    case varDate: {
        // A time of day alone shows without the date of day 0, as the locale's time.
        const double date = value.AsDouble();
        // trunc is 0 for every value strictly between -1 and 1, so all of these except exactly 0
        // show as a time alone; 0 itself goes through DateTimeToStr.
        if (std::trunc(date) == 0 && date != 0)
            return TimeToStr(date);
        return DateTimeToStr(date);
    }
    case varBoolean:
        // The words are fixed English text, not taken from the locale.
        return value.AsBoolean() ? u"True" : u"False";
    case varUString:
        return value.AsStringRef();
    default:
        CastError(value.VarType(), varUString);
    }
}
