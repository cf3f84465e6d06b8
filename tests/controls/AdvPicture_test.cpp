// The picture control: GIF frames read from bytes built here (whole, truncated, animated on the manual
// clock), the placements of a picture, border and empty text, the picture dialog and files it cannot
// read.
#include <fstream>
#include <functional>

#include "controls/AdvPicture.h"
#include "platform/codecs/Gif.h"
#include "platform/framework/Filer.h"
#include "platform/framework/ObjectText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/UString.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/resources.h"
#include "tests/controls/InstrumentTesting.h"
#include "tests/support/HeapLimit.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

// The picture control's own stretch modes, as its unit names them.
using AdvPicture::smNever;
using AdvPicture::smShrink;
using AdvPicture::TStretchMode;

namespace {

// Frame i (from 1) of the test GIFs: a 4 x 4 square of its own colour at (4 i, 2 i) on a 24 x 14 screen.
const std::uint32_t FrameRgb[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
// FrameColor[i] is the colour that frame i + 1's square is looked for in a painted bitmap; both
// tables hold five entries.
const TColor FrameColor[] = {clRed, clLime, clBlue, clAqua, clFuchsia};

// Builds a GIF with one frame per delay, placed by the rule above: with five delays the last
// square sits at (20, 10) and ends exactly at the 24 x 14 screen's corner. More than five delays
// would read past FrameRgb. A failed encode is reported through EXPECT_TRUE, and its Value is
// returned all the same.
codecs::Bytes MakeGif(const std::vector<int>& delays) {
    std::vector<codecs::GifWriteFrame> frames;
    for (size_t i = 0; i < delays.size(); ++i) {
        codecs::GifWriteFrame frame;
        frame.image = codecs::MakeImage(4, 4, FrameRgb[i]);
        frame.left = 4 * static_cast<int>(i + 1);
        frame.top = 2 * static_cast<int>(i + 1);
        frame.delay = delays[i];
        frames.push_back(frame);
    }
    codecs::GifWriteOptions options;
    options.width = 24;
    options.height = 14;
    auto result = codecs::EncodeGif(frames, options);
    EXPECT_TRUE(result.Ok());
    return result.Value();
}

// The stream is rewound to position 0 so a loader reads from the first byte; an empty vector
// writes nothing and gives an empty stream.
std::unique_ptr<TMemoryStream> StreamOf(const codecs::Bytes& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    if (!bytes.empty())
        stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// A BMP file of width x height pixels in one colour.
std::unique_ptr<TMemoryStream> BitmapFile(int width, int height, TColor color) {
    // One colour over the whole size, so BoundsOfColor on a painted result shows exactly where the
    // picture landed.
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect(0, 0, width, height));
    auto stream = std::make_unique<TMemoryStream>();
    bitmap.SaveToStream(*stream);
    stream->SetPosition(0);
    return stream;
}

// The ofstream is a temporary, so it is closed and flushed at the end of its own statement, before
// the path is handed to a later load.
std::string WriteFile(const std::string& name, const codecs::Bytes& bytes) {
    std::string path = testing_support::MakeTestFolder("picture") + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Where frame number frame (from 1) starts in a test GIF's bytes.
size_t FrameStart(const codecs::Bytes& gif, int frame) {
    int n = 0;
    // p + 8 < size keeps gif[p + 8] in range. A hit is a GIF graphic control extension header
    // (0x21 0xF9, block size 4) with the image separator 0x2C eight bytes on, and the n-th hit is
    // frame n. Fewer hits than frame give 0, which callers treat as not found.
    for (size_t p = 0; p + 8 < gif.size(); ++p)
        if (gif[p] == 0x21 && gif[p + 1] == 0xF9 && gif[p + 2] == 4 && gif[p + 8] == 0x2C && ++n == frame)
            return p;
    return 0;
}

TEST(TIPicture, RecognisesGifsCountsFramesAndReadsDelays) {
    TIPicture picture;
    // Four bytes are never a GIF, whatever they say.
    auto four = StreamOf({'G', 'I', 'F', '8'});
    // The failed load leaves nothing counted: FrameCount and GetFrameTime both answer -1 instead
    // of reporting a frame.
    EXPECT_THROW(picture.LoadFromStream(*four), Exception);
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.FrameCount(), -1);
    EXPECT_EQ(picture.GetFrameTime(1), -1);

    auto one = StreamOf(MakeGif({7}));
    picture.LoadFromStream(*one);
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_EQ(picture.FrameCount(), 1);
    EXPECT_EQ(picture.GetFrameTime(1), 7);
    // The maximum size is the GIF's 24 x 14 screen, not the 4 x 4 frame.
    EXPECT_EQ(picture.GetMaxWidth(), 24);
    EXPECT_EQ(picture.GetMaxHeight(), 14);

    auto five = StreamOf(MakeGif({0, 10, 0, 10, 0}));
    picture.LoadFromStream(*five);
    EXPECT_EQ(picture.FrameCount(), 5);
    const int delays[] = {5, 10, 5, 10, 5}; // a delay of 0 plays as 5
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(picture.GetFrameTime(frame), delays[frame - 1]) << "frame " << frame;
    // Frames are numbered from 1, so both 0 and one past the count answer -1.
    EXPECT_EQ(picture.GetFrameTime(6), -1);
    EXPECT_EQ(picture.GetFrameTime(0), -1);
}

// A picture that memory cannot hold never ends the program: read, it is refused with an error; a frame
// of it shown, with the picture's memory error; drawn, it draws nothing, as bytes it cannot read do.
TEST(TIPicture, PicturesThatMemoryCannotHoldAreRefused) {
    // Two frames of noise, so that the file itself is larger than the heap gives at once.
    std::vector<codecs::GifWriteFrame> frames(2);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each pixel mixes x, y and the frame index through a multiply, so the two frames differ
        // and neighbouring pixels vary; the top byte is always 0xFF and the mask keeps 24 bits of
        // the product.
        frames[i].image = codecs::MakeImage(150, 150, 0);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x)
                frames[i].image.SetPixel(x, y,
                                         0xFF000000u | ((x * 37 + y * 91 + int(i)) * 2654435761u & 0xFFFFFF));
    }
    codecs::GifWriteOptions options;
    options.width = 150;
    options.height = 150;
    const codecs::Bytes gif = codecs::EncodeGif(frames, options).Value();
    // 16 << 10 is 16384 bytes, the limit every case below runs under; the encoded file must be
    // larger.
    ASSERT_GT(gif.size(), size_t(16) << 10);
    TBitmap board(40, 40);
    // Each case pairs a step with the text RaisedWithHeapLimit should return for it; "(nothing
    // raised)" marks a step that must succeed.
    struct Case {
        const char* what;
        std::function<void(TIPicture&)> call;
        String error;
    };
    const std::vector<Case> cases = {
        {"a large bitmap read",
         [](TIPicture& picture) { picture.LoadFromStream(*BitmapFile(400, 400, clRed)); },
         u"Invalid image size"},
        {"a large bitmap drawn",
         [&](TIPicture& picture) {
             // The load runs with the largest request set to 0, and the 16 KiB limit comes back
             // only afterwards, so the draw is the step held to the limit.
             counted_heap::SetLargestRequest(0);
             picture.LoadFromStream(*BitmapFile(400, 400, clRed));
             counted_heap::SetLargestRequest(16 << 10);
             // Drawing the 400 x 400 bitmap into the 40 x 40 board under the limit must raise
             // nothing and leave the program running.
             board.Canvas()->StretchDraw(Rect(0, 0, 40, 40), &picture);
         },
         u"(nothing raised)"},
        {"a large GIF's second frame shown",
         [&](TIPicture& picture) {
             counted_heap::SetLargestRequest(0);
             picture.LoadFromStream(*StreamOf(gif));
             counted_heap::SetLargestRequest(16 << 10);
             // Moving to frame 2 under the limit raises the picture's memory message rather than
             // ending the program.
             picture.SetFrame(2);
         },
         u"Could not allocate memory for image"},
    };
    for (const Case& c : cases) {
        // A fresh picture per case, so a load or frame left by one case cannot change the next.
        TIPicture picture;
        EXPECT_EQ(testing_support::RaisedWithHeapLimit(16 << 10, [&] { c.call(picture); }), c.error)
            << c.what;
    }
}

