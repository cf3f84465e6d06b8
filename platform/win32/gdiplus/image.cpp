// GDI+ images and bitmaps: decoded from BMP, PNG, JPEG, GIF and icon files or streams, made from
// memory and GDI bitmaps, read and written pixel by pixel or locked, turned, scaled and saved.
#include <cmath>
#include <cstring>

#include "platform/backend/file.h"
#include "platform/codecs/Bmp.h"
#include "platform/codecs/Gif.h"
#include "platform/codecs/Ico.h"
#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/UString.h"
#include "platform/win32/gdiplus/gdiplus_private.h"

namespace gdiplus {

// Resolves a handle only to an image object. Handles of other kinds are not returned as images.
ImageObject* FindImage(const void* handle) {
    return Find<ImageObject>(handle);
}

// Every image is registered under the bitmap handle type, so an image handle can also be passed
// where a bitmap handle is expected.
GpImage* AddImage(std::unique_ptr<ImageObject> image) {
    return Add<GpBitmap>(std::move(image));
}

} // namespace gdiplus

using namespace gdiplus;

namespace {

// Flag bits reported by GdipGetImageFlags.
constexpr UINT ImageFlagsHasAlpha = 0x0002;
constexpr UINT ImageFlagsColorSpaceRGB = 0x0010;
constexpr UINT ImageFlagsHasRealPixelSize = 0x2000;

// Larger files than this are refused before reading: no picture the program shows comes close.
constexpr std::int64_t MaxFileBytes = std::int64_t{512} << 20;

// Takes over the decoder's pixel vector by moving it, and keeps only width and height beside it.
gp::Bitmap ToBitmap(codecs::Image&& image) {
    gp::Bitmap bitmap;
    bitmap.width = image.width;
    bitmap.height = image.height;
    bitmap.pixels = std::move(image.pixels);
    return bitmap;
}

// Maps a decoded bit depth to the format the image reports. Alpha always wins as 32bpp ARGB, and
// depths that match no case report 32bpp RGB.
PixelFormat FormatOfDepth(int bits, bool alpha) {
    if (alpha)
        return PixelFormat32bppARGB;
    switch (bits) {
    case 1:
        return PixelFormat1bppIndexed;
    // Two-bit pictures report the 4bpp indexed format.
    case 2:
    case 4:
        return PixelFormat4bppIndexed;
    case 8:
        return PixelFormat8bppIndexed;
    case 15:
        return PixelFormat16bppRGB555;
    case 16:
        return PixelFormat16bppRGB565;
    case 24:
        return PixelFormat24bppRGB;
    case 48:
        return PixelFormat48bppRGB;
    case 64:
        return PixelFormat64bppARGB;
    default:
        return PixelFormat32bppRGB;
    }
}

// Too large becomes OutOfMemory. Every other codec failure becomes UnknownImageFormat.
Status StatusOf(const codecs::CodecError& error) {
    return error.kind == codecs::CodecErrorKind::TooLarge ? OutOfMemory : UnknownImageFormat;
}

// Decodes a picture file into a new image object.
Status Decode(codecs::ByteSpan data, std::unique_ptr<ImageObject>& image) {
    // The object is moved into image only after every check has passed, so image is left untouched
    // on any failure.
    auto object = std::make_unique<ImageObject>();
    // The format is found from the bytes themselves, so a file's name or extension has no effect.
    switch (codecs::DetectImageFormat(data)) {
    case codecs::ImageFormat::Bmp: {
        auto result = codecs::DecodeBmp(data);
        if (!result)
            return StatusOf(result.Error());
        codecs::Image& img = result.Value();
        object->format = FormatOfDepth(img.bitsPerPixel, img.hasAlpha);
        object->rawFormat = ImageFormatBMP;
        object->bitmap = ToBitmap(std::move(img));
        break;
    }
    case codecs::ImageFormat::Png: {
        auto result = codecs::DecodePng(data);
        if (!result)
            return StatusOf(result.Error());
        codecs::Image& img = result.Value();
        object->format = FormatOfDepth(img.bitsPerPixel, img.hasAlpha);
        object->rawFormat = ImageFormatPNG;
        object->bitmap = ToBitmap(std::move(img));
        break;
    }
    case codecs::ImageFormat::Jpeg: {
        auto result = codecs::DecodeJpeg(data);
        if (!result)
            return StatusOf(result.Error());
        codecs::Image& img = result.Value();
        // An 8-bit JPEG reports 8bpp indexed and any other reports 24bpp RGB. Only the reported
        // format differs, since the pixels are ARGB words in both cases.
        object->format = img.bitsPerPixel == 8 ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
        object->rawFormat = ImageFormatJPEG;
        object->bitmap = ToBitmap(std::move(img));
        break;
    }
    case codecs::ImageFormat::Gif: {
        auto result = codecs::DecodeGif(data);
        if (!result)
            return StatusOf(result.Error());
        // The GIF frames are composed into full pictures, one per frame, before they are stored.
        auto frames = codecs::ComposeGifFrames(result.Value());
        if (!frames)
            return StatusOf(frames.Error());
        for (codecs::Image& frame : frames.Value())
            object->frames.push_back(ToBitmap(std::move(frame)));
        if (object->frames.empty())
            return UnknownImageFormat;
        // The first frame becomes the active bitmap.
        object->bitmap = object->frames.front();
        // A single-frame GIF keeps no frame list. A non-empty list therefore means two or more
        // frames, which the frame count and frame selection rely on.
        if (object->frames.size() == 1)
            object->frames.clear();
        // GIFs always report 8bpp indexed, so GdipGetImageGraphicsContext and GdipBitmapSetPixel
        // refuse them.
        object->format = PixelFormat8bppIndexed;
        object->rawFormat = ImageFormatGIF;
        break;
    }
    case codecs::ImageFormat::Ico:
    case codecs::ImageFormat::Cur: {
        auto result = codecs::DecodeIco(data);
        if (!result)
            return StatusOf(result.Error());
        if (result.Value().images.empty())
            return UnknownImageFormat;
        // The first picture of the file, as the file lists them.
        codecs::Image& img = result.Value().images.front().image;
        object->format = PixelFormat32bppARGB;
        object->rawFormat = ImageFormatIcon;
        object->bitmap = ToBitmap(std::move(img));
        break;
    }
    default:
        return UnknownImageFormat;
    }
    // A picture with zero or negative size is refused here, so every stored image has at least one
    // pixel.
    if (object->bitmap.width <= 0 || object->bitmap.height <= 0)
        return UnknownImageFormat;
    image = std::move(object);
    return Ok;
}

Status LoadFile(const WCHAR* fileName, GpImage** image) {
    GP_STARTED();
    if (!fileName || !image)
        return InvalidParameter;
    return Guard([&] {
        // The wide file name is turned into UTF-8 before the backend file calls use it.
        std::string path = StringToUtf8(StringView(fileName));
        backend::FileStamp stamp = backend::StatFile(path);
        if (!backend::FileExists(path))
            return FileNotFound;
        // The size from stat is checked before reading, so an oversized file is refused without
        // loading it into memory.
        if (stamp.size > MaxFileBytes)
            return OutOfMemory;
        std::string contents;
        int error = 0;
        // A read that fails after the existence check also reports FileNotFound.
        if (!backend::ReadWholeFile(path, contents, &error))
            return FileNotFound;
        std::unique_ptr<ImageObject> object;
        Status status =
            Decode(codecs::ByteSpan(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()),
                   object);
        if (status != Ok)
            return status;
        *image = AddImage(std::move(object));
        return Ok;
    });
}

Status LoadStream(IStream* stream, GpImage** image) {
    GP_STARTED();
    if (!stream || !image)
        return InvalidParameter;
    return Guard([&] {
        // The whole stream is the picture, wherever its position was left: callers commonly write the
        // bytes into a new stream and hand it over without rewinding.
        stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
        std::vector<std::uint8_t> bytes;
        // The stream is read in 64 KiB blocks. For example, a 100000-byte stream gives one full
        // block of 65536 and a short block of 34464, which ends the loop.
        std::uint8_t buffer[65536];
        for (;;) {
            ULONG read = 0;
            HRESULT hr = stream->Read(buffer, sizeof(buffer), &read);
            if (FAILED(hr))
                return Win32Error;
            // The limit is checked before the block is appended, so the byte vector never grows
            // past MaxFileBytes.
            if (static_cast<std::int64_t>(bytes.size()) + read > MaxFileBytes)
                return OutOfMemory;
            bytes.insert(bytes.end(), buffer, buffer + read);
            // A read shorter than the buffer is taken as the end of the stream, including a read
            // of zero bytes.
            if (read < sizeof(buffer))
                break;
        }
        std::unique_ptr<ImageObject> object;
        Status status = Decode(bytes, object);
        if (status != Ok)
            return status;
        *image = AddImage(std::move(object));
        return Ok;
    });
}

// Width × height computed in size_t, so large images don't overflow int.
size_t PixelCount(const gp::Bitmap& bitmap) {
    return static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height);
}

