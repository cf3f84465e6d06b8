// Tests of the picture classes: round trips of every format through files and streams, malformed data,
// bitmap formats and handles, GIF frames, JPEG options and pictures inside component streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/Gif.h"
#include "platform/codecs/Png.h"
#include "platform/framework/Filer.h"
#include "platform/framework/GifImg.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Jpeg.h"
#include "platform/framework/ObjectText.h"
#include "platform/framework/PngImage.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UString.h"
#include "platform/win32/resources.h"
#include "platform/win32/winuser.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestSupport.h"
#include "tools/counted-heap/CountedHeap.h"

// A component with the picture-valued properties forms stream.
class TGraphicHolder : public TComponent {
    DECLARE_CLASS(TGraphicHolder, TComponent)

public:
    // The font, glyph and picture are made here and never reset, so the accessors never return
    // null.
    explicit TGraphicHolder(TComponent* owner)
        : TComponent(owner), FFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()),
          FPicture(std::make_unique<TPicture>()) {}

    TFont* Font() const { return FFont.get(); }
    // Each setter copies the given object's content into the owned one with Assign and never keeps
    // the pointer. A caller's temporary, as in the stream test, may therefore be destroyed right
    // after the call.
    void SetFont(TFont* value) { FFont->Assign(value); }
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* value) { FGlyph->Assign(value); }
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* value) { FPicture->Assign(value); }

private:
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TPicture> FPicture;
};

DEFINE_CLASS(TGraphicHolder, PROPERTY(Font), PROPERTY(Glyph), PROPERTY(Picture))

namespace {

// Colour i fills the quadrant at column i % 2 and row i / 2: red top-left, lime top-right, blue
// bottom-left, yellow bottom-right.
const TColor kQuadrants[4] = {clRed, clLime, clBlue, clYellow};

// 32 by 32 pixels in four solid quadrants, which every format keeps (JPEG nearly: its colour blocks
// are 16 pixels a side).
std::unique_ptr<TBitmap> QuadrantBitmap(TPixelFormat format = pfDevice) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(32, 32);
    for (int i = 0; i < 4; ++i) {
        // The drawing is made in the device format and converted afterwards by SetPixelFormat. For
        // pf1bit the quadrants alternate white, black, white, black instead, two colours being all
        // that format holds.
        bitmap->Canvas()->Brush()->SetColor(format == pf1bit ? (i % 2 ? clBlack : clWhite) : kQuadrants[i]);
        bitmap->Canvas()->FillRect(Bounds((i % 2) * 16, (i / 2) * 16, 16, 16));
    }
    bitmap->SetPixelFormat(format);
    return bitmap;
}

// The graphic drawn on white, as COLORREF values, top row first.
std::vector<TColor> Rendered(TGraphic* graphic) {
    // Pixels are appended row by row, so pixel (x, y) sits at index y * width + x; Distance relies
    // on this with a width of 32.
    TBitmap target;
    target.SetSize(graphic->Width(), graphic->Height());
    target.Canvas()->Draw(0, 0, graphic);
    std::vector<TColor> pixels;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            pixels.push_back(target.Canvas()->Pixels(x, y));
    return pixels;
}

// The largest difference of a channel between two renderings of the quadrants, leaving out the pixels
// within margin of the lines between quadrants (where JPEG blends the colours).
int Distance(const std::vector<TColor>& a, const std::vector<TColor>& b, int margin = 0) {
    // Renderings of different sizes give 1000, more than any byte difference of 255 can reach, so
    // they always exceed a tolerance.
    if (a.size() != b.size())
        return 1000;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int x = static_cast<int>(i % 32), y = static_cast<int>(i / 32);
        // With margin 3, columns 14 to 18, below 3 and from 29 up are skipped, and the same rows.
        if (margin > 0 && (std::abs(x - 16) < margin || std::abs(y - 16) < margin || x < margin ||
                           y < margin || x >= 32 - margin || y >= 32 - margin))
            continue;
        // Shifts of 0, 8 and 16 pick the three colour bytes of a COLORREF; the result is the worst
        // single byte difference.
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(((a[i] >> shift) & 0xFF) - ((b[i] >> shift) & 0xFF)));
    }
    return worst;
}

std::vector<Byte> Bytes(TGraphic& graphic) {
    TMemoryStream stream;
    graphic.SaveToStream(stream);
    // Only Size() bytes from the start of Memory() are copied, which is the saved picture as
    // written.
    auto* data = static_cast<Byte*>(stream.Memory());
    return std::vector<Byte>(data, data + stream.Size());
}