TEST(TIPicture, AFrameIsCutOutAndPlacedAtItsOwnPosition) {
    TAdvPicture control(nullptr);
    // The control's 24 x 14 bounds equal the GIF's screen, so frame coordinates map one to one
    // onto the painted bitmap.
    control.SetBounds(0, 0, 24, 14);
    auto five = StreamOf(MakeGif({10, 10, 10, 10, 10}));
    control.Picture()->LoadFromStream(*five);
    TIPicture* picture = control.Picture();
    struct Case {
        int frame;
        int shown; // the frame whose colour shows
    };
    // Frame 0 paints frame 1's square yet reports its position as (0, 0); frames 1 to 5 report
    // their own place, e.g. frame 3 at 4 * 3 = 12 and 2 * 3 = 6, its square found at (12, 6, 16,
    // 10).
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{5, 5}}) {
        picture->SetFrame(c.frame);
        const int x = 4 * c.shown;
        const int y = 2 * c.shown;
        EXPECT_EQ(picture->FrameXPos(), c.frame == 0 ? 0 : x) << "frame " << c.frame;
        EXPECT_EQ(picture->FrameYPos(), c.frame == 0 ? 0 : y) << "frame " << c.frame;
        auto bitmap = PaintControl(&control);
        EXPECT_EQ(BoundsOfColor(*bitmap, FrameColor[c.shown - 1]), TRect(x, y, x + 4, y + 4))
            << "frame " << c.frame;
        // Every other frame's colour must be absent, so the painted frame is not layered over
        // earlier ones.
        for (int other = 1; other <= 5; ++other)
            if (other != c.shown) {
                EXPECT_EQ(CountColor(*bitmap, FrameColor[other - 1]), 0)
                    << "frame " << c.frame << " shows " << other;
            }
    }
}