// Bytes per pixel of the formats pixels can be exchanged in.
int BytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat32bppRGB:
        return 4;
    case PixelFormat24bppRGB:
        return 3;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
        return 2;
    default:
        return 0;
    }
}

// Turns one stored pixel into straight ARGB. Bytes are little-endian in blue, green, red, alpha
// order. Formats without alpha come out opaque.
ARGB ReadPixel(const std::uint8_t* p, PixelFormat format) {
    switch (format) {
    case PixelFormat32bppARGB:
        return static_cast<ARGB>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<ARGB>(p[3]) << 24);
    case PixelFormat32bppPARGB: {
        // Premultiplied colour is divided by alpha with rounding. With a=128 and a channel of 64:
        // (64×255+64)/128 = 128.
        ARGB a = p[3];
        // Zero alpha carries no colour, so the result is transparent black.
        if (a == 0)
            return 0;
        // The min clamps channels larger than alpha, which a valid premultiplied pixel can't have,
        // to 255.
        auto un = [&](int v) {
            return static_cast<ARGB>(std::min<ARGB>(255, (static_cast<ARGB>(v) * 255 + a / 2) / a));
        };
        return (a << 24) | (un(p[2]) << 16) | (un(p[1]) << 8) | un(p[0]);
    }
    case PixelFormat32bppRGB:
    case PixelFormat24bppRGB:
        return 0xFF000000u | static_cast<ARGB>(p[0] | (p[1] << 8) | (p[2] << 16));
    case PixelFormat16bppRGB565: {
        unsigned v = p[0] | (p[1] << 8);
        // In 565, red and blue have five bits and green has six.
        ARGB r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // Each field is widened by repeating its top bits in the low bits, so full-scale fields
        // reach 255. For example, red 31 gives 248|7 = 255 and green 63 gives 252|3 = 255.
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
               ((b << 3) | (b >> 2));
    }
    // This branch takes 555 and 1555, the only two-byte formats BytesPerPixel allows besides 565.
    default: { // 555 and 1555
        unsigned v = p[0] | (p[1] << 8);
        ARGB r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // In 1555 the top bit is the alpha. A clear bit gives transparent and a set bit gives
        // opaque. A 555 pixel is always opaque.
        ARGB a = format == PixelFormat16bppARGB1555 && !(v & 0x8000) ? 0 : 0xFF;
        return (a << 24) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) |
               ((b << 3) | (b >> 2));
    }
    }
}