void WriteFile(const String& fileName, const std::vector<Byte>& bytes) {
    // fmCreate creates the file or replaces what was there.
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

String Folder(const std::string& name) {
    // The trailing slash lets callers append a file name directly.
    return Utf8ToString(testing_support::MakeTestFolder(name)) + u"/";
}

// make builds the graphic under test from the quadrant bitmap. tolerance is the largest Distance
// allowed, and margin is passed as Distance's third argument.
struct FormatCase {
    const char* name;
    const char16_t* extension;
    TClass graphicClass;
    std::function<std::unique_ptr<TGraphic>(TBitmap&)> make;
    int tolerance;
    int margin; // pixels left out around the quadrants' edges
};

// The target class converts the bitmap in its own Assign.
template <class G> std::unique_ptr<TGraphic> Converted(TBitmap& bitmap) {
    auto graphic = std::make_unique<G>();
    graphic->Assign(&bitmap);
    return graphic;
}

std::unique_ptr<TGraphic> AsIcon(TBitmap& bitmap) {
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromImage(bitmap.ToImage());
    return icon;
}

// A plain copy, so the bitmap case runs through the same steps as the other formats.
std::unique_ptr<TGraphic> AsBitmap(TBitmap& bitmap) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(&bitmap);
    return copy;
}

class GraphicsFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(GraphicsFormatTest, RoundTripsThroughFileAndStream) {
    const FormatCase& c = GetParam();
    auto bitmap = QuadrantBitmap();
    std::vector<TColor> original = Rendered(bitmap.get());
    std::unique_ptr<TGraphic> graphic = c.make(*bitmap);
    // A make function that produced another class stops the case here, before any file is written.
    ASSERT_EQ(graphic->ClassType(), c.graphicClass);

    // By extension from a file.
    String fileName = Folder(std::string("format-") + c.name) + u"picture." + c.extension;
    // Loading from the file chooses the class by extension. changes counts OnChange calls, and the
    // load must raise at least one.
    graphic->SaveToFile(fileName);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(fileName);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassType(), c.graphicClass);
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 32);
    EXPECT_LE(Distance(Rendered(picture.Graphic()), original, c.margin), c.tolerance);
    EXPECT_GE(changes, 1);

    // By signature from a stream that holds more after the picture's start.
    TMemoryStream stream;
    graphic->SaveToStream(stream);
    // The stream is rewound to the picture's first byte before it is read.
    stream.SetPosition(0);
    TPicture fromStream;
    fromStream.LoadFromStream(stream);
    ASSERT_NE(fromStream.Graphic(), nullptr);
    EXPECT_EQ(fromStream.Graphic()->ClassType(), c.graphicClass);
    EXPECT_LE(Distance(Rendered(fromStream.Graphic()), original, c.margin), c.tolerance);

    // Assign copies the picture into a graphic of the same class.
    TPicture copy;
    // Assign must make a graphic of its own: the pointers differ while the class and rendering
    // match.
    copy.Assign(&fromStream);
    ASSERT_NE(copy.Graphic(), fromStream.Graphic());
    EXPECT_EQ(copy.Graphic()->ClassType(), c.graphicClass);
    EXPECT_LE(Distance(Rendered(copy.Graphic()), original, c.margin), c.tolerance);
}

// A picture that memory cannot hold is refused with the format's error when it is read or drawn, never
// by ending the program.
TEST_P(GraphicsFormatTest, RefusesWhatMemoryCannotHold) {
    // The picture is saved and the board filled before the limit is set, so only the load and the
    // draw run under it. The limit returns to 0 before the EXPECT, whose failure message also
    // allocates. The check accepts a class name beginning with E, while a std::exception is
    // reported behind a prefix that does not.
    const FormatCase& c = GetParam();
    std::unique_ptr<TGraphic> graphic = c.make(*QuadrantBitmap());
    TMemoryStream stream;
    graphic->SaveToStream(stream);
    stream.SetPosition(0);
    TBitmap board(8, 8);
    board.Canvas()->FillRect(Rect(0, 0, 8, 8));
    std::string raised = "(nothing raised)";
    counted_heap::SetLargestRequest(1024);
    try {
        // A GIF reads its frames and composes its screen when it is drawn.
        graphic->LoadFromStream(stream);
        board.Canvas()->StretchDraw(Rect(0, 0, 8, 8), graphic.get());
    } catch (const Exception& e) {
        raised = StringToUtf8(e.ClassName());
    } catch (const std::exception& e) {
        raised = std::string("the C++ runtime's ") + e.what();
    }
    counted_heap::SetLargestRequest(0);
    EXPECT_EQ(raised.rfind('E', 0), 0u) << raised;
}