TEST(TIPicture, ATruncatedGifIsReadOnlyWhereItHasBytes) {
    codecs::Bytes gif = MakeGif({10, 10, 10, 10, 10});
    // The last frame keeps its extension and separator and two bytes of its place: it is counted, but
    // has no place or size of its own.
    const size_t last = FrameStart(gif, 5);
    ASSERT_GT(last, 0u);
    // The cast is for iterator arithmetic; the cut ends 12 bytes after the fifth frame's extension
    // begins.
    codecs::Bytes cut(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(last + 12));
    TIPicture picture;
    auto stream = StreamOf(cut);
    try {
        picture.LoadFromStream(*stream);
    } catch (const Exception&) {
        // A loader may refuse the cut file; the frame bookkeeping below reads the bytes all the same.
    }
    // The count and the fifth frame's delay still come from the bytes that remain.
    EXPECT_EQ(picture.FrameCount(), 5);
    EXPECT_EQ(picture.GetFrameTime(5), 10);
    try {
        picture.SetFrame(4);
    } catch (const Exception&) {
    }
    // Frame 4 is whole: x is 4 * 4 = 16 and its height is the square's 4 pixels.
    EXPECT_EQ(picture.FrameXPos(), 16);
    EXPECT_EQ(picture.FrameYSize(), 4);
    try {
        picture.SetFrame(5);
    } catch (const Exception&) {
    }
    // Frame 5 has no place or size in the bytes, so every coordinate and size reads 0.
    EXPECT_EQ(picture.FrameXPos(), 0);
    EXPECT_EQ(picture.FrameYPos(), 0);
    EXPECT_EQ(picture.FrameXSize(), 0);
    EXPECT_EQ(picture.FrameYSize(), 0);
}

// Fixture for controls placed on a shown form, using the Add, ShowForm, Pump, Shot and Pixel
// helpers.
class AdvPictureOnForm : public InstrumentTest {};