// Writes one straight ARGB colour in the given format with the same byte order that ReadPixel
// reads.
void WritePixel(std::uint8_t* p, PixelFormat format, ARGB c) {
    ARGB a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (format) {
    case PixelFormat32bppARGB:
    case PixelFormat32bppRGB:
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        // 32bpp RGB stores 0xFF in the fourth byte, whatever alpha the colour had.
        p[3] = static_cast<std::uint8_t>(format == PixelFormat32bppRGB ? 0xFF : a);
        break;
    case PixelFormat32bppPARGB:
        // Each channel is multiplied by alpha with rounding. With blue 255 and alpha 128:
        // (255×128+127)/255 = 128.
        p[0] = static_cast<std::uint8_t>((b * a + 127) / 255);
        p[1] = static_cast<std::uint8_t>((g * a + 127) / 255);
        p[2] = static_cast<std::uint8_t>((r * a + 127) / 255);
        p[3] = static_cast<std::uint8_t>(a);
        break;
    case PixelFormat24bppRGB:
        p[0] = static_cast<std::uint8_t>(b);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(r);
        break;
    case PixelFormat16bppRGB565: {
        // The low bits of each channel are dropped: red and blue keep five bits, green keeps six.
        unsigned v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    default: {
        // Both 555 and 1555 are written here, and the top bit is set when alpha is 128 or more.
        // ReadPixel ignores that bit for 555.
        unsigned v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | (a >= 128 ? 0x8000 : 0);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    }
}

// The formats pixels can be exchanged in, plus the 1, 4 and 8 bpp indexed formats. The indexed
// ones can be created empty but can't be filled from a buffer, because their byte size is 0.
bool ValidFormat(PixelFormat format) {
    return BytesPerPixel(format) > 0 || format == PixelFormat1bppIndexed ||
           format == PixelFormat4bppIndexed || format == PixelFormat8bppIndexed;
}

// Box filter. Every output pixel averages its own block of source pixels, channel by channel,
// alpha included.
gp::Bitmap Scaled(const gp::Bitmap& source, int width, int height) {
    gp::Bitmap result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Each output pixel averages the source pixels under it.
    for (int y = 0; y < height; ++y) {
        // Source rows y0 up to y1 belong to output row y. Scaling 4 rows to 2 gives rows 0–1 and
        // 2–3.
        auto y0 = static_cast<int>(std::int64_t{y} * source.height / height);
        // The max makes every block hold at least one source pixel when enlarging. Scaling 2 rows
        // to 4, output row 1 gets y0=0 and y1=max(1,1)=1, so it repeats source row 0.
        int y1 = std::max(y0 + 1, static_cast<int>(std::int64_t{y + 1} * source.height / height));
        for (int x = 0; x < width; ++x) {
            auto x0 = static_cast<int>(std::int64_t{x} * source.width / width);
            int x1 = std::max(x0 + 1, static_cast<int>(std::int64_t{x + 1} * source.width / width));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            int n = 0;
            // The bounds on sy and sx keep the loop inside the source, and n counts only the
            // pixels actually summed.
            for (int sy = y0; sy < y1 && sy < source.height; ++sy)
                for (int sx = x0; sx < x1 && sx < source.width; ++sx, ++n) {
                    ARGB c = source.pixels[static_cast<size_t>(sy) * source.width + sx];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (c >> (8 * k)) & 0xFF;
                }
            // The four byte lanes are averaged on their own, so no channel carries into the next.
            // If no pixel was summed, the guard leaves the pixel 0.
            ARGB c = 0;
            for (int k = 0; k < 4; ++k)
                c |= static_cast<ARGB>(n ? sum[k] / n : 0) << (8 * k);
            result.pixels[static_cast<size_t>(y) * width + x] = c;
        }
    }
    return result;
}

// Pixels are copied for the encoder. Images without an alpha format are forced opaque in the copy,
// so stray alpha bits don't reach the saved file.
codecs::Image ToCodecImage(const ImageObject& image) {
    codecs::Image result;
    result.width = image.bitmap.width;
    result.height = image.bitmap.height;
    result.pixels = image.bitmap.pixels;
    result.hasAlpha = (image.format & PixelFormatAlpha) != 0;
    if (!result.hasAlpha)
        for (std::uint32_t& p : result.pixels)
            p |= 0xFF000000u;
    return result;
}

Status Encode(const ImageObject& image, const CLSID* encoder, const EncoderParameters* params,
              codecs::Bytes& bytes) {
    // A missing encoder is InvalidParameter. An encoder that matches none of the four known ones
    // is UnknownImageFormat.
    if (!encoder)
        return InvalidParameter;
    codecs::Image picture = ToCodecImage(image);
    // Starts as an error result and is overwritten by whichever encoder branch runs.
    codecs::Result<codecs::Bytes> result =
        codecs::CodecError{codecs::CodecErrorKind::InvalidArgument, String()};
    if (*encoder == EncoderClsidBMP) {
        result = codecs::EncodeBmp(picture);
    } else if (*encoder == EncoderClsidPNG) {
        result = codecs::EncodePng(picture);
    } else if (*encoder == EncoderClsidJPEG) {
        codecs::JpegWriteOptions options;
        // Only the quality parameter is read. Its first value is read as a ULONG and clamped to
        // 1–100, so 0 becomes 1 and 250 becomes 100. Other parameters are skipped.
        if (params)
            for (UINT i = 0; i < params->Count; ++i)
                if (params->Parameter[i].Guid == EncoderQuality && params->Parameter[i].NumberOfValues >= 1 &&
                    params->Parameter[i].Value)
                    options.quality = std::clamp<int>(
                        static_cast<int>(*static_cast<const ULONG*>(params->Parameter[i].Value)), 1, 100);
        result = codecs::EncodeJpeg(picture, options);
    } else if (*encoder == EncoderClsidGIF) {
        // GIF saving writes the active bitmap as a single frame. Other frames of an animated image
        // are not written.
        std::vector<codecs::GifWriteFrame> frames(1);
        frames[0].image = std::move(picture);
        result = codecs::EncodeGif(frames);
    } else {
        return UnknownImageFormat;
    }
    // Too large becomes OutOfMemory. Any other encoder failure becomes Win32Error.
    if (!result)
        return result.Error().kind == codecs::CodecErrorKind::TooLarge ? OutOfMemory : Win32Error;
    bytes = std::move(result.Value());
    return Ok;
}

// Declares name as the image behind handle and returns InvalidParameter from the calling function
// when the handle resolves to no image.
#define GP_IMAGE(name, handle)                                                                               \
    GP_STARTED();                                                                                            \
    ImageObject* name = FindImage(handle);                                                                   \
    if (!name)                                                                                               \
        return InvalidParameter;

} // namespace

Status GdipLoadImageFromFile(const WCHAR* fileName, GpImage** image) {
    return LoadFile(fileName, image);
}

// The colour-managed variant loads exactly like GdipLoadImageFromFile.
Status GdipLoadImageFromFileICM(const WCHAR* fileName, GpImage** image) {
    return LoadFile(fileName, image);
}

Status GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    return LoadStream(stream, image);
}