// Every format but JPEG must render exactly; JPEG may differ by 12 per channel outside 3 pixels of
// the quadrant lines and the edges.
INSTANTIATE_TEST_SUITE_P(
    Formats, GraphicsFormatTest,
    testing::Values(FormatCase{"bmp", u"bmp", TBitmap::StaticClass(), AsBitmap, 0, 0},
                    FormatCase{"png", u"png", TPngImage::StaticClass(), Converted<TPngImage>, 0, 0},
                    FormatCase{"jpeg", u"jpg", TJPEGImage::StaticClass(), Converted<TJPEGImage>, 12, 3},
                    FormatCase{"gif", u"gif", TGIFImage::StaticClass(), Converted<TGIFImage>, 0, 0},
                    FormatCase{"ico", u"ico", TIcon::StaticClass(), AsIcon, 0, 0}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Returns the message of an exception of class E. Any other framework exception comes back
// labelled wrong class with its name, so the comparison with the expected text fails and shows
// what was raised; exceptions of other types are not caught.
template <class E> std::string Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return StringToUtf8(e.Message());
    } catch (const Exception& e) {
        return "wrong class " + StringToUtf8(e.ClassName()) + ": " + StringToUtf8(e.Message());
    }
    return "(nothing raised)";
}

// The vector is taken by value, so the caller's bytes stay whole.
std::vector<Byte> Cut(std::vector<Byte> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(GraphicsPictureTest, MalformedFilesRaiseTheFormatsErrors) {
    auto bitmap = QuadrantBitmap();
    std::vector<Byte> bmp = Bytes(*bitmap);
    std::vector<Byte> png = Bytes(*Converted<TPngImage>(*bitmap));
    std::vector<Byte> jpeg = Bytes(*Converted<TJPEGImage>(*bitmap));
    std::vector<Byte> gif = Bytes(*Converted<TGIFImage>(*bitmap));
    std::vector<Byte> ico = Bytes(*AsIcon(*bitmap));
    String folder = Folder("malformed");

    // load returns an action that writes the bytes under the given name and loads that file into a
    // fresh picture. The inner lambda captures by value, so the bytes live in the closure that
    // Raised calls later.
    auto load = [&](const char16_t* name, const std::vector<Byte>& bytes) {
        return [=] {
            WriteFile(folder + name, bytes);
            TPicture picture;
            picture.LoadFromFile(folder + name);
        };
    };
    // A BMP cut at 60 bytes, a three-byte file starting BM, and PNG bytes under a .bmp name all
    // give the bitmap error. The last of these shows that the extension, not the content, chooses
    // the reader for a file; the BMP bytes named .png likewise get the PNG header error.
    EXPECT_EQ(Raised<EInvalidGraphic>(load(u"cut.bmp", Cut(bmp, 60))), "Bitmap image is not valid");
    EXPECT_EQ(Raised<EInvalidGraphic>(load(u"tiny.bmp", {'B', 'M', 1})), "Bitmap image is not valid");
    EXPECT_EQ(Raised<EInvalidGraphic>(load(u"png.bmp", png)), "Bitmap image is not valid");
    EXPECT_EQ(Raised<EPNGError>(load(u"cut.png", Cut(png, png.size() - 20))),
              StringToUtf8(Consts::EPNGUnexpectedEndText));
    EXPECT_EQ(Raised<EPNGError>(load(u"bmp.png", bmp)), StringToUtf8(Consts::EPNGInvalidFileHeaderText));
    // JPEG messages carry a number after JPEG error #, so only that prefix is compared.
    EXPECT_EQ(Raised<EJPEG>(load(u"cut.jpg", Cut(jpeg, jpeg.size() / 2))).rfind("JPEG error #", 0), 0u);
    EXPECT_EQ(Raised<EGIFException>(load(u"cut.gif", Cut(gif, gif.size() - 6))), "Premature end of data");
    EXPECT_EQ(Raised<EInvalidGraphic>(load(u"cut.ico", Cut(ico, 30))), "Icon image is not valid");
    // An extension with no registered format is named in the message.
    EXPECT_EQ(Raised<EInvalidGraphic>(load(u"picture.xyz", bmp)), "Unknown picture file extension (.xyz)");
    // A stream has no extension, so text that matches no format gives the generic Invalid image.
    EXPECT_EQ(Raised<EInvalidGraphic>([] {
                  TMemoryStream stream;
                  stream.WriteBuffer("not a picture", 13);
                  stream.SetPosition(0);
                  TPicture picture;
                  picture.LoadFromStream(stream);
              }),
              "Invalid image");
    // A failed load leaves the picture as it was.
    TPicture picture;
    picture.SetGraphic(bitmap.get());
    EXPECT_THROW(picture.LoadFromFile(folder + u"cut.bmp"), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 32);
}

// A picture saved to a file the disk cannot take whole fails naming the file and the reason, and the file
// that stood there stays as it was.
TEST(GraphicsPictureTest, APictureTheDiskCannotTakeKeepsTheOldFile) {
    // The test is skipped, not failed, when no small file system can be mounted. The file holds
    // old, written before the disk is filled. The 200 by 200 24-bit bitmap has 200 * 200 * 3 =
    // 120000 bytes of pixels, and the save must fail naming the path and the system's reason.
    // Names must list only filler and picture.bmp, so no partly written or temporary file may be
    // left beside them.
    testing_support::FullFileSystem disk("picture-full");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const std::string path = disk.Folder() + "/picture.bmp";
    std::ofstream(path) << "old";
    ASSERT_TRUE(disk.Fill(8192));
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(200, 200);
    String message = u"(saved)";
    try {
        bitmap.SaveToFile(Utf8ToString(path));
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, u"Cannot write to file \"" + Utf8ToString(path) + u"\". No space left on device.");
    EXPECT_EQ(disk.Bytes(path), "old");
    EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "picture.bmp"}));
}

