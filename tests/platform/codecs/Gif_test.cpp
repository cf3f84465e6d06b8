// GIF reading and writing: animations with delays, disposal and looping, composition, LZW edge
// cases, interlacing, damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/codecs/Gif.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/UString.h"
#include "tests/platform/codecs/CodecsTestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

using namespace codecs;
using namespace codecs_test;

namespace {

// Colours are 0xAARRGGBB with alpha in the top byte, which is what the `original >> 24 == 0` test
// below reads; Clear has alpha 0 and so marks a pixel the writer must turn into the frame's
// transparent index.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
                        Clear = 0x00000000;

// The colour each frame index shows, through the frame's table.
std::uint32_t ColourAt(const GifFile& file, const GifFrame& frame, int x, int y) {
    // A frame with its own table uses it, else the file's global one; indices are row-major, so
    // (1, 2) in a 4-wide frame is index 2 * 4 + 1 = 9.
    const auto& palette = frame.localPalette.empty() ? file.globalPalette : frame.localPalette;
    return palette[frame.indices[static_cast<std::size_t>(y * frame.width + x)]];
}

// The reader the round-trip and damage helpers take: decode, hand back the decoder's error
// unchanged, else compose frame 0 into a whole screen.
Result<Image> FirstFrame(ByteSpan data) {
    Result<GifFile> file = DecodeGif(data);
    if (!file)
        return file.Error();
    return GifComposer(file.Value()).Frame(0);
}

TEST(GifWrite, AnimationRoundTrip) {
    Image holed = Pattern(2, 2, {Blue, Clear}, true);
    std::vector<GifWriteFrame> frames = {
        {Pattern(4, 3, {Red, White}), 0, 0, 10, GifDisposal::None},
        {Pattern(2, 2, {Green}), 1, 1, 25, GifDisposal::Background},
        {holed, 2, 0, 7, GifDisposal::Previous},
        {Pattern(1, 1, {Green}), 3, 2, 0, GifDisposal::None},
    };
    // {0} asks for a loop count of 0, which the reader must give back as 0 and not as no loop
    // count at all.
    Result<Bytes> file = EncodeGif(frames, {0});
    ASSERT_TRUE(file);
    Result<GifFile> decoded = DecodeGif(file.Value());
    ASSERT_TRUE(decoded) << StringToUtf8(decoded.Error().message);
    const GifFile& gif = decoded.Value();
    // The screen is the extent of the first frame; frame 3 at (3, 2) with size 1 x 1 ends exactly
    // at its corner (4, 3).
    EXPECT_EQ(4, gif.width);
    EXPECT_EQ(3, gif.height);
    EXPECT_EQ(std::optional<int>(0), gif.loopCount);
    ASSERT_EQ(4u, gif.frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const GifFrame& f = gif.frames[i];
        EXPECT_EQ(frames[i].left, f.left) << i;
        EXPECT_EQ(frames[i].top, f.top) << i;
        EXPECT_EQ(frames[i].delay, f.delay) << i;
        EXPECT_EQ(frames[i].disposal, f.disposal) << i;
        ASSERT_EQ(frames[i].image.width, f.width) << i;
        ASSERT_EQ(frames[i].image.height, f.height) << i;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                std::uint32_t original = frames[i].image.Pixel(x, y);
                // A pixel with alpha 0 is checked only as the transparent index, whatever colour
                // sits in the table there; every other pixel must come back to its exact colour
                // through the frame's table.
                if (original >> 24 == 0)
                    EXPECT_EQ(f.transparentIndex, f.indices[static_cast<std::size_t>(y * f.width + x)]) << i;
                else
                    EXPECT_EQ(original, ColourAt(gif, f, x, y)) << i << ": " << x << "," << y;
            }
    }
    // Frame 0 holds no clear pixel, so it gets no transparent index (-1); the holed frame 2 must
    // get one.
    EXPECT_EQ(-1, gif.frames[0].transparentIndex);
    EXPECT_GE(gif.frames[2].transparentIndex, 0);
    // Frame 0's colours become the global table, so it needs no table of its own.
    EXPECT_TRUE(gif.frames[0].localPalette.empty());
    EXPECT_FALSE(gif.frames[1].localPalette.empty()); // green is not in the first frame's table