Status GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
    return LoadStream(stream, image);
}

Status GdipCreateBitmapFromFile(const WCHAR* fileName, GpBitmap** bitmap) {
    return LoadFile(fileName, reinterpret_cast<GpImage**>(bitmap));
}

Status GdipCreateBitmapFromFileICM(const WCHAR* fileName, GpBitmap** bitmap) {
    return LoadFile(fileName, reinterpret_cast<GpImage**>(bitmap));
}

Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    return LoadStream(stream, reinterpret_cast<GpImage**>(bitmap));
}

Status GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
    return LoadStream(stream, reinterpret_cast<GpImage**>(bitmap));
}

// Builds an image of the given size and format. When scan0 is given, its rows are read through
// ReadPixel. Without it, the pixels start at their fill value.
Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap** bitmap) {
    GP_STARTED();
    // A zero stride is refused only when a buffer is passed, because without scan0 the stride is
    // never read.
    if (!bitmap || width <= 0 || height <= 0 || !ValidFormat(format) || (scan0 && stride == 0))
        return InvalidParameter;
    // The pixel count is checked in 64 bits against the codec limit before any allocation.
    if (static_cast<std::int64_t>(width) * height > codecs::MaxImagePixels)
        return OutOfMemory;
    int bytes = BytesPerPixel(format);
    // The stride's magnitude must cover one row. Indexed formats can't read a buffer at all. For
    // example, width 10 at 24bpp needs |stride| ≥ 30. A negative stride walks rows upward from
    // scan0.
    if (scan0 && (bytes == 0 ||
                  std::abs(static_cast<std::int64_t>(stride)) < static_cast<std::int64_t>(width) * bytes))
        return InvalidParameter;
    return Guard([&] {
        auto object = std::make_unique<ImageObject>();
        object->format = format;
        object->rawFormat = ImageFormatMemoryBMP;
        object->bitmap.width = width;
        object->bitmap.height = height;
        // New pixels are transparent black, or opaque black in formats without alpha.
        object->bitmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                                     (format & PixelFormatAlpha) ? 0u : 0xFF000000u);
        if (scan0)
            for (INT y = 0; y < height; ++y) {
                // Row y begins at scan0 + y × stride, so a negative stride reads a bottom-up
                // buffer.
                const std::uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * stride;
                for (INT x = 0; x < width; ++x)
                    object->bitmap.pixels[static_cast<size_t>(y) * width + x] =
                        ReadPixel(row + x * bytes, format);
            }
        *bitmap = static_cast<GpBitmap*>(AddImage(std::move(object)));
        return Ok;
    });
}

