// TGDIPPicture: picture bytes measured and drawn through the GDI+ object layer.
#include "render/GDIPicture.h"

#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/winuser.h"
#include "render/AdvGDIP.h"
#include "render/PictureStream.h"

DEFINE_CLASS(TGDIPPicture, EVENT(OnClear))

TGDIPPicture::TGDIPPicture() : FDatastream(std::make_unique<TMemoryStream>()) {}

TGDIPPicture::~TGDIPPicture() = default;

void TGDIPPicture::FireClear() {
    if (OnClear)
        OnClear(this);
}

void TGDIPPicture::Assign(TPersistent* source) {
    // Copying a picture onto itself would lose its bytes.
    if (source == this)
        return;
    // The picture counts as empty until a copy below says otherwise. A source that is neither a
    // picture nor a graphic returns with this flag set and the bytes unchanged.
    FIsEmpty = true;
    if (source == nullptr) {
        FDatastream->Clear();
        Changed(this);
        FireClear();
        return;
    }
    // Another TGDIPPicture hands over its bytes as they are, and the copy stays empty only if
    // those bytes are empty.
    if (auto* picture = dynamic_cast<TGDIPPicture*>(source)) {
        FDatastream->LoadFromStream(*picture->FDatastream);
        FIsEmpty = FDatastream->Size() == 0;
    } else {
        TGraphic* graphic = dynamic_cast<TGraphic*>(source);
        // A TPicture is unwrapped to the graphic it holds.
        if (auto* framePicture = dynamic_cast<TPicture*>(source)) {
            graphic = framePicture->Graphic();
            if (graphic == nullptr) {
                // Nothing to copy from a picture that holds no graphic: the copy is an empty picture.
                FDatastream->Clear();
                Changed(this);
                return;
            }
        }
        if (graphic == nullptr)
            return;
        // Any other graphic writes itself to a temporary stream, which is rewound so the copy
        // reads it from the start.
        TMemoryStream saved;
        graphic->SaveToStream(saved);
        saved.SetPosition(0);
        FDatastream->LoadFromStream(saved);
        FIsEmpty = false;
    }
    Changed(this);
    GetImageSizes();
}

void TGDIPPicture::LoadFromFile(const String& fileName) {
    try {
        // Other readers may open the file at the same time, but writers may not.
        TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        FDatastream->LoadFromStream(stream);
        FIsEmpty = false;
        FFileName = fileName;
        FireClear();
        GetImageSizes();
        Changed(this);
    } catch (const std::exception&) {
        // A picture that cannot be read is shown as no picture.
        FIsEmpty = true;
    }
}

void TGDIPPicture::LoadFromStream(TStream& stream) {
    FDatastream->LoadFromStream(stream);
    FIsEmpty = false;
    GetImageSizes();
    Changed(this);
}

void TGDIPPicture::SaveToStream(TStream& stream) {
    FDatastream->SaveToStream(stream);
}

// Reading stored data only takes the bytes: sizes are not measured and no change is signalled.
void TGDIPPicture::ReadData(TStream& stream) {
    FDatastream->LoadFromStream(stream);
    FIsEmpty = false;
}

void TGDIPPicture::WriteData(TStream& stream) {
    SaveToStream(stream);
}

void TGDIPPicture::LoadFromResourceName(NativeUInt instance, const String& resName) {
    // A missing named resource is ignored rather than reported.
    render::LoadResourcePicture(instance, resName, render::MissingResource::Ignore,
                                [this](TStream& bytes) { LoadFromStream(bytes); });
}

void TGDIPPicture::LoadFromResourceID(NativeUInt instance, Integer resID) {
    render::LoadResourcePicture(instance, resID, [this](TStream& bytes) { LoadFromStream(bytes); });
}

void TGDIPPicture::LoadFromURL(const String& url) {
    String rest;
    render::UrlKind kind = render::SplitPictureUrl(url, rest);
    if (rest.empty())
        return;
    // Resource names are looked up in the running executable's module. A URL of any other kind, or
    // one with an empty remainder, loads nothing.
    if (kind == render::UrlKind::Resource)
        LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)), rest);
    else if (kind == render::UrlKind::File)
        LoadFromFile(rest);
}

// The bytes are decoded just to read the size. When they are missing or will not decode, false is
// returned and FWidth and FHeight keep their old values.
bool TGDIPPicture::GetImageSizes() {
    if (FIsEmpty || FDatastream->Size() == 0)
        return false;
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    if (!image)
        return false;
    FWidth = static_cast<Integer>(image->GetWidth());
    FHeight = static_cast<Integer>(image->GetHeight());
    return true;
}

void TGDIPPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (FIsEmpty || FDatastream->Size() == 0)
        return;
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    if (!image)
        return;
    TGPGraphics graphics(canvas->Handle());
    // Bitmaps with FTransparentBitmap set are drawn through a TBitmap with automatic transparency,
    // stretched to rect. The stream is rewound before and after so later decodes start at the
    // beginning, and FWidth and FHeight are not updated on this path.
    if (image->GetFormat() == ifBMP && FTransparentBitmap) {
        TBitmap bitmap;
        FDatastream->SetPosition(0);
        bitmap.LoadFromStream(*FDatastream);
        FDatastream->SetPosition(0);
        bitmap.SetTransparentMode(tmAuto);
        bitmap.SetTransparent(true);
        canvas->StretchDraw(rect, &bitmap);
        return;
    }
    // Other formats refresh the size on every draw, and the image is then stretched to fill rect.
    FWidth = static_cast<Integer>(image->GetWidth());
    FHeight = static_cast<Integer>(image->GetHeight());
    graphics.DrawImageRect(image.get(), rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TGDIPPicture::DrawImage(TGPGraphics* graphics, Integer x, Integer y) {
    if (FIsEmpty || FDatastream->Size() == 0 || graphics == nullptr)
        return;
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    // The image is drawn at its own size with its top-left corner at x, y.
    if (image)
        graphics->DrawImage(image.get(), x, y);
}

void TGDIPPicture::DrawImageRect(TGPGraphics* graphics, Integer x, Integer y, Integer w, Integer h) {
    if (FIsEmpty || FDatastream->Size() == 0 || graphics == nullptr)
        return;
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    if (image)
        graphics->DrawImageRect(image.get(), x, y, w, h);
}