TEST(GraphicsPictureTest, BitmapKeepsItsPixelFormatThroughBmp) {
    // Each format is saved and read back. The format must return unchanged, and the rendering must
    // equal that of the device-format quadrants, or of the black and white ones for pf1bit; only
    // pf1bit reports Monochrome.
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(StringToUtf8(GetEnumName(TypeInfoOf<TPixelFormat>(), format)));
        auto bitmap = QuadrantBitmap(format);
        TMemoryStream stream;
        bitmap->SaveToStream(stream);
        stream.SetPosition(0);
        TBitmap loaded;
        loaded.LoadFromStream(stream);
        EXPECT_EQ(loaded.PixelFormat(), format);
        // The colours survive the conversion to the format and the file.
        EXPECT_EQ(Rendered(&loaded), Rendered(QuadrantBitmap(format == pf1bit ? pf1bit : pfDevice).get()));
        EXPECT_EQ(loaded.Monochrome(), format == pf1bit);
    }
}

// tail is written after the bitmap, and loading must leave the stream at the bitmap's end with
// those four bytes unread.
TEST(GraphicsPictureTest, BitmapStreamsStopAtTheirEnd) {
    auto bitmap = QuadrantBitmap();
    TMemoryStream stream;
    bitmap->SaveToStream(stream);
    Int64 end = stream.Position();
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end);
}

TEST(GraphicsPictureTest, BitmapSizeFormatAndHandles) {
    auto bitmap = QuadrantBitmap();
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->SetSize(40, 10); // keeps what fits; the new part takes the brush
    // (31, 0) lies in the top-right lime quadrant, inside both the old and the new size; (39, 9)
    // is in the added columns.
    EXPECT_EQ(bitmap->Canvas()->Pixels(31, 0), clLime);
    EXPECT_EQ(bitmap->Canvas()->Pixels(39, 9), clBlack);
    // Rows stay where they were, whichever way the picture grows or shrinks.
    auto tall = QuadrantBitmap();
    tall->Canvas()->Brush()->SetColor(clBlack);
    tall->SetSize(20, 40);
    // Growing to 20 by 40 keeps columns 0 to 19 and rows 0 to 31, so (19, 31) stays in the yellow
    // quadrant and row 32 is the first added black row.
    EXPECT_EQ(tall->Canvas()->Pixels(0, 15), kQuadrants[0]);
    EXPECT_EQ(tall->Canvas()->Pixels(0, 16), kQuadrants[2]);
    EXPECT_EQ(tall->Canvas()->Pixels(19, 31), kQuadrants[3]);
    EXPECT_EQ(tall->Canvas()->Pixels(0, 32), clBlack);
    // Converting to pf8bit gives a DIB, and the two sampled colours keep their values in it.
    bitmap->SetPixelFormat(pf8bit);
    EXPECT_EQ(bitmap->HandleType(), bmDIB);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(31, 0), clLime);
    // pfCustom cannot be set.
    EXPECT_THROW(bitmap->SetPixelFormat(pfCustom), EInvalidGraphic);

    // The released handle belongs to the caller; the bitmap keeps its picture.
    HBITMAP handle = bitmap->ReleaseHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(bitmap->Handle(), handle);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(31, 0), clLime);
    BITMAP info{};
    // GetObjectW shows the released handle is still a bitmap object with the resized width of 40.
    ASSERT_NE(GetObjectW(handle, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 40);
    // Adopting a bitmap object takes its size and pixels.
    TBitmap adopted;
    adopted.SetHandle(handle);
    EXPECT_EQ(adopted.Width(), 40);
    EXPECT_EQ(adopted.Canvas()->Pixels(31, 0), clLime);

    // SetMonochrome(true) switches the format to pf1bit; a negative width is refused with
    // EInvalidGraphic.
    bitmap->SetMonochrome(true);
    EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_TRUE(bitmap->Monochrome());
    EXPECT_THROW(bitmap->SetSize(-1, 5), EInvalidGraphic);

    // A bitmap with no width but some height grows from nothing: every new pixel takes the brush.
    TBitmap thin;
    thin.SetSize(0, 12);
    thin.Canvas()->Brush()->SetColor(clBlue);
    thin.SetSize(6, 12);
    EXPECT_EQ(thin.Canvas()->Pixels(5, 11), clBlue);
}