// The palette argument takes no part. The bitmap's pixels are read through GetDIBits as 32-bit
// top-down rows.
Status GdipCreateBitmapFromHBITMAP(HBITMAP hbitmap, HPALETTE palette, GpBitmap** bitmap) {
    GP_STARTED();
    BITMAP info{};
    // GetObjectW returning 0 means the handle is not a bitmap it can describe, and such a handle
    // is refused before anything is allocated.
    if (!bitmap || !hbitmap || GetObjectW(hbitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return InvalidParameter;
    return Guard([&] {
        auto object = std::make_unique<ImageObject>();
        object->format = PixelFormat32bppRGB;
        object->rawFormat = ImageFormatMemoryBMP;
        object->bitmap.width = info.bmWidth;
        object->bitmap.height = info.bmHeight;
        object->bitmap.pixels.resize(PixelCount(object->bitmap));
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = info.bmWidth;
        // A negative height asks for top-down rows, so row 0 of the vector is the top of the
        // bitmap.
        header.bmiHeader.biHeight = -info.bmHeight;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        // A screen-compatible memory DC is made only for this one GetDIBits call and freed at
        // once.
        HDC dc = CreateCompatibleDC(nullptr);
        int lines = GetDIBits(dc, hbitmap, 0, static_cast<UINT>(info.bmHeight), object->bitmap.pixels.data(),
                              &header, DIB_RGB_COLORS);
        DeleteDC(dc);
        if (lines == 0)
            return Win32Error;
        // GDI leaves alpha bytes undefined, so every pixel is made opaque, which matches the 32bpp
        // RGB format the image reports.
        for (std::uint32_t& p : object->bitmap.pixels)
            p |= 0xFF000000u;
        *bitmap = static_cast<GpBitmap*>(AddImage(std::move(object)));
        return Ok;
    });
}

// The target is checked only for being a graphics. The new bitmap is independent of it: width ×
// height, 32bpp PARGB, starting transparent.
Status GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap) {
    GP_OBJECT(GraphicsObject, g, target);
    return GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
}

Status GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbitmap, ARGB background) {
    GP_IMAGE(img, bitmap);
    if (!hbitmap)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = img->bitmap.width;
    header.bmiHeader.biHeight = -img->bitmap.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP result = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!result || !bits)
        return OutOfMemory;
    auto out = static_cast<std::uint32_t*>(bits);
    // Each pixel composed over the background; what stays transparent keeps premultiplied colour.
    ARGB ba = background >> 24;
    // For a fully opaque pixel the result is the pixel itself. For a transparent pixel over opaque
    // white (0xFFFFFFFF), alpha is 0 + 255×255/255 = 255 and each channel is (0 +
    // 255×255×255/255)/255 = 255, which is white.
    for (size_t i = 0; i < img->bitmap.pixels.size(); ++i) {
        ARGB c = img->bitmap.pixels[i], a = c >> 24;
        // The output alpha is the pixel's alpha plus the background's share of what is left.
        ARGB alpha = a + ba * (255 - a) / 255;
        // Each channel is the source weighted by its alpha plus the background weighted by its
        // share, divided by 255. This gives colour premultiplied by the output alpha.
        auto channel = [&](int shift) {
            ARGB s = (c >> shift) & 0xFF, d = (background >> shift) & 0xFF;
            return ((s * a + d * ba * (255 - a) / 255) / 255) << shift;
        };
        out[i] = (alpha << 24) | channel(16) | channel(8) | channel(0);
    }
    *hbitmap = result;
    return Ok;
}