    // Frame 1 is cleared after showing, frame 2 shows on top of that and is then taken back.
    const std::uint32_t R = Red, W = White, G = Green, B = Blue;
    // Traced: frame 1 paints green at (1..2, 1..2), then its Background disposal clears that
    // square; frame 2's blue column lands at x = 2 over rows 0 and 1, its clear pixels let white
    // at x = 3 show through, and its Previous disposal restores the screen as it was before it;
    // frame 3 adds one green at (3, 2).
    const std::vector<std::vector<std::uint32_t>> expected = {
        {R, W, R, W, /**/ R, W, R, W, /**/ R, W, R, W},
        {R, W, R, W, /**/ R, G, G, W, /**/ R, G, G, W},
        {R, W, B, W, /**/ R, Clear, B, W, /**/ R, Clear, Clear, W},
        {R, W, R, W, /**/ R, Clear, Clear, W, /**/ R, Clear, Clear, G},
    };
    Result<std::vector<Image>> composed = ComposeGifFrames(gif);
    ASSERT_TRUE(composed);
    ASSERT_EQ(4u, composed.Value().size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i], composed.Value()[i].pixels) << "frame " << i;
        // Frames 0 and 1 are wholly opaque; from frame 2 on the square cleared after frame 1
        // shows, so the image says it has alpha.
        EXPECT_EQ(i >= 2, composed.Value()[i].hasAlpha) << "frame " << i;
    }

    // Asking for an earlier frame starts over; asking beyond the last gives the last.
    GifComposer composer(gif);
    EXPECT_EQ(expected[3], composer.Frame(3).pixels);
    EXPECT_EQ(expected[1], composer.Frame(1).pixels);
    EXPECT_EQ(expected[3], composer.Frame(9).pixels);

    // Each helper answers with a text, empty when it found nothing wrong, and reads the file's
    // variants through FirstFrame.
    EXPECT_EQ("", CheckPrefixes(file.Value(), FirstFrame));
    EXPECT_EQ("", CheckDamagedBytes(file.Value(), FirstFrame));
}

// No count asked writes no count; 5 and 65535, the largest a 16-bit field holds, come back
// exactly; 70000 does not fit and is refused.
TEST(GifWrite, LoopCountOnlyWhenAsked) {
    const std::vector<GifWriteFrame> frames = {{Pattern(2, 2, {Red})}, {Pattern(2, 2, {Blue})}};
    for (std::optional<int> loops :
         {std::optional<int>(), std::optional<int>(5), std::optional<int>(65535)}) {
        Result<Bytes> file = EncodeGif(frames, {loops});
        ASSERT_TRUE(file);
        Result<GifFile> decoded = DecodeGif(file.Value());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(loops, decoded.Value().loopCount);
    }
    EXPECT_EQ(CodecErrorKind::InvalidArgument, EncodeGif(frames, {70000}).Error().kind);
    // A call with no frames at all is refused with the empty-image text.
    EXPECT_EQ(String(Consts::sEmptyImage), EncodeGif({}).Error().message);
}