TEST_F(AdvPictureOnForm, FramesAdvanceOnTheTimerByTheirDelays) {
    auto* control = Add<TAdvPicture>(10, 10, 24, 14);
    ShowForm();
    auto five = StreamOf(MakeGif({0, 10, 0, 10, 0}));
    control->Picture()->LoadFromStream(*five);
    int frameChanges = 0;
    // Counts every frame change the animation makes, including the first switch away from frame 0.
    control->OnFrameChange = [&](TObject*) { ++frameChanges; };
    control->SetAnimate(true);
    // Animation runs through a helper window, which exists while animating and is gone once
    // animation stops.
    ASSERT_NE(control->HelperWnd(), nullptr);
    // Ticks of 10 ms: the first tick shows frame 1, then each frame stays for its delay (0 as 5).
    const std::vector<std::pair<int, int>> expected = {{1, 1},  {5, 1},  {6, 2},  {15, 2}, {16, 3},
                                                       {20, 3}, {21, 4}, {31, 5}, {36, 1}, {41, 2}};
    // Traced with delays of 5, 10, 5, 10 and 5 ticks: frame 1 on ticks 1-5, 2 on 6-15, 3 on 16-20,
    // 4 on 21-30, 5 on 31-35, then 1 from 36 and 2 from 41. The changes fall on ticks 1, 6, 16,
    // 21, 31, 36 and 41, hence seven.
    int tick = 0;
    for (const auto& [at, frame] : expected) {
        // Advances the manual clock one 10 ms tick at a time and pumps messages after each, so the
        // timer can fire on every tick up to the next checkpoint.
        while (tick < at) {
            Clock::Advance(10);
            Pump();
            ++tick;
        }
        EXPECT_EQ(control->Picture()->Frame(), frame) << "after tick " << at;
    }
    EXPECT_EQ(frameChanges, 7);
    Shot();
    // Frame 2's square covers (8, 4) to (12, 8), so (9, 5) lies inside it.
    EXPECT_EQ(Pixel(control, 8 + 1, 4 + 1), clLime); // frame 2 at (8, 4)

    control->SetAnimate(false);
    EXPECT_EQ(control->HelperWnd(), nullptr);
    // A further 100 ms with animation off must leave frame 2 showing.
    Clock::Advance(100);
    Pump();
    EXPECT_EQ(control->Picture()->Frame(), 2);
}

TEST_F(AdvPictureOnForm, AOneFrameGifDoesNotAnimate) {
    auto* control = Add<TAdvPicture>(10, 10, 24, 14);
    ShowForm();
    auto one = StreamOf(MakeGif({10}));
    control->Picture()->LoadFromStream(*one);
    control->SetAnimate(true);
    for (int i = 0; i < 5; ++i) {
        Clock::Advance(10);
        Pump();
    }
    // A single-frame GIF never leaves frame 0, even with Animate on and the clock running.
    EXPECT_EQ(control->Picture()->Frame(), 0);
}