// The new object is copy-constructed from the whole image, frames and settings included.
Status GdipCloneImage(GpImage* image, GpImage** clone) {
    GP_IMAGE(img, image);
    if (!clone)
        return InvalidParameter;
    return Guard([&] {
        auto copy = std::make_unique<ImageObject>(*img);
        // A clone of a locked image starts unlocked and without the lock buffer, so the original's
        // lock doesn't carry over.
        copy->locked = false;
        copy->lockBuffer.clear();
        *clone = AddImage(std::move(copy));
        return Ok;
    });
}

Status GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* source,
                            GpBitmap** clone) {
    GP_IMAGE(img, source);
    // The bounds are summed in 64 bits, so x + width can't overflow int and slip past the check.
    if (!clone || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        std::int64_t{x} + width > img->bitmap.width || std::int64_t{y} + height > img->bitmap.height)
        return InvalidParameter;
    return Guard([&] {
        auto copy = std::make_unique<ImageObject>();
        // The format is only recorded, and pixels are copied as they are. DontCare keeps the
        // source's format.
        copy->format = format == PixelFormatDontCare ? img->format : format;
        copy->rawFormat = img->rawFormat;
        copy->bitmap.width = width;
        copy->bitmap.height = height;
        copy->bitmap.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        // One row of the area at a time, from row y + row and column x of the source.
        for (INT row = 0; row < height; ++row)
            std::copy_n(img->bitmap.pixels.begin() +
                            static_cast<std::ptrdiff_t>(y + row) * img->bitmap.width + x,
                        width, copy->bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
        *clone = static_cast<GpBitmap*>(AddImage(std::move(copy)));
        return Ok;
    });
}

// The image is removed from the table whatever its lock state.
Status GdipDisposeImage(GpImage* image) {
    GP_IMAGE(img, image);
    RemoveEntry(image);
    return Ok;
}

Status GdipGetImageWidth(GpImage* image, UINT* width) {
    GP_IMAGE(img, image);
    if (!width)
        return InvalidParameter;
    *width = static_cast<UINT>(img->bitmap.width);
    return Ok;
}

Status GdipGetImageHeight(GpImage* image, UINT* height) {
    GP_IMAGE(img, image);
    if (!height)
        return InvalidParameter;
    *height = static_cast<UINT>(img->bitmap.height);
    return Ok;
}

Status GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
    GP_IMAGE(img, image);
    if (!width || !height)
        return InvalidParameter;
    *width = static_cast<REAL>(img->bitmap.width);
    *height = static_cast<REAL>(img->bitmap.height);
    return Ok;
}

Status GdipGetImageType(GpImage* image, ImageType* type) {
    GP_IMAGE(img, image);
    if (!type)
        return InvalidParameter;
    *type = ImageTypeBitmap;
    return Ok;
}

Status GdipGetImageRawFormat(GpImage* image, GUID* format) {
    GP_IMAGE(img, image);
    if (!format)
        return InvalidParameter;
    *format = img->rawFormat;
    return Ok;
}

Status GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    GP_IMAGE(img, image);
    if (!format)
        return InvalidParameter;
    *format = img->format;
    return Ok;
}

Status GdipGetImageFlags(GpImage* image, UINT* flags) {
    GP_IMAGE(img, image);
    if (!flags)
        return InvalidParameter;
    *flags = ImageFlagsHasRealPixelSize | ImageFlagsColorSpaceRGB;
    // The alpha flag follows the reported format, not the pixel values.
    if (img->format & PixelFormatAlpha)
        *flags |= ImageFlagsHasAlpha;
    return Ok;
}

// The stored horizontal resolution is returned as it is.
Status GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    GP_IMAGE(img, image);
    if (!resolution)
        return InvalidParameter;
    *resolution = img->dpiX;
    return Ok;
}

Status GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    GP_IMAGE(img, image);
    if (!resolution)
        return InvalidParameter;
    *resolution = img->dpiY;
    return Ok;
}