TEST(GraphicsPictureTest, BitmapFromProgramResources) {
    auto bitmap = QuadrantBitmap(pf24bit);
    std::vector<Byte> file = Bytes(*bitmap);
    // The whole file, header included, is registered under one name. The packed DIB is the same
    // bytes without the 14-byte BITMAPFILEHEADER.
    win32::RegisterResource(RT_BITMAP, u"GRAPHICSTESTQUADRANTS", file);
    // The same picture as a packed DIB, as resource compilers store bitmaps.
    std::vector<Byte> dib(file.begin() + 14, file.end());
    win32::RegisterResource(RT_BITMAP, u"GRAPHICSTESTDIB", dib);

    // The first name is looked up in mixed case though it was registered in upper case, so the
    // lookup must ignore case. Both forms must render like the source.
    for (const char16_t* name : {u"GraphicsTestQuadrants", u"GRAPHICSTESTDIB"}) {
        TBitmap loaded;
        loaded.LoadFromResourceName(0, name);
        EXPECT_EQ(Rendered(&loaded), Rendered(bitmap.get()));
    }
    TBitmap missing;
    EXPECT_EQ(Raised<EResNotFound>([&] { missing.LoadFromResourceName(0, u"NOSUCHBITMAP"); }),
              "Resource NOSUCHBITMAP not found");
}

TEST(GraphicsPictureTest, PictureHoldsBitmapOrIconAndReportsChanges) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    // Bitmap() makes the picture hold a bitmap. changes is reset after SetSize so that only the
    // canvas fill is counted, which shows drawing on the bitmap reaches the picture's OnChange.
    TBitmap* bitmap = picture.Bitmap();
    bitmap->SetSize(4, 4);
    changes = 0;
    bitmap->Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(changes, 1);
    TIcon* icon = picture.Icon(); // replaces the bitmap
    EXPECT_EQ(picture.Graphic(), icon);
    EXPECT_TRUE(icon->Empty());
    // The new icon is empty, and an icon's size cannot be set: SetWidth throws.
    EXPECT_THROW(icon->SetWidth(5), EInvalidGraphicOperation);

    // A format registered later for an extension wins.
    TPicture::RegisterFileFormat(u"pic", u"Test pictures", TPngImage::StaticClass());
    String name = Folder("registered") + u"a.pic";
    Converted<TPngImage>(*QuadrantBitmap())->SaveToFile(name);
    picture.LoadFromFile(name);
    EXPECT_EQ(picture.Graphic()->ClassType(), TPngImage::StaticClass());
    EXPECT_NE(TPicture::GraphicFilter(TPngImage::StaticClass()).find(u"Test pictures (*.pic)|*.pic"),
              String::npos);
    // After the class is unregistered the .pic file is refused. png is registered again so later
    // tests can still load .png files by extension.
    TPicture::UnregisterGraphicClass(TPngImage::StaticClass());
    EXPECT_THROW(picture.LoadFromFile(name), EInvalidGraphic);
    TPicture::RegisterFileFormat(u"png", u"Portable Network Graphics", TPngImage::StaticClass());
}

