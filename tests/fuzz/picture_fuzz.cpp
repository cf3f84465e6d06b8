// Fuzz target of the picture wrappers over the codecs: the input's first byte chooses the wrapper (the
// framework's PNG, JPEG and GIF images, the picture control's TIPicture, the mini-HTML renderer's
// picture as a picture container holds it, the OLE picture), the rest is the picture's file. What
// loads is drawn stretched onto a small bitmap and, for a GIF, from its later frames too. Loading may
// raise the system's errors; nothing may crash. Crash inputs are kept under tests/fuzz/crashes/picture.
#include <cstdint>

#include "controls/AdvPicture.h"
#include "platform/framework/GifImg.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Jpeg.h"
#include "platform/framework/PngImage.h"
#include "platform/win32/ole/ole.h"
#include "render/PictureContainer.h"
#include "tests/fuzz/GridFuzz.h"

namespace {

// Drawn into a rectangle this small the cost of a draw follows the picture, not the target.
constexpr int kBoard = 24;

void DrawOnBoard(TGraphic& graphic) {
    TBitmap board(kBoard, kBoard);
    board.Canvas()->StretchDraw(Rect(0, 0, kBoard, kBoard), &graphic);
    board.Canvas()->StretchDraw(Rect(kBoard - 3, kBoard - 3, 3, 3), &graphic);
}

template <class Graphic> void LoadAndDraw(Graphic& graphic, const uint8_t* data, size_t size) {
    TMemoryStream stream;
    fuzz_support::FillStream(stream, data, size);
    if (fuzz_support::LoadIgnoringErrors([&] { graphic.LoadFromStream(stream); }) && !graphic.Empty()) {
        (void)graphic.Width();
        (void)graphic.Height();
        DrawOnBoard(graphic);
    }
}

void LoadPictureControlPicture(const uint8_t* data, size_t size) {
    TIPicture picture;
    LoadAndDraw(picture, data, size);
    if (picture.Empty() || !picture.IsGIF())
        return;
    const Integer frames = picture.FrameCount();
    for (Integer frame = 2; frame <= frames && frame <= 4; ++frame) {
        (void)picture.GetFrameTime(frame);
        // Each frame is decoded when it is shown, and one that does not decode raises.
        if (fuzz_support::LoadIgnoringErrors([&] { picture.SetFrame(frame); }))
            DrawOnBoard(picture);
    }
}

void LoadContainerPicture(const uint8_t* data, size_t size) {
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    item->SetName(u"p");
    LoadAndDraw(*item->Picture(), data, size);
    if (THTMLPicture* found = container.FindPicture(u"P"))
        DrawOnBoard(*found);
    if (container.Items()->Animate())
        DrawOnBoard(*item->Picture());
}

void LoadOlePicture(const uint8_t* data, size_t size) {
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK)
        return;
    ULONG written = 0;
    stream->Write(data, static_cast<ULONG>(size), &written);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    IPicture* picture = nullptr;
    if (OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)) == S_OK) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        picture->get_Width(&width);
        picture->get_Height(&height);
        TBitmap board(kBoard, kBoard);
        RECT bounds{0, 0, kBoard, kBoard};
        picture->Render(board.Canvas()->Handle(), 0, kBoard, kBoard, -kBoard, 0, 0, width, height, &bounds);
        picture->Release();
    }
    stream->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz_support::StartGridPlatform(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t* file = data + 1;
    const size_t fileSize = size - 1;
    switch (data[0] % 6) {
    case 0: {
        TPngImage png;
        LoadAndDraw(png, file, fileSize);
        break;
    }
    case 1: {
        TJPEGImage jpeg;
        LoadAndDraw(jpeg, file, fileSize);
        break;
    }
    case 2: {
        TGIFImage gif;
        LoadAndDraw(gif, file, fileSize);
        break;
    }
    case 3:
        LoadPictureControlPicture(file, fileSize);
        break;
    case 4:
        LoadContainerPicture(file, fileSize);
        break;
    default:
        LoadOlePicture(file, fileSize);
        break;
    }
    return 0;
}