// Turns the active bitmap and every frame the same way, so selecting another frame afterwards
// keeps the turn.
Status GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
    GP_IMAGE(img, image);
    // Eight types, from no turn through 270° with horizontal flip.
    if (type < RotateNoneFlipNone || type > Rotate270FlipX)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    return Guard([&] {
        auto turn = [&](gp::Bitmap& b) {
            // The low two bits give the number of clockwise quarter turns.
            int quarter = type & 3;
            // The FlipX types come after the four plain turns, so this test catches all four
            // flipped variants.
            bool flipX = type >= RotateNoneFlipX;
            int w = b.width, h = b.height;
            // Odd turns swap width and height.
            int nw = quarter % 2 ? h : w, nh = quarter % 2 ? w : h;
            std::vector<std::uint32_t> out(b.pixels.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int tx = x, ty = y;
                    // With w=3 and h=2, one turn sends pixel (0,0) to (1,0), the top-right of the
                    // 2-wide result.
                    switch (quarter) { // clockwise turns
                    case 1:
                        tx = h - 1 - y;
                        ty = x;
                        break;
                    case 2:
                        tx = w - 1 - x;
                        ty = h - 1 - y;
                        break;
                    case 3:
                        tx = y;
                        ty = w - 1 - x;
                        break;
                    default:
                        break;
                    }
                    // The flip is applied after the turn and mirrors across the new width.
                    if (flipX)
                        tx = nw - 1 - tx;
                    out[static_cast<size_t>(ty) * nw + tx] = b.pixels[static_cast<size_t>(y) * w + x];
                }
            b.width = nw;
            b.height = nh;
            b.pixels = std::move(out);
        };
        turn(img->bitmap);
        for (gp::Bitmap& frame : img->frames)
            turn(frame);
        return Ok;
    });
}

Status GdipGetImageThumbnail(GpImage* image, UINT width, UINT height, GpImage** thumbnail,
                             GetThumbnailImageAbort callback, void* callbackData) {
    GP_IMAGE(img, image);
    if (!thumbnail || width > 65535 || height > 65535)
        return InvalidParameter;
    // Both sizes zero means the default of 120×120. Only one of them zero is refused.
    if (width == 0 && height == 0)
        width = height = 120;
    if (width == 0 || height == 0)
        return InvalidParameter;
    if (std::int64_t{width} * height > codecs::MaxImagePixels)
        return OutOfMemory;
    // The abort callback is asked once, before any work. Once scaling starts it can't stop it.
    if (callback && callback(callbackData))
        return Aborted;
    return Guard([&] {
        auto object = std::make_unique<ImageObject>();
        object->format = PixelFormat32bppPARGB;
        object->rawFormat = ImageFormatMemoryBMP;
        // The thumbnail has exactly the requested size, with no aspect fitting, and its pixels are
        // box-averaged from the active bitmap.
        object->bitmap = Scaled(img->bitmap, static_cast<int>(width), static_cast<int>(height));
        *thumbnail = AddImage(std::move(object));
        return Ok;
    });
}

Status GdipImageGetFrameCount(GpImage* image, const GUID* dimension, UINT* count) {
    GP_IMAGE(img, image);
    if (!dimension || !count)
        return InvalidParameter;
    // Only the time and page dimensions are recognised. Pages always count 1, and time counts the
    // frames of an animated image.
    bool time = *dimension == FrameDimensionTime;
    if (!time && !(*dimension == FrameDimensionPage))
        return InvalidParameter;
    *count = time && !img->frames.empty() ? static_cast<UINT>(img->frames.size()) : 1;
    return Ok;
}

Status GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, UINT index) {
    GP_IMAGE(img, image);
    if (!dimension)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    // An image without frames counts as one frame, so index 0 succeeds and changes nothing.
    UINT count = img->frames.empty() ? 1 : static_cast<UINT>(img->frames.size());
    if (index >= count)
        return InvalidParameter;
    // Selection copies the frame over the active bitmap and records its index.
    if (!img->frames.empty()) {
        img->bitmap = img->frames[index];
        img->activeFrame = index;
    }
    return Ok;
}

Status GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                           const EncoderParameters* params) {
    GP_IMAGE(img, image);
    if (!fileName)
        return InvalidParameter;
    return Guard([&] {
        codecs::Bytes bytes;
        Status status = Encode(*img, encoder, params, bytes);
        if (status != Ok)
            return status;
        int error = 0;
        // The file is written through the backend's atomic write, given the encoded bytes as a
        // string. A failed write is Win32Error.
        if (!backend::WriteFileAtomically(StringToUtf8(StringView(fileName)),
                                          std::string(bytes.begin(), bytes.end()), &error))
            return Win32Error;
        return Ok;
    });
}

Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                             const EncoderParameters* params) {
    GP_IMAGE(img, image);
    if (!stream)
        return InvalidParameter;
    return Guard([&] {
        codecs::Bytes bytes;
        Status status = Encode(*img, encoder, params, bytes);
        if (status != Ok)
            return status;
        ULONG written = 0;
        // The bytes go out in a single Write. A failure or a short write counts as Win32Error.
        if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
            written != bytes.size())
            return Win32Error;
        return Ok;
    });
}

// The handle is checked first, so an unknown image still gets InvalidParameter rather than
// NotImplemented.
Status GdipSaveAdd(GpImage* image, const EncoderParameters* params) {
    GP_IMAGE(img, image);
    return NotImplemented;
}

Status GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters* params) {
    GP_IMAGE(img, image);
    if (!FindImage(newImage))
        return InvalidParameter;
    return NotImplemented;
}