TEST(TAdvPicturePaint, PlacesThePictureByPositionAndStretchMode) {
    struct Case {
        const char* name;
        int width;
        int height;
        TPicturePosition position;
        TStretchMode mode;
        TRect bounds;
    };
    // The painted area is 100 x 100, as the tiled count checks. Centring 20 x 10 gives (100 - 20)
    // / 2 = 40 and (100 - 10) / 2 = 45. With aspect it scales by 5 to 100 x 50. Shrinking halves
    // 200 x 100 to 100 x 50, and turns 100 x 200 into 50 x 100 pushed to the right edge.
    const Case cases[] = {
        {"top left", 20, 10, bpTopLeft, smNever, TRect(0, 0, 20, 10)},
        {"top right", 20, 10, bpTopRight, smNever, TRect(80, 0, 100, 10)},
        {"bottom left", 20, 10, bpBottomLeft, smNever, TRect(0, 90, 20, 100)},
        {"bottom right", 20, 10, bpBottomRight, smNever, TRect(80, 90, 100, 100)},
        {"centre", 20, 10, bpCenter, smNever, TRect(40, 45, 60, 55)},
        {"tiled", 20, 10, bpTiled, smNever, TRect(0, 0, 100, 100)},
        {"stretched", 20, 10, bpStretched, smNever, TRect(0, 0, 100, 100)},
        {"stretched with aspect", 20, 10, bpStretchedWithAspect, smNever, TRect(0, 0, 100, 50)},
        {"shrunk, top left", 200, 100, bpTopLeft, smShrink, TRect(0, 0, 100, 50)},
        {"shrunk, bottom right", 100, 200, bpBottomRight, smShrink, TRect(50, 0, 100, 100)},
        {"shrunk, centre", 200, 100, bpCenter, smShrink, TRect(0, 25, 100, 75)},
    };
    for (const Case& c : cases) {
        // A new control per case; none sets bounds, so each paints at the same default size.
        TAdvPicture control(nullptr);
        auto file = BitmapFile(c.width, c.height, clRed);
        control.Picture()->LoadFromStream(*file);
        control.SetPicturePosition(c.position);
        control.SetStretchMode(c.mode);
        auto bitmap = PaintControl(&control);
        EXPECT_EQ(BoundsOfColor(*bitmap, clRed), c.bounds) << c.name;
        // Tiling must cover every pixel, not just reach the corners the bounds show.
        if (c.position == bpTiled) {
            EXPECT_EQ(CountColor(*bitmap, clRed), 100 * 100) << c.name;
        }
    }
}

// An enhanced metafile one inch by half an inch (its reference device has a pixel to the millimetre)
// whose one rectangle covers more than the whole frame in red.
std::unique_ptr<TMemoryStream> RedMetafile() {
    codecs::Bytes bytes;
    // Each value goes out as four little-endian bytes; negatives pass through uint64, so -10 is
    // written as F6 FF FF FF.
    auto put = [&](std::initializer_list<std::int64_t> values) {
        for (std::int64_t v : values)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    };
    // The header's 22 values make 88 bytes. Each record's size is its value count times four, and
    // the thirteenth value is the sum of all five records, 88 + 24 + 12 + 24 + 20 = 168, which is
    // the whole stream.
    put({1, 88, 0, 0, 25, 12,  0,   0,   2540, 1270, 0x464D4520, 0x10000, 88 + 24 + 12 + 24 + 20,
         5, 2,  0, 0, 0,  100, 100, 100, 100});
    put({39, 24, 1, 0, 0x0000FF, 0});  // a solid red brush as object 1
    put({37, 12, 1});                  // selected
    // The rectangle runs from -10 to 100, past every edge of the frame, so the whole drawn area
    // should turn red.
    put({43, 24, -10, -10, 100, 100}); // the rectangle
    put({14, 20, 0, 16, 20});          // the end
    return StreamOf(bytes);
}

TEST(TAdvPicturePaint, AMetafileIsSizedByItsFrameAndDrawnToTheRectangle) {
    for (TPicturePosition position : {bpTopLeft, bpStretched}) {
        TAdvPicture control(nullptr);
        auto file = RedMetafile();
        control.Picture()->LoadFromStream(*file);
        // The reported 96 x 48 keeps the frame's 2:1 shape.
        EXPECT_EQ(control.Picture()->Width(), 96);
        EXPECT_EQ(control.Picture()->Height(), 48);
        control.SetPicturePosition(position);
        auto bitmap = PaintControl(&control);
        const TRect expected = position == bpTopLeft ? TRect(0, 0, 96, 48) : TRect(0, 0, 100, 100);
        EXPECT_EQ(BoundsOfColor(*bitmap, clRed), expected);
        // Every pixel of the expected rectangle is red, so the metafile fills its whole
        // destination, whether at its own size at top left or stretched over 100 x 100.
        EXPECT_EQ(CountColor(*bitmap, clRed), expected.Width() * expected.Height());
    }
}

