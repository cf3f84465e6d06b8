// Fuzz target of the caption renderer's mini-HTML, as the collapsible panel and the Office-style check
// box and radio button draw their captions: the first byte picks the mode (paint, hit test, measure),
// word wrap, printing and the measurement cache, the second the rectangle's width; the rest is the
// caption in UTF-8, drawn on a bitmap with an image list and a picture container holding the picture
// "p", then reduced to plain text. Nothing may crash. Crash inputs are kept under
// tests/fuzz/crashes/caption.
#include <cstdint>
#include <string_view>

#include "platform/framework/ImgList.h"
#include "platform/rtl/UString.h"
#include "render/CaptionHTML.h"
#include "render/PictureContainer.h"
#include "tests/fuzz/GridFuzz.h"

namespace {

struct Surroundings {
    Surroundings() : bitmap(128, 64), images(16, 16), container(nullptr) {
        TBitmap image(16, 16);
        images.Add(&image, nullptr);
        // A 2 x 2 bitmap file for <IMG src="p">.
        static const uint8_t bmp[] = {'B', 'M', 70,  0, 0, 0,   0, 0, 0, 0,   54, 0, 0,   0, 40, 0, 0,  0,
                                      2,   0,   0,   0, 2, 0,   0, 0, 1, 0,   24, 0, 0,   0, 0,  0, 16, 0,
                                      0,   0,   0,   0, 0, 0,   0, 0, 0, 0,   0,  0, 0,   0, 0,  0, 0,  0,
                                      0,   0,   255, 0, 0, 255, 0, 0, 0, 255, 0,  0, 255, 0, 0,  0};
        TMemoryStream stream;
        fuzz_support::FillStream(stream, bmp, sizeof bmp);
        TPictureItem* item = container.Items()->Add();
        item->SetName(u"p");
        item->Picture()->LoadFromStream(stream);
    }
    TBitmap bitmap;
    TCustomImageList images;
    TPictureContainer container;
    CaptionMeasures measures;
};

Surroundings& Around() {
    static Surroundings surroundings;
    return surroundings;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const int result = fuzz_support::StartGridPlatform(argc, argv);
    if (result == 0)
        Around();
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int mode = data[0] % 3;
    const bool wordWrap = (data[0] & 4) == 0;
    const bool printing = (data[0] & 8) != 0;
    const bool cached = (data[0] & 16) != 0;
    const int width = data[1];
    const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    Surroundings& around = Around();
    String anchor, plain, detail;
    Integer textWidth = 0, textHeight = 0, count = 0, mouse = 0;
    TRect hover;
    RenderCaptionHTML(around.bitmap.Canvas(), text, TRect(2, 2, 2 + width, 62), &around.images, 20, 8, 0, 1,
                      1, mode == 1, mode == 2, printing, false, true, false, wordWrap, printing ? 2.0 : 1.0,
                      clBlue, clYellow, clRed, clGray, anchor, plain, detail, textWidth, textHeight, count,
                      mouse, hover, nullptr, &around.container, data[0] >> 6, bdLeftToRight,
                      cached ? &around.measures : nullptr);
    (void)CaptionHTMLToPlainText(text);
    if (cached && around.measures.measured.size() > 4096)
        around.measures.measured.clear();
    return 0;
}