TEST(GraphicsPictureTest, IconHandleCarriesThePictureAndMask) {
    auto bitmap = QuadrantBitmap();
    codecs::Image image = bitmap->ToImage();
    // hasAlpha makes the top byte count; the loop clears it to 0 in the top-left quadrant only.
    image.hasAlpha = true;
    for (int y = 0; y < 16; ++y) // the top-left quadrant is transparent
        for (int x = 0; x < 16; ++x)
            image.SetPixel(x, y, image.Pixel(x, y) & 0xFFFFFF);
    TIcon icon;
    icon.LoadFromImage(image);
    HICON handle = icon.Handle();
    ASSERT_NE(handle, nullptr);
    // A second Handle call returns the same handle, not a new one.
    EXPECT_EQ(icon.Handle(), handle);

    TIcon adopted;
    // CopyIcon gives adopted a handle of its own. Adopting must recover the size 32 and the same
    // rendering as the source.
    adopted.SetHandle(CopyIcon(handle));
    EXPECT_EQ(adopted.Width(), 32);
    std::vector<TColor> shown = Rendered(&adopted);
    EXPECT_EQ(shown, Rendered(&icon));
    EXPECT_EQ(shown[0], clWhite); // transparent: the white below shows
    // Index 16 * 32 = 512 is (0, 16), in the bottom-left quadrant, which is blue.
    EXPECT_EQ(shown[16 * 32], clBlue);
    // A pointer to something that is not an icon is refused.
    EXPECT_THROW(adopted.SetHandle(reinterpret_cast<HICON>(&image)), EInvalidGraphic);
}

TEST(GraphicsPictureTest, GifKeepsFramesDelaysAndLoops) {
    // Three 4 by 2 frames, rendered below as red, lime and blue, with delays 10, 20 and 30;
    // loopCount 0 is written into the file.
    std::vector<codecs::GifWriteFrame> frames(3);
    const std::uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 3; ++i) {
        frames[static_cast<size_t>(i)].image = codecs::MakeImage(4, 2, colors[i]);
        frames[static_cast<size_t>(i)].delay = 10 * (i + 1);
    }
    frames[2].image.width = 2; // the last frame covers the left half only
    // Four pixels fill the 2 by 2 frame.
    frames[2].image.pixels.resize(4);
    codecs::GifWriteOptions options;
    options.loopCount = 0;
    codecs::Result<codecs::Bytes> file = codecs::EncodeGif(frames, options);
    ASSERT_TRUE(file.Ok());

    TMemoryStream stream;
    stream.WriteBuffer(file.Value().data(), static_cast<Integer>(file.Value().size()));
    stream.SetPosition(0);
    TGIFImage gif;
    gif.LoadFromStream(stream);
    ASSERT_EQ(gif.Images().Count(), 3);
    EXPECT_EQ(gif.Images()[1].delay, 20);
    // The last frame's bounds are its 2 by 2 area at the origin, while Width stays the 4 of the
    // screen.
    EXPECT_EQ(gif.Images()[2].bounds, Rect(0, 0, 2, 2));
    EXPECT_EQ(gif.LoopCount(), 0);
    EXPECT_EQ(gif.Width(), 4);

    // Pixel 3 is (3, 0) of the first frame.
    EXPECT_EQ(Rendered(&gif)[3], clRed); // the first frame shows
    gif.SetAnimationFrame(2);
    std::vector<TColor> last = Rendered(&gif);
    EXPECT_EQ(last[0], clBlue);
    EXPECT_EQ(last[3], clLime); // the second frame shows beside the third
    // The frames are numbered 0 to 2, so 3 raises EListError.
    EXPECT_THROW(gif.SetAnimationFrame(3), EListError);

    // Written unchanged, it is the same file.
    EXPECT_EQ(Bytes(gif), file.Value());
}