TEST(TAdvPicturePaint, APictureWithoutSizeDrawsNothingInEveryPlacement) {
    // Bytes no loader reads leave a picture that is not empty but has no size.
    for (TPicturePosition position : {bpTopLeft, bpCenter, bpTiled, bpStretched, bpStretchedWithAspect})
        for (TStretchMode mode : {smNever, smShrink}) {
            TAdvPicture control(nullptr);
            auto garbage = StreamOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
            // The load throws yet leaves a non-empty picture of maximum width 0, and every
            // placement and stretch mode must then paint nothing.
            EXPECT_THROW(control.Picture()->LoadFromStream(*garbage), Exception);
            ASSERT_FALSE(control.Picture()->Empty());
            EXPECT_EQ(control.Picture()->GetMaxWidth(), 0);
            control.SetPicturePosition(position);
            control.SetStretchMode(mode);
            auto bitmap = PaintControl(&control);
            // The whole 100 x 100 area stays the white background.
            EXPECT_EQ(CountColor(*bitmap, clWhite), 100 * 100) << "position " << position << " mode " << mode;
        }
}

TEST(TAdvPicturePaint, BorderAndEmptyText) {
    struct Case {
        const char* name;
        AdvPicture::TBorderStyle style;
        bool withPicture;
        bool border;
    };
    // bEmpty draws the border only while no picture is loaded; bDesign draws none at run time.
    const Case cases[] = {
        {"always, with a picture", AdvPicture::bAlways, true, true},
        {"empty, while empty", AdvPicture::bEmpty, false, true},
        {"empty, with a picture", AdvPicture::bEmpty, true, false},
        {"design, at run time", AdvPicture::bDesign, false, false},
        {"never", AdvPicture::bNever, false, false},
    };
    for (const Case& c : cases) {
        TAdvPicture control(nullptr);
        control.SetBorderStyle(c.style);
        // A solid green pen, so the border's extent can be read as the green pixels.
        control.SetBorderPenStyle(psSolid);
        control.SetBorderColor(clGreen);
        control.SetEmptyText(u"No picture here");
        control.Font()->SetColor(clBlue);
        if (c.withPicture) {
            auto file = BitmapFile(10, 10, clRed);
            control.Picture()->LoadFromStream(*file);
        }
        auto bitmap = PaintControl(&control);
        // A drawn border spans the full 100 x 100 bounds; with no border, the green bounds are an
        // empty rectangle.
        EXPECT_EQ(BoundsOfColor(*bitmap, clGreen), c.border ? TRect(0, 0, 100, 100) : TRect()) << c.name;
        // The text shows only while empty, centred between the sides and around the middle.
        TRect text = BoundsOfColor(*bitmap, clBlue);
        if (c.withPicture) {
            EXPECT_TRUE(text.IsEmpty()) << c.name;
        } else {
            ASSERT_FALSE(text.IsEmpty()) << c.name;
            // The text stays at least 4 pixels inside either side, and its vertical middle lies
            // within 10 pixels of 50.
            EXPECT_GE(text.Left, 4) << c.name;
            EXPECT_LE(text.Right, 96) << c.name;
            EXPECT_NEAR((text.Top + text.Bottom) / 2, 50, 10) << c.name;
        }
    }
}

TEST(PictureDialogFilter, JoinsTheTypesInTheirFixedOrder) {
    struct Case {
        TImageFileTypes types;
        const char16_t* filter;
    };
    // Entries come in a fixed order whatever order the set lists (jpg, jpeg, png, ico, emf in the
    // last case), and itJPEG adds one entry per extension. An All entry joining every pattern
    // comes first only with itAll, and itAll alone or an empty set gives an empty filter.
    const Case cases[] = {
        {{}, u""},
        {{itAll}, u""},
        {{itJPEG}, u"JPG Images (*.jpg)|*.jpg|JPEG Images (*.jpeg)|*.jpeg"},
        {{itBMP, itGIF, itAll},
         u"All (*.gif;*.bmp)|*.gif;*.bmp|GIF Images (*.gif)|*.gif|Bitmap images (*.bmp)|*.bmp"},
        {{itEMF, itICO, itPNG, itJPEG, itAll},
         u"All (*.jpg;*.jpeg;*.png;*.ico;*.emf)|*.jpg;*.jpeg;*.png;*.ico;*.emf|JPG Images (*.jpg)|*.jpg|JPEG "
         u"Images "
         u"(*.jpeg)|*.jpeg|PNG images (*.png)|*.png|Icons (*.ico)|*.ico|Enhanced metafiles (*.emf)|*.emf"},
    };
    // Both sides go through UTF-8 so that a mismatch prints readable text.
    for (const Case& c : cases)
        EXPECT_EQ(StringToUtf8(PictureDialogFilter(c.types)), StringToUtf8(c.filter));
}