TEST(GifWrite, LzwSurvivesFullTablesAndLongRuns) {
    // Noise fills the 4096-entry table many times over; a single colour makes strings that refer
    // to themselves; two colours use the smallest code size.
    std::mt19937 random(7);
    // Odd sizes, so neither dimension lines up with any power of two.
    Image noise = Pattern(301, 203, {0});
    std::vector<std::uint32_t> colours(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | (i * 3 % 256);
    for (std::uint32_t& p : noise.pixels)
        p = colours[random() % 256];
    const Image cases[] = {noise, Pattern(500, 300, {Red}), Pattern(97, 13, {Red, Blue, Blue})};
    for (const Image& image : cases) {
        Result<Bytes> file = EncodeGif(std::vector<GifWriteFrame>{{image}});
        ASSERT_TRUE(file);
        Result<Image> decoded = FirstFrame(file.Value());
        ASSERT_TRUE(decoded) << StringToUtf8(decoded.Error().message);
        // An empty answer means the pixels match one for one: with at most 256 colours the round
        // trip is lossless.
        EXPECT_EQ("", FirstDifference(image, decoded.Value()));
    }
}

TEST(GifWrite, ReducesToTheColourCube) {
    // A gradient has more colours than one table holds, so the writer must reduce them, and the
    // test bounds only how far each channel may drift.
    const Image image = Gradient(50, 40);
    Result<Bytes> file = EncodeGif(std::vector<GifWriteFrame>{{image}});
    ASSERT_TRUE(file);
    Result<Image> decoded = FirstFrame(file.Value());
    ASSERT_TRUE(decoded);
    EXPECT_LE(MaxChannelDifference(image, decoded.Value()), 26);
}

TEST(GifRead, InterlacedRowsComeBackInOrder) {
    const int width = 3, height = 11;
    Image image = Pattern(width, height, {0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(
                x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 20) << 8 | static_cast<std::uint32_t>(x));
    // Store the rows in interlaced order, then set the descriptor's interlace flag.
    Image stored = image;
    // The next stored row, advanced over all four passes together.
    int row = 0;
    for (int pass : {0, 1, 2, 3}) {
        // The four interlace passes: rows 0, 8 (start 0, step 8); row 4; rows 2, 6, 10; rows 1, 3,
        // 5, 7, 9, which is all 11 rows, each stored once.
        static constexpr int Start[4] = {0, 4, 2, 1}, Step[4] = {8, 8, 4, 2};
        for (int y = Start[pass]; y < height; y += Step[pass], ++row)
            for (int x = 0; x < width; ++x)
                stored.SetPixel(x, row, image.Pixel(x, y));
    }
    Bytes file = EncodeGif(std::vector<GifWriteFrame>{{stored}}).Value();
    std::size_t control = 0;
    // Finds the graphic control extension (0x21 0xF9) that the writer puts before the image
    // descriptor.
    while (!(file[control] == 0x21 && file[control + 1] == 0xF9))
        ++control;
    const std::size_t descriptor = control + 8; // after the 8 bytes of the graphic control block
    ASSERT_EQ(0x2C, file[descriptor]);
    // Byte 9 of the descriptor is its packed field; 0x40 there is the interlace flag.
    file[descriptor + 9] |= 0x40;
    Result<GifFile> decoded = DecodeGif(file);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded.Value().frames[0].interlaced);
    // The reader must undo the pass order, so the composed frame equals the picture in plain row
    // order.
    EXPECT_EQ("", FirstDifference(image, GifComposer(decoded.Value()).Frame(0)));
}

TEST(GifRead, ScreenOfZeroTakesTheFramesExtent) {
    Bytes file = EncodeGif(std::vector<GifWriteFrame>{{Pattern(3, 2, {Red}), 2, 1}}).Value();
    // Offsets 6 and 8 hold the screen's width and height; with both zero the reader takes the
    // frame's far edges, 2 + 3 = 5 and 1 + 2 = 3.
    SetU16LE(file, 6, 0);
    SetU16LE(file, 8, 0);
    Result<GifFile> decoded = DecodeGif(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(5, decoded.Value().width);
    EXPECT_EQ(3, decoded.Value().height);
}

// A 2 x 2 file by hand: global table of two colours, one frame, the LZW bytes given.
Bytes HandMade(std::initializer_list<std::uint8_t> lzw, std::uint8_t minCodeSize = 2,
               bool globalTable = true) {
    // 13 bytes: signature and version, a 2 x 2 screen, packed 0x80 (a global table of two entries)
    // or 0 (none), background and aspect.
    Bytes file = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, static_cast<std::uint8_t>(globalTable ? 0x80 : 0),
                  0,   0};
    if (globalTable)
        file.insert(file.end(), {0, 0, 0, 255, 255, 255});
    // Descriptor at (0, 0), 2 x 2, no local table, then the minimum code size and one sub-block
    // holding the LZW bytes.
    file.insert(file.end(),
                {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, minCodeSize, static_cast<std::uint8_t>(lzw.size())});
    file.insert(file.end(), lzw);
    // The block terminator, then the trailer.
    file.insert(file.end(), {0, 0x3B});
    return file;
}

TEST(GifRead, DamagedFilesGiveTheImageClassTexts) {
    // Codes of 3 bits, least significant bit first: clear (4), 1, 0, 1; the table then reaches 8
    // entries and the last pixel 0 and the end code (5) take 4 bits.
    const Bytes valid = HandMade({0x0C, 0x02, 0x05});
    ASSERT_TRUE(DecodeGif(valid)) << StringToUtf8(DecodeGif(valid).Error().message);
    Bytes badBlock = valid;
    // Offset 19, after the 13-byte header and the 6-byte table, is the descriptor's 0x2C; 0x99
    // there names no block.
    badBlock[13 + 6] = 0x99;
    Bytes bigScreen = valid;
    SetU16LE(bigScreen, 6, 65535);
    SetU16LE(bigScreen, 8, 65535);
    Bytes bigFrame = valid;
    // 19 + 5 and 19 + 7 are the frame's width and height in its descriptor.
    SetU16LE(bigFrame, 19 + 5, 8000);
    SetU16LE(bigFrame, 19 + 7, 8000);
    Bytes noTrailer = valid;
    // Drops only the trailer byte 0x3B.
    noTrailer.pop_back();

    struct Case {
        const char* name;
        Bytes file;
        CodecErrorKind kind;
        const Char* message;
    } cases[] = {
        {"not a GIF", {'B', 'M', 0, 0, 0, 0}, CodecErrorKind::NotThisFormat, Consts::sBadSignature},
        {"empty", {}, CodecErrorKind::NotThisFormat, Consts::sBadSignature},
        {"version 88a",
         {'G', 'I', 'F', '8', '8', 'a', 0, 0},
         CodecErrorKind::Unsupported,
         Consts::sBadVersion},
        {"header only", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, CodecErrorKind::Truncated, Consts::sOutOfData},
        {"no frames",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B},
         CodecErrorKind::Corrupt,
         Consts::sEmptyImage},
        {"no trailer", noTrailer, CodecErrorKind::Truncated, Consts::sOutOfData},
        {"unknown block", badBlock, CodecErrorKind::Corrupt, Consts::sBadBlock},
        {"no colour table", HandMade({0x0C, 0x02, 0x05}, 2, false), CodecErrorKind::Corrupt,
         Consts::sNoColorTable},
        {"code size 12", HandMade({0x0C, 0x02, 0x05}, 12), CodecErrorKind::Corrupt, Consts::sInvalidData},
        {"first code not a colour", HandMade({0x34, 0x00}), CodecErrorKind::Corrupt, Consts::sInvalidData},
        {"code beyond the table", HandMade({0xCC, 0x01}), CodecErrorKind::Corrupt, Consts::sInvalidData},
        {"too few pixels", HandMade({0x0C, 0x0A}), CodecErrorKind::Truncated, Consts::sOutOfData},
        {"screen of 65535 x 65535", bigScreen, CodecErrorKind::TooLarge, Consts::sBadDimension},
        {"8000 x 8000 frame in 3 bytes", bigFrame, CodecErrorKind::Truncated, Consts::sOutOfData},
    };
    // Each damaged file must fail with both the expected kind and the exact text.
    for (const Case& c : cases) {
        Result<GifFile> result = DecodeGif(c.file);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(c.kind, result.Error().kind) << c.name;
        EXPECT_EQ(String(c.message), result.Error().message) << c.name;
    }
}

