// TJPEGImage: JPEG files read and written by the JPEG codec.
#include "platform/framework/Jpeg.h"

#include <cstring>

#include "platform/codecs/Jpeg.h"
#include "platform/framework/GraphicsPrivate.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Streams.h"

// TJPEGImage keeps a decoded codecs::Image in FImage next to the JPEG bytes in FData that it was
// loaded from or last compressed to. Loading decodes a stream and keeps both, while saving writes
// FData and first compresses FImage with the quality, grayscale and progressive settings when
// FData is empty. Assigning from a bitmap replaces the pixels and clears FData, so the next save
// encodes the new pixels. Grayscale is applied when the image is shown or drawn (Shown), and
// FScale only shifts the reported Width and Height. ReadData and WriteData frame FData with an
// Integer size prefix.
DEFINE_CLASS(TJPEGImage)

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const {
    return !FImage || FImage->Empty();
}

Integer TJPEGImage::Width() const {
    // FScale is used as a right-shift count: with FScale 2 a 640-pixel-wide image reports 160.
    return FImage ? FImage->width >> FScale : 0;
}

Integer TJPEGImage::Height() const {
    return FImage ? FImage->height >> FScale : 0;
}

// The size cannot be changed: setting the current width is accepted silently, and any other value
// raises.
void TJPEGImage::SetWidth(Integer value) {
    if (value != Width())
        throw EInvalidGraphicOperation(Consts::SChangeJPGSize);
}

void TJPEGImage::SetHeight(Integer value) {
    if (value != Height())
        throw EInvalidGraphicOperation(Consts::SChangeJPGSize);
}

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange value) {
    // Clamps to 1..100, so 0 becomes 1 and 150 becomes 100; FData is not cleared, so bytes already
    // held are saved as they are.
    FQuality = value < 1 ? 1 : value > 100 ? 100 : value;
}

void TJPEGImage::SetGrayscale(bool value) {
    if (value != FGrayscale) {
        FGrayscale = value;
        Changed(this);
    }
}

void TJPEGImage::SetScale(TJPEGScale value) {
    if (value != FScale) {
        FScale = value;
        Changed(this);
    }
}

// Needs a non-null FImage, which callers ensure by testing Empty first; it works on a copy, so the
// stored pixels keep their colour.
codecs::Image TJPEGImage::Shown() const {
    codecs::Image image = *FImage;
    if (FGrayscale)
        for (std::uint32_t& p : image.pixels) {
            std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Luma weights in thousandths, with 500 added for rounding: pure red (255,0,0) gives
            // (76245 + 500) / 1000 = 76.
            std::uint32_t y = (r * 299 + g * 587 + b * 114 + 500) / 1000;
            p = 0xFF000000 | y << 16 | y << 8 | y;
        }
    image.hasAlpha = false;
    return image;
}

void TJPEGImage::Assign(TPersistent* source) {
    if (source == this)
        return;
    if (source == nullptr) {
        FImage.reset();
        FData.clear();
        Changed(this);
    } else if (auto* jpeg = dynamic_cast<TJPEGImage*>(source)) {
        FImage = jpeg->FImage ? std::make_unique<codecs::Image>(*jpeg->FImage) : nullptr;
        FData = jpeg->FData;
        FQuality = jpeg->FQuality;
        FGrayscale = jpeg->FGrayscale;
        FProgressive = jpeg->FProgressive;
        FPerformance = jpeg->FPerformance;
        FScale = jpeg->FScale;
        FPixelFormat = jpeg->FPixelFormat;
        Changed(this);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        auto image = std::make_unique<codecs::Image>(bitmap->ToImage());
        image->hasAlpha = false;
        image->palette.clear();
        image->bitsPerPixel = 24;
        for (std::uint32_t& p : image->pixels)
            p |= 0xFF000000;
        FImage = std::move(image);
        FData.clear();
        Changed(this);
    } else {
        TGraphic::Assign(source);
    }
}

void TJPEGImage::AssignTo(TPersistent* dest) {
    // An empty JPEG empties the bitmap; otherwise the bitmap gets the shown form, grayscale
    // included, as 24-bit pixels.
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        if (Empty()) {
            bitmap->Assign(nullptr);
            return;
        }
        codecs::Image image = Shown();
        image.palette.clear();
        image.bitsPerPixel = 24;
        bitmap->LoadFromImage(image);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TJPEGImage::LoadFromStream(TStream& stream) {
    graphics::Guarded<EJPEG>(Consts::sBadDimension, [&] {
        codecs::Bytes bytes = graphics::ReadRest(stream);
        // The rest of the stream is decoded, and FImage and FData are replaced only after a
        // successful decode; on failure the codec's error is raised as EJPEG.
        codecs::Result<codecs::Image> image = codecs::DecodeJpeg(bytes);
        if (!image)
            graphics::Raise<EJPEG>(image.Error());
        FImage = std::make_unique<codecs::Image>(std::move(image.Value()));
        FData = std::move(bytes);
    });
    Changed(this);
}

// An empty image compresses to nothing; on an encoder error EJPEG is raised and FData keeps its
// old bytes.
void TJPEGImage::Compress() {
    if (Empty())
        return;
    codecs::JpegWriteOptions options;
    options.quality = FQuality;
    options.grayscale = FGrayscale;
    options.progressive = FProgressive;
    codecs::Result<codecs::Bytes> bytes = codecs::EncodeJpeg(*FImage, options);
    if (!bytes)
        graphics::Raise<EJPEG>(bytes.Error());
    FData = std::move(bytes.Value());
}

void TJPEGImage::JPEGNeeded() {
    // Bytes from a load or an earlier Compress are reused, so a loaded file is saved byte for
    // byte.
    if (FData.empty())
        Compress();
}

void TJPEGImage::SaveToStream(TStream& stream) {
    JPEGNeeded();
    graphics::WriteAll(stream, FData);
}

void TJPEGImage::ReadData(TStream& stream) {
    Integer size = 0;
    stream.ReadBuffer(&size, sizeof size);
    // The prefix must fit the bytes left: with 100 bytes remaining, a size of 120 raises.
    if (size < 0 || size > stream.Size() - stream.Position())
        throw EJPEG(Consts::SJPEGError, {0});
    // A size of 0 is what WriteData writes for an empty image.
    if (size == 0) {
        Assign(nullptr);
        return;
    }
    // CopyFrom takes the whole source for a count of 0, hence the test above.
    TMemoryStream data;
    // The block goes into its own stream because LoadFromStream reads to the end of its stream;
    // this stops decoding at the block and leaves the outer stream just past it.
    data.CopyFrom(stream, size);
    data.SetPosition(0);
    LoadFromStream(data);
}

void TJPEGImage::WriteData(TStream& stream) {
    JPEGNeeded();
    Integer size = static_cast<Integer>(FData.size());
    // The layout that ReadData expects: the byte count as an Integer, then the bytes.
    stream.WriteBuffer(&size, sizeof size);
    graphics::WriteAll(stream, FData);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (!Empty())
        graphics::DrawImage(canvas->Handle(), rect, Shown());
}