// A picture drawn smaller than it is converts only the pixels that show, and they are the pixels a
// stretching blend of the whole picture gives: inside the board, partly outside it, under a clip, and
// through a scaling mapping mode.
TEST(GraphicsPictureTest, PictureDrawnSmallShowsWhatTheWholePictureBlendsTo) {
    // 37 by 23 pixels with alpha, red, green and blue each varying with x and y, so the pixels
    // blended into one destination pixel differ.
    codecs::Image image;
    image.width = 37;
    image.height = 23;
    image.hasAlpha = true;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(std::uint32_t((x * 7 + y * 3) % 256) << 24 | std::uint32_t(x * 6) << 16 |
                                   std::uint32_t(y * 11) << 8 | std::uint32_t((x * y) % 256));
    codecs::Result<codecs::Bytes> file = codecs::EncodePng(image);
    ASSERT_TRUE(file.Ok());
    TMemoryStream stream;
    stream.WriteBuffer(file.Value().data(), static_cast<Integer>(file.Value().size()));
    stream.SetPosition(0);
    TPngImage png;
    png.LoadFromStream(stream);

    // The whole picture premultiplied in a bitmap, blended by the surface's own stretch.
    TBitmap whole;
    whole.SetPixelFormat(pf32bit);
    whole.SetSize(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<std::uint32_t*>(whole.ScanLine(y));
        for (int x = 0; x < image.width; ++x) {
            // Each channel is multiplied by alpha over 255: a red of 200 at alpha 128 becomes 200
            // * 128 / 255 = 100.
            const std::uint32_t p = image.Pixel(x, y), a = p >> 24;
            row[x] = (a << 24) | ((((p >> 16) & 0xFF) * a / 255) << 16) |
                     ((((p >> 8) & 0xFF) * a / 255) << 8) | ((p & 0xFF) * a / 255);
        }
    }
    // afPremultiplied marks the bitmap's channels as already multiplied by alpha.
    whole.SetAlphaFormat(afPremultiplied);

    struct Case {
        const char* name;
        TRect rect;
        bool clipped;
        bool scaled;
    };
    // Each rectangle is smaller than the 37 by 23 picture; the second starts at (-6, -4), so part
    // of it falls off the board.
    const Case cases[] = {
        {"inside", Rect(2, 1, 14, 10), false, false},
        {"partly outside", Rect(-6, -4, 13, 9), false, false},
        {"under a clip", Rect(1, 2, 19, 14), true, false},
        {"scaled mapping", Rect(1, 1, 9, 7), false, true},
    };
    for (const Case& c : cases) {
        std::vector<TColor> shown[2];
        TGraphic* graphics[2] = {&png, &whole};
        for (int i = 0; i < 2; ++i) {
            // Both graphics are drawn on identical 20 by 15 gray boards under the same clip and
            // mapping.
            TBitmap board;
            board.SetSize(20, 15);
            board.Canvas()->Brush()->SetColor(clGray);
            board.Canvas()->FillRect(Rect(0, 0, 20, 15));
            HDC dc = board.Canvas()->Handle();
            if (c.clipped)
                IntersectClipRect(dc, 4, 3, 11, 12);
            if (c.scaled) {
                // Window extents 2, 3 and viewport extents 3, 4 scale x by 3/2 and y by 4/3.
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, 2, 3, nullptr);
                SetViewportExtEx(dc, 3, 4, nullptr);
            }
            board.Canvas()->StretchDraw(c.rect, graphics[i]);
            // The mode is set back to MM_TEXT before reading, so GetPixel's coordinates are device
            // pixels.
            SetMapMode(dc, MM_TEXT);
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 20; ++x)
                    shown[i].push_back(GetPixel(dc, x, y));
        }
        // The PNG's drawing must equal the premultiplied bitmap's drawing pixel for pixel.
        EXPECT_EQ(shown[1], shown[0]) << c.name;
    }
}

// A 66-byte GIF of an 8192 x 8192 screen and two one-pixel frames, the first disposed to "previous",
// drawn small: the picture holds its one screen, and the drawing only what it shows.
TEST(GraphicsPictureTest, GiantGifScreenDrawnSmallHoldsOneScreen) {
    std::ifstream in(ZELMOR_TESTS_SOURCE "/platform/codecs/fuzz/previous-disposal-giant-screen.gif",
                     std::ios::binary);
    // The file is read whole; the size check stops the test if the file is missing or not the
    // expected one.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 66u);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream.SetPosition(0);
    TGIFImage gif;
    gif.LoadFromStream(stream);
    gif.SetAnimationFrame(1);
    TBitmap board;
    board.SetSize(64, 48);
    // Peak use is measured above the bytes live before the draw. One 8192 by 8192 screen at 4
    // bytes is 268435456 bytes, and the first draw may use that plus 1 MiB.
    const long long live = counted_heap::LiveBytes();
    counted_heap::ResetPeak();
    board.Canvas()->StretchDraw(Rect(0, 0, 64, 48), &gif);
    EXPECT_LT(counted_heap::PeakBytes() - live, 8192LL * 8192 * 4 + (1 << 20));
    // The bytes live after the first draw include the screen now held, so the second draw is
    // allowed only 1 MiB above them.
    const long long screen = counted_heap::LiveBytes();
    counted_heap::ResetPeak();
    board.Canvas()->StretchDraw(Rect(0, 0, 64, 48), &gif);
    EXPECT_LT(counted_heap::PeakBytes() - screen, 1 << 20) << "a second draw converts only what it shows";
}