TEST(GifCompose, RefusesAnimationsBeyondTheLimit) {
    GifFile file;
    file.width = 8192;
    file.height = 8192;
    // At 4 bytes a pixel one such screen is 8192 * 8192 * 4 = 268,435,456 bytes, and composing
    // every frame holds one per frame.
    file.frames.resize(2); // empty frames: nothing to draw, but two full screens to hold
    Result<std::vector<Image>> composed = ComposeGifFrames(file);
    ASSERT_FALSE(composed);
    EXPECT_EQ(CodecErrorKind::TooLarge, composed.Error().kind);
}

TEST(GifCompose, FramesOutsideTheScreenAreCut) {
    GifFile file;
    file.width = 2;
    file.height = 2;
    file.globalPalette = {Red, Blue};
    GifFrame frame;
    frame.left = 1;
    frame.top = 1;
    frame.width = 3;
    frame.height = 3;
    // Only index (0, 0) lands on the screen, at (1, 1); the other eight fall outside and are cut.
    frame.indices.assign(9, 1);
    frame.indices[0] = 7; // beyond the table: black
    file.frames.push_back(frame);
    EXPECT_EQ((std::vector<std::uint32_t>{Clear, Clear, Clear, 0xFF000000}),
              GifComposer(file).Frame(0).pixels);
}

