// Reading GIF files: the block structure, the LZW decoder, and composing frames for display.
#include "platform/codecs/Gif.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codecs/Bytes.h"
#include "platform/rtl/Consts.h"

namespace codecs {

namespace {

using detail::ByteReader;
using detail::Fail;

// Size of the LZW string table: codes of at most 12 bits run from 0 to 4095, and the prefix,
// suffix and first-pixel tables below are indexed by code.
constexpr int MaxCodes = 4096;
// An LZW code of 12 bits stands for at most 4096 pixels, so a frame cannot hold more than 4096
// pixels per byte of its data; a frame that claims more is cut short and refused before it is
// allocated.
constexpr std::uint64_t MaxPixelsPerByte = 4096;
// All frames' indices together; beyond this an animation is refused.
constexpr std::int64_t MaxTotalFramePixels = 4 * MaxImagePixels;

// Takes all entries * 3 bytes (red, green, blue per entry) in one bounded call, so a table cut
// short throws Truncated before any entry is built. Callers pass 2 << (flags & 7), so 2 to 256
// entries; flags 0x87 gives 256 entries and 768 bytes.
std::vector<std::uint32_t> ReadPalette(ByteReader& reader, std::size_t entries) {
    ByteSpan table = reader.Take(entries * 3);
    std::vector<std::uint32_t> palette(entries);
    for (std::size_t i = 0; i < entries; ++i)
        palette[i] = detail::Argb(0xFF, table[3 * i], table[3 * i + 1], table[3 * i + 2]);
    return palette;
}

// Data sub-blocks: a length byte, that many bytes, ... up to a zero length.
void SkipSubBlocks(ByteReader& reader) {
    while (std::uint8_t length = reader.U8())
        reader.Skip(length);
}

// Joins the payloads of all sub-blocks into one buffer, since LZW codes run across block
// boundaries.
std::vector<std::uint8_t> ReadSubBlocks(ByteReader& reader) {
    std::vector<std::uint8_t> data;
    while (std::uint8_t length = reader.U8()) {
        ByteSpan part = reader.Take(length);
        data.insert(data.end(), part.begin(), part.end());
    }
    return data;
}

// Fills out (sized to the frame) from the LZW stream; codes after the frame is full are ignored,
// as is a missing end code.
void DecodeLzw(ByteSpan data, int minCodeSize, std::vector<std::uint8_t>& out) {
    // With minCodeSize 8, clear is 256, end is 257, the first free table entry is 258 and codes
    // start 9 bits wide.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, MaxCodes> prefix{};
    std::array<std::uint8_t, MaxCodes> suffix{};
    std::array<std::uint8_t, MaxCodes> first{}; // first pixel of each code's string
    // One more slot than table entries: a chain of up to 4095 entries plus the extra first pixel
    // of a code not yet in the table.
    std::array<std::uint8_t, MaxCodes + 1> stack{};
    for (int i = 0; i < clear; ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }

    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    std::size_t pos = 0;
    std::size_t written = 0;
    // Decoding stops as soon as the frame is full, so surplus data and a missing end code are
    // never looked at.
    while (written < out.size()) {
        // Bits are packed least significant first; the buffer never holds more than codeSize - 1 +
        // 8 bits (19 at most), which fits in 32.
        while (bitCount < codeSize && pos < data.size()) {
            bitBuffer |= static_cast<std::uint32_t>(data[pos++]) << bitCount;
            bitCount += 8;
        }
        // The data ran out in the middle of a code before the frame was full.
        if (bitCount < codeSize)
            Fail(CodecErrorKind::Truncated, Consts::sOutOfData);
        const int code = static_cast<int>(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;

        // A clear code restarts the table and code width; the code after it has no previous string
        // to extend.
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        // The first code after a start or a clear must be a literal pixel, because there is no
        // previous string to build an entry from.
        if (previous < 0) {
            if (code >= clear)
                Fail(CodecErrorKind::Corrupt, Consts::sInvalidData);
            out[written++] = static_cast<std::uint8_t>(code);
            previous = code;
            continue;
        }

        // The string of the code, last pixel first; a code not yet in the table (it can only be
        // the next one) is the previous string followed by its own first pixel.
        std::size_t depth = 0;
        int walk = code;
        if (code >= next) {
            // Only the very next code may be unknown; once the table is full (next is 4096) no
            // code can be new, so any such code is corrupt.
            if (code > next || next >= MaxCodes)
                Fail(CodecErrorKind::Corrupt, Consts::sInvalidData);
            stack[depth++] = first[static_cast<std::size_t>(previous)];
            walk = previous;
        }
        // Follows prefixes back to a literal, pushing each suffix so the string comes out reversed
        // and is popped in order.
        while (walk >= clear) {
            stack[depth++] = suffix[static_cast<std::size_t>(walk)];
            walk = prefix[static_cast<std::size_t>(walk)];
        }
        stack[depth++] = static_cast<std::uint8_t>(walk);
        const std::uint8_t head = static_cast<std::uint8_t>(walk);
        // A string that overruns the frame is cut off at the frame's end.
        while (depth > 0 && written < out.size())
            out[written++] = stack[--depth];

        // The new entry is the previous string plus the first pixel of the current one; when the
        // table is full no entries are added until the next clear.
        if (next < MaxCodes) {
            prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
            suffix[static_cast<std::size_t>(next)] = head;
            first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(previous)];
            ++next;
            // The width grows when the next free code no longer fits: with minCodeSize 2, codes
            // start at 3 bits and next at 6, and when next reaches 8 the width becomes 4.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    // An end code arrived before every pixel of the frame was written.
    if (written < out.size())
        Fail(CodecErrorKind::Truncated, Consts::sOutOfData);
}

// Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
std::vector<std::uint8_t> Deinterlace(const std::vector<std::uint8_t>& rows, int width, int height) {
    // The source row counter runs on across all four passes, so each output row is written exactly
    // once; with height 10 the passes fill rows 0,8 then 4 then 2,6 then 1,3,5,7,9.
    std::vector<std::uint8_t> out(rows.size());
    static constexpr int Start[4] = {0, 4, 2, 1};
    static constexpr int Step[4] = {8, 8, 4, 2};
    int source = 0;
    for (int pass = 0; pass < 4; ++pass)
        for (int y = Start[pass]; y < height; y += Step[pass], ++source)
            std::memcpy(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                        rows.data() + static_cast<std::size_t>(source) * static_cast<std::size_t>(width),
                        static_cast<std::size_t>(width));
    return out;
}

// What a graphic control block says about the frame that follows it.
struct FrameControl {
    int delay = 0;
    GifDisposal disposal = GifDisposal::Unspecified;
    // -1 when the block has no transparency flag; a frame without a control block keeps these
    // defaults.
    int transparentIndex = -1;
    bool waitsForInput = false;
};

void ReadExtension(ByteReader& reader, GifFile& file, FrameControl& control) {
    const std::uint8_t label = reader.U8();
    // Graphic control block: a packed byte (disposal in bits 2 to 4, user-input flag in bit 1,
    // transparency flag in bit 0), a little-endian delay and the transparent index.
    if (label == 0xF9) {
        std::uint8_t length = reader.U8();
        ByteSpan block = reader.Take(length);
        if (length >= 4) {
            const int disposal = (block[0] >> 2) & 7;
            // Values 4 to 7 are not defined; viewers leave such frames in place.
            control.disposal = disposal <= 3 ? static_cast<GifDisposal>(disposal) : GifDisposal::None;
            control.waitsForInput = (block[0] & 2) != 0;
            control.delay = block[1] | (block[2] << 8);
            control.transparentIndex = (block[0] & 1) ? block[3] : -1;
        }
        // The first length byte already consumed one sub-block; the rest are skipped up to the
        // terminator, unless that length was itself the terminator.
        if (length > 0)
            SkipSubBlocks(reader);
        return;
    }
    if (label == 0xFF) {
        std::uint8_t length = reader.U8();
        // A zero first length is the terminator itself, so the extension has no data to read.
        if (length == 0)
            return;
        ByteSpan id = reader.Take(length);
        const bool looping = length == 11 && (std::memcmp(id.data(), "NETSCAPE2.0", 11) == 0 ||
                                              std::memcmp(id.data(), "ANIMEXTS1.0", 11) == 0);
        // The looping sub-block starts with id 1 followed by a 16-bit count; when several appear,
        // the last one wins.
        while (std::uint8_t size = reader.U8()) {
            ByteSpan block = reader.Take(size);
            if (looping && size >= 3 && block[0] == 1)
                file.loopCount = block[1] | (block[2] << 8);
        }
        return;
    }
    // Comments, plain text and extensions of other programs carry nothing for the picture.
    SkipSubBlocks(reader);
}

void ReadFrame(ByteReader& reader, GifFile& file, const FrameControl& control, std::int64_t& totalPixels) {
    GifFrame frame;
    frame.left = reader.U16();
    frame.top = reader.U16();
    frame.width = reader.U16();
    frame.height = reader.U16();
    // Bit 0x80 marks a local colour table, 0x40 interlacing, and the low three bits give the table
    // size.
    const std::uint8_t flags = reader.U8();
    if (flags & 0x80)
        frame.localPalette = ReadPalette(reader, std::size_t{2} << (flags & 7));
    frame.interlaced = (flags & 0x40) != 0;
    frame.delay = control.delay;
    frame.disposal = control.disposal;
    frame.transparentIndex = control.transparentIndex;
    frame.waitsForInput = control.waitsForInput;

    const int minCodeSize = reader.U8();
    const std::vector<std::uint8_t> data = ReadSubBlocks(reader);
    if (frame.localPalette.empty() && file.globalPalette.empty())
        Fail(CodecErrorKind::Corrupt, Consts::sNoColorTable);
    if (minCodeSize < 1 || minCodeSize > 8)
        Fail(CodecErrorKind::Corrupt, Consts::sInvalidData);

    // Both sides are at most 65535, so the product fits easily in 64 bits.
    const std::int64_t pixels = std::int64_t{frame.width} * frame.height;
    // Counted before the checks, so the total covers every frame read so far, this one included.
    totalPixels += pixels;
    if (pixels > MaxImagePixels || totalPixels > MaxTotalFramePixels)
        Fail(CodecErrorKind::TooLarge, Consts::sBadDimension);
    // With 10 bytes of data, at most 11 * 4096 = 45056 pixels are accepted, so an absurd claim is
    // refused before the index buffer is allocated.
    if (static_cast<std::uint64_t>(pixels) > (data.size() + 1) * MaxPixelsPerByte)
        Fail(CodecErrorKind::Truncated, Consts::sOutOfData);
    frame.indices.resize(static_cast<std::size_t>(pixels));
    if (pixels > 0) {
        DecodeLzw(data, minCodeSize, frame.indices);
        // The LZW output arrives in pass order, so rows are put in place only after decoding.
        if (frame.interlaced)
            frame.indices = Deinterlace(frame.indices, frame.width, frame.height);
    }
    file.frames.push_back(std::move(frame));
}

} // namespace

Result<GifFile> DecodeGif(ByteSpan data) {
    // The message given here is the one used for allocation failures and sizes no container can
    // hold, both reported as TooLarge.
    return detail::Guarded<GifFile>(Consts::sBadDimension, [&] {
        if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0)
            Fail(CodecErrorKind::NotThisFormat, Consts::sBadSignature);
        if (std::memcmp(data.data() + 3, "87a", 3) != 0 && std::memcmp(data.data() + 3, "89a", 3) != 0)
            Fail(CodecErrorKind::Unsupported, Consts::sBadVersion);
        ByteReader reader(data, Consts::sOutOfData);
        reader.Skip(6);
        GifFile file;
        file.width = reader.U16();
        file.height = reader.U16();
        const std::uint8_t flags = reader.U8();
        file.backgroundIndex = reader.U8();
        reader.U8(); // pixel aspect ratio
        if (flags & 0x80)
            file.globalPalette = ReadPalette(reader, std::size_t{2} << (flags & 7));

        // Carries a graphic control block's settings to the image that follows; it is reset after
        // each image so later frames without their own block get the defaults.
        FrameControl control;
        std::int64_t totalPixels = 0;
        for (;;) {
            const std::uint8_t introducer = reader.U8();
            // 0x3B is the trailer, 0x21 starts an extension and 0x2C an image descriptor; any
            // other byte is refused.
            if (introducer == 0x3B)
                break;
            if (introducer == 0x21) {
                ReadExtension(reader, file, control);
            } else if (introducer == 0x2C) {
                ReadFrame(reader, file, control, totalPixels);
                control = FrameControl();
            } else {
                Fail(CodecErrorKind::Corrupt, Consts::sBadBlock);
            }
        }
        if (file.frames.empty())
            Fail(CodecErrorKind::Corrupt, Consts::sEmptyImage);
        // A frame at left 10 with width 20 makes the screen at least 30 wide.
        if (file.width == 0 && file.height == 0) {
            for (const GifFrame& frame : file.frames) {
                file.width = std::max(file.width, frame.left + frame.width);
                file.height = std::max(file.height, frame.top + frame.height);
            }
        }
        // Also refuses a screen where only one side is zero.
        if (!detail::FitsLimits(file.width, file.height))
            Fail(CodecErrorKind::TooLarge, Consts::sBadDimension);
        return file;
    });
}

// The canvas pixels are allocated only on the first call to Frame.
GifComposer::GifComposer(const GifFile& file) : FFile(file) {
    FCanvas.width = file.width;
    FCanvas.height = file.height;
    FCanvas.bitsPerPixel = 32;
}

const Image& GifComposer::Frame(int index) {
    // Restarts from an all-transparent screen on the first call, after an earlier request below 0,
    // when there are no frames, or when an earlier frame is asked for.
    if (FFile.frames.empty() || FCurrent < 0 || index < FCurrent) {
        FCanvas.pixels.assign(
            static_cast<std::size_t>(FCanvas.width) * static_cast<std::size_t>(FCanvas.height), 0);
        // Every pixel starts at 0, fully transparent, so the count of see-through pixels starts at
        // the pixel count.
        FSeeThrough = static_cast<std::int64_t>(FCanvas.pixels.size());
        FCurrent = -1;
    }
    // With no frames this gives -1 and the loop is skipped, leaving the empty screen.
    index = std::min(index, FrameCount() - 1);
    while (FCurrent < index) {
        // A frame's disposal applies only when the next frame is drawn, so the returned canvas
        // shows the last frame as drawn.
        if (FCurrent >= 0)
            Dispose(FFile.frames[static_cast<std::size_t>(FCurrent)]);
        ++FCurrent;
        const GifFrame& frame = FFile.frames[static_cast<std::size_t>(FCurrent)];
        // Saved before drawing, so that its disposal can bring back what was under it.
        if (frame.disposal == GifDisposal::Previous)
            Save(frame);
        Draw(frame);
    }
    FCanvas.hasAlpha = FSeeThrough > 0;
    return FCanvas;
}

// Clamping both edges to the screen and then keeping right at or past left gives an empty area for
// a frame wholly off screen; a frame at left 90 with width 20 on a 100-wide screen gives 90 to
// 100.
GifComposer::Area GifComposer::OnScreen(const GifFrame& frame) const {
    Area area{std::min(frame.left, FCanvas.width), std::min(frame.top, FCanvas.height),
              std::min(frame.left + frame.width, FCanvas.width),
              std::min(frame.top + frame.height, FCanvas.height)};
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

void GifComposer::Put(int x, int y, std::uint32_t argb) {
    std::uint32_t& pixel =
        FCanvas.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FCanvas.width) +
                       static_cast<std::size_t>(x)];
    // Keeps FSeeThrough exact: an opaque pixel replaced by a see-through one adds 1, and a
    // see-through one made opaque subtracts 1.
    FSeeThrough += static_cast<int>((pixel >> 24) == 0xFF) - static_cast<int>((argb >> 24) == 0xFF);
    pixel = argb;
}

void GifComposer::Draw(const GifFrame& frame) {
    const std::vector<std::uint32_t>& palette =
        frame.localPalette.empty() ? FFile.globalPalette : frame.localPalette;
    // A frame whose index count does not match its size draws nothing.
    if (frame.indices.size() !=
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return;
    const Area area = OnScreen(frame);
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows and columns of the indices are relative to the frame's own origin, not the
        // screen's.
        const std::uint8_t* row =
            frame.indices.data() + static_cast<std::size_t>(y - frame.top) * frame.width;
        for (int x = area.left; x < area.right; ++x) {
            const int index = row[x - frame.left];
            if (index == frame.transparentIndex)
                continue;
            // An index beyond the table shows black, as viewers draw it.
            Put(x, y,
                static_cast<std::size_t>(index) < palette.size() ? palette[index] | 0xFF000000u
                                                                 : 0xFF000000u);
        }
    }
}

// Stores the clipped area row by row, the order in which Dispose puts it back.
void GifComposer::Save(const GifFrame& frame) {
    FSavedArea = OnScreen(frame);
    FSaved.clear();
    FSaved.reserve(static_cast<std::size_t>(FSavedArea.right - FSavedArea.left) *
                   static_cast<std::size_t>(FSavedArea.bottom - FSavedArea.top));
    for (int y = FSavedArea.top; y < FSavedArea.bottom; ++y)
        for (int x = FSavedArea.left; x < FSavedArea.right; ++x)
            FSaved.push_back(FCanvas.Pixel(x, y));
}

void GifComposer::Dispose(const GifFrame& frame) {
    // Cleared to 0, transparent black, rather than to the background colour.
    if (frame.disposal == GifDisposal::Background) {
        const Area area = OnScreen(frame);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                Put(x, y, 0);
    } else if (frame.disposal == GifDisposal::Previous) {
        // Only the frame's own rectangle changed since it was saved.
        std::size_t at = 0;
        // FSavedArea belongs to this frame: Save ran just before it was drawn, and no other frame
        // has been saved since.
        for (int y = FSavedArea.top; y < FSavedArea.bottom; ++y)
            for (int x = FSavedArea.left; x < FSavedArea.right; ++x)
                Put(x, y, FSaved[at++]);
    }
}

// Refuses when all frames together would need more than MaxImagePixels: a 100 by 100 screen with
// 10 frames needs 100000 pixels.
Result<std::vector<Image>> ComposeGifFrames(const GifFile& file) {
    const std::int64_t screen = std::int64_t{file.width} * file.height;
    if (screen * static_cast<std::int64_t>(file.frames.size()) > MaxImagePixels)
        return CodecError{CodecErrorKind::TooLarge, Consts::sBadDimension};
    std::vector<Image> images;
    images.reserve(file.frames.size());
    GifComposer composer(file);
    for (int i = 0; i < composer.FrameCount(); ++i)
        images.push_back(composer.Frame(i));
    return images;
}

} // namespace codecs