TEST(TAdvPictureClick, ThePictureDialogLoadsTheFileChosenWhenAllowed) {
    // The two-frame GIF file that the dialog's answer points to.
    const std::string path = WriteFile("chosen.gif", MakeGif({10, 10}));
    for (bool allow : {true, false}) {
        win32::RecordingDialogService dialogs;
        // The recording service answers the next file request with this path and keeps the request
        // for the checks below.
        dialogs.AnswerFile({Utf8ToString(path)});
        TAdvPicture control(nullptr);
        control.SetAllowSelectOnClick(true);
        control.SetImageTypes({itGIF, itBMP, itAll});
        std::vector<std::string> events;
        // OnPictureSelect can veto the load through allowed; OnPictureSelected follows only a load
        // that went ahead.
        control.OnPictureSelect = [&](TObject*, String fileName, bool& allowed) {
            events.push_back("select " + StringToUtf8(fileName));
            allowed = allow;
        };
        control.OnPictureSelected = [&](TObject*, String fileName) {
            events.push_back("selected " + StringToUtf8(fileName));
        };
        control.Click();
        ASSERT_EQ(dialogs.Records().size(), 1u);
        const win32::FileRequest& request = dialogs.Records()[0].file;
        // Three filters for {itGIF, itBMP, itAll}: the All entry first, then GIF and BMP.
        ASSERT_EQ(request.filters.size(), 3u);
        EXPECT_EQ(StringToUtf8(request.filters[0].description), "All (*.gif;*.bmp)");
        EXPECT_EQ(StringToUtf8(request.filters[0].patterns), "*.gif;*.bmp");
        if (allow) {
            EXPECT_EQ(events, (std::vector<std::string>{"select " + path, "selected " + path}));
            EXPECT_FALSE(control.Picture()->Empty());
            EXPECT_EQ(control.Picture()->FrameCount(), 2);
        } else {
            // Refused, the picture stays empty and no selected event follows.
            EXPECT_EQ(events, (std::vector<std::string>{"select " + path}));
            EXPECT_TRUE(control.Picture()->Empty());
        }
    }

    // Without AllowSelectOnClick a click shows no dialog.
    win32::RecordingDialogService dialogs;
    TAdvPicture control(nullptr);
    int clicks = 0;
    control.OnClick = [&](TObject*) { ++clicks; };
    // Without AllowSelectOnClick the click reaches OnClick once, and no file request is recorded.
    control.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dialogs.Records().empty());
}

TEST(TIPicture, FilesItCannotReadLeaveItEmptyAndBrokenMetafilesAreRefused) {
    TIPicture picture;
    int before = 0;
    int after = 0;
    picture.OnBeforeLoad = [&](TObject*) { ++before; };
    picture.OnAfterLoad = [&](TObject*) { ++after; };
    // 300 bytes of 0x5A named as a JPEG: no loader reads them, yet the load neither throws nor
    // leaves a picture.
    const std::string garbage = WriteFile("garbage.jpg", codecs::Bytes(300, 0x5A));
    EXPECT_NO_THROW(picture.LoadFromFile(Utf8ToString(garbage)));
    EXPECT_TRUE(picture.Empty());
    // A missing file is handled the same way.
    EXPECT_NO_THROW(picture.LoadFromFile(u"/no/such/picture.png"));
    EXPECT_TRUE(picture.Empty());
    // OnBeforeLoad and OnAfterLoad fire for both failed loads.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);

    // An enhanced metafile's header record (type 1) with the " EMF" signature at offset 40, but no frame,
    // no reference device and no end record.
    codecs::Bytes emf(108, 0);
    emf[0] = 1;
    emf[4] = 108;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    auto stream = StreamOf(emf);
    try {
        picture.LoadFromStream(*stream);
        // Reaching this line means the broken metafile loaded without an exception.
        ADD_FAILURE() << "a broken metafile was loaded";
    } catch (const Exception& e) {
        // The refusal carries this exact message.
        EXPECT_EQ(StringToUtf8(e.Message()), "Could not load image. Invalid format");
    }
}