// Frames disposed to "previous" on a large screen: the composer keeps one screen and the frame's own
// rectangle, so a 66-byte file of two one-pixel frames on an 8192 x 8192 screen holds one screen, and
// 3000 such frames on 4096 x 4096 ask for little more than the one screen in all.
TEST(GifCompose, PreviousDisposalKeepsOnlyTheFramesRectangle) {
    for (const char* name : {"previous-disposal-giant-screen.gif", "previous-disposal-many-frames.gif"}) {
        std::ifstream in(std::string(ZELMOR_TESTS_SOURCE "/platform/codecs/fuzz/") + name, std::ios::binary);
        // The whole file, byte for byte.
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Result<GifFile> file = DecodeGif(bytes);
        ASSERT_TRUE(file) << name;
        // One screen's bytes at 4 bytes a pixel.
        const long long screen = 4LL * file.Value().width * file.Value().height;
        const long long live = counted_heap::LiveBytes(), asked = counted_heap::AskedBytes();
        // The live and asked counts before composing, and a fresh peak, so that the checks below
        // measure the composer alone.
        counted_heap::ResetPeak();
        {
            GifComposer composer(file.Value());
            for (int i = 0; i < composer.FrameCount(); ++i) {
                const Image& shown = composer.Frame(i);
                // The frame before was taken back: only this frame's pixel is on the screen.
                const GifFrame& frame = file.Value().frames[static_cast<std::size_t>(i)];
                // The pixel each frame draws shows opaque black.
                ASSERT_EQ(0xFF000000u, shown.Pixel(frame.left, frame.top)) << name << " frame " << i;
                if (i > 0) {
                    const GifFrame& before = file.Value().frames[static_cast<std::size_t>(i - 1)];
                    // The pixel of the frame before is back to Clear, so Previous disposal
                    // restored the screen before the next frame was drawn.
                    ASSERT_EQ(Clear, shown.Pixel(before.left, before.top)) << name << " frame " << i;
                }
                ASSERT_TRUE(shown.hasAlpha) << name;
            }
        }
        // The peak above what was live before stays under one screen plus 1 MiB, so no second
        // screen was ever held.
        EXPECT_LT(counted_heap::PeakBytes() - live, screen + (1 << 20)) << name;
        // Everything asked for, even memory freed again, stays under the same bound, so no frame
        // took a full-screen copy.
        EXPECT_LT(counted_heap::AskedBytes() - asked, screen + (1 << 20)) << name;
    }
}

} // namespace