// Returns the stored straight ARGB word of the active bitmap, refused while the bits are locked.
Status GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
    GP_IMAGE(img, bitmap);
    if (!color || x < 0 || y < 0 || x >= img->bitmap.width || y >= img->bitmap.height)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    *color = img->bitmap.pixels[static_cast<size_t>(y) * img->bitmap.width + x];
    return Ok;
}

// Indexed images are refused. Images without alpha store the colour forced opaque.
Status GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
    GP_IMAGE(img, bitmap);
    if (x < 0 || y < 0 || x >= img->bitmap.width || y >= img->bitmap.height ||
        (img->format & PixelFormatIndexed))
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    if (!(img->format & PixelFormatAlpha))
        color |= 0xFF000000u;
    img->bitmap.pixels[static_cast<size_t>(y) * img->bitmap.width + x] = color;
    return Ok;
}

Status GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                          BitmapData* data) {
    GP_IMAGE(img, bitmap);
    // The exchange format must have a byte size, so indexed formats can't be locked. At least one
    // of read and write must be asked for.
    if (!data || !(flags & (ImageLockModeRead | ImageLockModeWrite)) || BytesPerPixel(format) == 0)
        return InvalidParameter;
    // No rectangle means the whole bitmap.
    GpRect r = rect ? *rect : GpRect{0, 0, img->bitmap.width, img->bitmap.height};
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 ||
        std::int64_t{r.X} + r.Width > img->bitmap.width || std::int64_t{r.Y} + r.Height > img->bitmap.height)
        return InvalidParameter;
    if (img->locked)
        return ObjectBusy;
    int bytes = BytesPerPixel(format);
    bool user = (flags & ImageLockModeUserInputBuf) != 0;
    // A caller buffer must exist and have a row stride of at least Width × bytes per pixel in
    // magnitude.
    if (user && (!data->Scan0 || std::abs(static_cast<std::int64_t>(data->Stride)) <
                                     static_cast<std::int64_t>(r.Width) * bytes))
        return InvalidParameter;
    return Guard([&] {
        // The internal buffer's stride is rounded up to a multiple of 4. For example, 5 pixels at
        // 24bpp is 15 bytes, rounded up to 16.
        INT stride = user ? data->Stride : ((r.Width * bytes + 3) & ~3);
        std::uint8_t* scan0 = nullptr;
        if (user) {
            scan0 = static_cast<std::uint8_t*>(data->Scan0);
        } else {
            // The internal buffer starts zeroed, so a write-only lock hands out zeros, not pixels.
            img->lockBuffer.assign(static_cast<size_t>(stride) * static_cast<size_t>(r.Height), 0);
            scan0 = img->lockBuffer.data();
        }
        // Only read locks fill the buffer from the bitmap, converting each pixel into the
        // requested format.
        if (flags & ImageLockModeRead)
            for (INT y = 0; y < r.Height; ++y) {
                std::uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * stride;
                for (INT x = 0; x < r.Width; ++x)
                    WritePixel(
                        row + x * bytes, format,
                        img->bitmap.pixels[static_cast<size_t>(r.Y + y) * img->bitmap.width + r.X + x]);
            }
        // The rectangle, flags and format are kept for GdipBitmapUnlockBits. The lock flag blocks
        // drawing, pixel access and a second lock until then.
        img->locked = true;
        img->lockRect = r;
        img->lockFlags = flags;
        img->lockFormat = format;
        data->Width = static_cast<UINT>(r.Width);
        data->Height = static_cast<UINT>(r.Height);
        data->Stride = stride;
        data->PixelFormat = format;
        data->Scan0 = scan0;
        data->Reserved = 0;
        return Ok;
    });
}

Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
    GP_IMAGE(img, bitmap);
    if (!data)
        return InvalidParameter;
    // Unlocking an image that isn't locked is WrongState, and nothing is written.
    if (!img->locked)
        return WrongState;
    // Only write locks copy back. The rows are read through the caller's data->Scan0 and
    // data->Stride, not through values saved at lock time.
    if ((img->lockFlags & ImageLockModeWrite) && data->Scan0) {
        const GpRect& r = img->lockRect;
        int bytes = BytesPerPixel(img->lockFormat);
        auto scan0 = static_cast<const std::uint8_t*>(data->Scan0);
        // Images without an alpha format get every written pixel forced opaque.
        bool opaque = !(img->format & PixelFormatAlpha);
        for (INT y = 0; y < r.Height; ++y) {
            const std::uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * data->Stride;
            for (INT x = 0; x < r.Width; ++x) {
                ARGB c = ReadPixel(row + x * bytes, img->lockFormat);
                img->bitmap.pixels[static_cast<size_t>(r.Y + y) * img->bitmap.width + r.X + x] =
                    opaque ? c | 0xFF000000u : c;
            }
        }
    }
    img->locked = false;
    img->lockBuffer.clear();
    // The buffer's memory is released, not just emptied.
    img->lockBuffer.shrink_to_fit();
    return Ok;
}