TEST(TIPicture, AddressesNameAResourceOrAFile) {
    codecs::Bytes gif = MakeGif({10, 10, 10});
    win32::RegisterResource(RT_RCDATA, u"ABOUTPICTURE", std::span<const BYTE>(gif.data(), gif.size()));
    const std::string path = WriteFile("about.gif", MakeGif({10}));
    struct Case {
        std::string url;
        int frames; // -1: nothing loaded
    };
    const Case cases[] = {
        {"res://AboutPicture", 3},
        {"FILE://" + path, 1},
        {"RES://", -1},
        {"http://example/picture.gif", -1},
    };
    for (const Case& c : cases) {
        TIPicture picture;
        picture.LoadFromURL(Utf8ToString(c.url));
        EXPECT_EQ(picture.Empty(), c.frames < 0) << c.url;
        EXPECT_EQ(picture.FrameCount(), c.frames) << c.url;
        // ID keeps the address exactly as given, except that for the http address it stays empty.
        EXPECT_EQ(StringToUtf8(picture.ID()), c.url.rfind("http", 0) == 0 ? "" : c.url) << c.url;
    }
}

TEST(TAdvPicture, AutoSizeTakesThePicturesSize) {
    TAdvPicture control(nullptr);
    // AutoSize is set before the load, so the load itself resizes the control to the picture's 30
    // x 20.
    control.SetAutoSize(true);
    auto file = BitmapFile(30, 20, clRed);
    control.Picture()->LoadFromStream(*file);
    EXPECT_EQ(control.Width(), 30);
    EXPECT_EQ(control.Height(), 20);
}

TEST(TAdvPictureStream, ThePictureTravelsAsTheFormsBinaryData) {
    AdvPictureStartup();
    TAdvPicture control(nullptr);
    control.SetName(u"About");
    auto file = BitmapFile(12, 8, clRed);
    control.Picture()->LoadFromStream(*file);
    control.SetPicturePosition(bpCenter);
    TMemoryStream binary;
    // Written to binary and converted to text, so the stored properties can be searched by name.
    WriteComponent(binary, &control);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    std::string description(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
    EXPECT_NE(description.find("object About: TAdvPicture"), std::string::npos) << description;
    EXPECT_NE(description.find("Picture.Data = {"), std::string::npos) << description;
    EXPECT_NE(description.find("PicturePosition = bpCenter"), std::string::npos) << description;
    // StretchMode and BorderStyle keep their defaults and are therefore not written.
    EXPECT_EQ(description.find("StretchMode"), std::string::npos) << description;
    EXPECT_EQ(description.find("BorderStyle"), std::string::npos) << description;

    text.SetPosition(0);
    TMemoryStream again;
    // The text goes back to binary and is read as a new component, which read owns.
    ObjectTextToBinary(text, again);
    again.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponent(again, nullptr));
    auto* copy = dynamic_cast<TAdvPicture*>(read.get());
    ASSERT_NE(copy, nullptr);
    // The copy's picture comes from Picture.Data already decoded, with its 12-pixel width and the
    // centred position restored.
    EXPECT_TRUE(copy->Picture()->Decoded());
    EXPECT_EQ(copy->Picture()->Width(), 12);
    EXPECT_EQ(copy->PicturePosition(), bpCenter);
    EXPECT_EQ(copy->Version(), u"1.5.0.0");
}

} // namespace