TEST(GraphicsPictureTest, JpegOptions) {
    auto bitmap = QuadrantBitmap();
    // A noisy picture, so that the quality shows in the size.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bitmap->Canvas()->SetPixels(x, y,
                                        static_cast<TColor>((x * 37 + y * 91) * 2654435761u & 0xFFFFFF));
    TJPEGImage jpeg;
    jpeg.Assign(bitmap.get());
    jpeg.SetCompressionQuality(95);
    size_t fine = Bytes(jpeg).size();
    jpeg.SetCompressionQuality(10);
    // The quality is lowered and Compress called before the size is read again.
    jpeg.Compress();
    EXPECT_LT(Bytes(jpeg).size(), fine);

    jpeg.SetGrayscale(true);
    // A grayscale rendering has equal red, green and blue in every pixel.
    for (TColor p : Rendered(&jpeg))
        EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF));
    // Half scale reports a width of 16 for the 32-pixel picture, and the width cannot be set
    // directly.
    jpeg.SetScale(jsHalf);
    EXPECT_EQ(jpeg.Width(), 16);
    EXPECT_THROW(jpeg.SetWidth(3), EInvalidGraphicOperation);

    TBitmap back;
    // A bitmap assigned from the half-scale JPEG is 32 wide, the picture's full size.
    back.Assign(&jpeg);
    EXPECT_EQ(back.Width(), 32);
}

TEST(GraphicsPictureTest, PicturesRoundTripThroughComponentStreams) {
    // The holder gets bold style, charset 128, a 24-bit glyph and a PNG picture, all copied in by
    // the setters.
    RegisterClass(TGraphicHolder::StaticClass());
    TGraphicHolder holder(nullptr);
    holder.SetName(u"Holder");
    holder.Font()->SetStyle(TFontStyles{fsBold});
    holder.Font()->SetCharset(128);
    auto quadrants = QuadrantBitmap(pf24bit);
    holder.SetGlyph(quadrants.get());
    holder.Picture()->SetGraphic(Converted<TPngImage>(*quadrants).get());

    TMemoryStream binary;
    WriteComponent(binary, &holder);
    binary.SetPosition(0);
    TMemoryStream text;
    // The binary stream is turned into text so properties can be searched as lines. Charset 128 is
    // written under its name SHIFTJIS_CHARSET, and Font.Size must be absent.
    ObjectBinaryToText(binary, text);
    std::string description(static_cast<char*>(text.Memory()), static_cast<size_t>(text.Size()));
    EXPECT_NE(description.find("Font.Charset = SHIFTJIS_CHARSET"), std::string::npos) << description;
    EXPECT_NE(description.find("Font.Style = [fsBold]"), std::string::npos);
    EXPECT_NE(description.find("Glyph.Data = {"), std::string::npos);
    EXPECT_NE(description.find("Picture.Data = {"), std::string::npos);
    EXPECT_EQ(description.find("Font.Size"), std::string::npos); // not stored

    binary.SetPosition(0);
    TGraphicHolder loaded(nullptr);
    // Reading back must restore the style, charset, the glyph's format and pixels, and a picture
    // of class TPngImage with the same rendering.
    ReadComponent(binary, &loaded);
    EXPECT_EQ(loaded.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(loaded.Font()->Charset(), 128);
    EXPECT_EQ(loaded.Glyph()->PixelFormat(), pf24bit);
    EXPECT_EQ(Rendered(loaded.Glyph()), Rendered(quadrants.get()));
    ASSERT_NE(loaded.Picture()->Graphic(), nullptr);
    EXPECT_EQ(loaded.Picture()->Graphic()->ClassType(), TPngImage::StaticClass());
    EXPECT_EQ(Rendered(loaded.Picture()->Graphic()), Rendered(quadrants.get()));

    // An empty glyph and picture are not written.
    TGraphicHolder empty(nullptr);
    TMemoryStream emptyBinary, emptyText;
    WriteComponent(emptyBinary, &empty);
    emptyBinary.SetPosition(0);
    ObjectBinaryToText(emptyBinary, emptyText);
    std::string emptyDescription(static_cast<char*>(emptyText.Memory()),
                                 static_cast<size_t>(emptyText.Size()));
    EXPECT_EQ(emptyDescription.find(".Data"), std::string::npos) << emptyDescription;
    // The font states what the framework's forms always state.
    for (const char* line : {"Font.Charset = DEFAULT_CHARSET", "Font.Color = clWindowText",
                             "Font.Height = -11", "Font.Name = 'Tahoma'", "Font.Style = []"})
        EXPECT_NE(emptyDescription.find(line), std::string::npos) << line;
}

} // namespace
