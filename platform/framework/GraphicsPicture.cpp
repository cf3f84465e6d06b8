// TGraphic, TIcon and TPicture with the registry of picture formats by file extension.
#include "platform/framework/Graphics.h"

#include <cstdlib>

#include "platform/codecs/Ico.h"
#include "platform/framework/Filer.h"
#include "platform/framework/GifImg.h"
#include "platform/framework/GraphicsPrivate.h"
#include "platform/framework/Jpeg.h"
#include "platform/framework/PngImage.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winuser.h"

// ---- TGraphic ----

DEFINE_CLASS(TGraphic)

void TGraphic::Changed(TObject*) {
    // The flag is set before OnChange runs, so a handler already sees the graphic as modified.
    FModified = true;
    if (OnChange)
        OnChange(this);
}

// Setting true goes through Changed and notifies listeners; clearing only resets the flag and
// tells no one.
void TGraphic::SetModified(bool value) {
    if (value)
        Changed(this);
    else
        FModified = false;
}

// Only a real change notifies, so setting the current value again raises no OnChange.
void TGraphic::SetTransparent(bool value) {
    if (value != FTransparent) {
        FTransparent = value;
        Changed(this);
    }
}

// Width is set before height; a class whose SetWidth throws, as TIcon's does on a new size, stops
// here before the height is tried.
void TGraphic::SetSize(Integer width, Integer height) {
    SetWidth(width);
    SetHeight(height);
}

void TGraphic::LoadFromFile(const String& fileName) {
    // The file is opened read-only while letting others read it but not write it, so it cannot
    // change under LoadFromStream.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

// As every save of a whole file, the old file stays until the new one is whole on the disk.
void TGraphic::SaveToFile(const String& fileName) {
    TAtomicFileStream stream(fileName);
    SaveToStream(stream);
    // Commit is reached only after SaveToStream has returned; if SaveToStream throws, Commit is
    // skipped.
    stream.Commit();
}

void TGraphic::DefineProperties(TFiler* filer) {
    // The last argument asks the filer to write Data only for a non-empty graphic; reading and
    // writing go through the class's own ReadData and WriteData.
    filer->DefineBinaryProperty(
        u"Data", [this](TStream& stream) { ReadData(stream); },
        [this](TStream& stream) { WriteData(stream); }, !Empty());
}

std::unique_ptr<TGraphic> NewGraphic(TGraphicClass graphicClass) {
    // A null class, a class outside TGraphic's tree or one that cannot be created all raise the
    // same invalid-image error, so callers never get a null result.
    if (graphicClass == nullptr || !graphicClass->InheritsFrom(TGraphic::StaticClass()) ||
        !graphicClass->CanCreate())
        throw EInvalidGraphic(Consts::SInvalidImage);
    return std::unique_ptr<TGraphic>(static_cast<TGraphic*>(graphicClass->Create()));
}

// ---- TIcon ----

DEFINE_CLASS(TIcon)

struct TIcon::Data {
    codecs::IconFile file;
    codecs::Bytes bytes;    // the file as read, written back unchanged
    int current = -1;       // the image shown
    HICON handle = nullptr; // the icon object, owned

    Data() = default;
    // The icon handle is not copied, so each Data owns at most one icon object of its own; a copy
    // builds its own object on its first Handle call.
    Data(const Data& other) : file(other.file), bytes(other.bytes), current(other.current) {}
    Data& operator=(const Data& other) {
        if (this != &other) {
            // The old icon object is freed because it showed the old images; Handle builds a new
            // one on demand.
            FreeHandle();
            file = other.file;
            bytes = other.bytes;
            current = other.current;
        }
        return *this;
    }
    ~Data() { FreeHandle(); }
    void FreeHandle() {
        if (handle != nullptr)
            DestroyIcon(handle);
        handle = nullptr;
    }
};

namespace {

// The image a 32-pixel icon shows: the closest in size, then the deepest.
int ChooseIconImage(const codecs::IconFile& file) {
    // Scores rank images by distance from 32 pixels in each direction, weighted by 1000, less the
    // bit depth. For example, 32x32 at 32 bits scores -32 and beats 32x32 at 8 bits (-8), while
    // 48x48 at 32 bits scores 31968. An icon with no images gives -1, which makes the TIcon empty.
    int best = -1;
    long bestScore = 0;
    for (size_t i = 0; i < file.images.size(); ++i) {
        const codecs::Image& image = file.images[i].image;
        long score =
            std::labs(image.width - 32L) * 1000 + std::labs(image.height - 32L) * 1000 - image.bitsPerPixel;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

} // namespace

TIcon::TIcon() : FData(std::make_unique<Data>()) {}

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* source) {
    if (source == this)
        return;
    // A null source empties the icon; the old Data, and its icon object, goes with the replaced
    // pointer.
    if (source == nullptr) {
        FData = std::make_unique<Data>();
        Changed(this);
        return;
    }
    auto* icon = dynamic_cast<TIcon*>(source);
    if (icon == nullptr) {
        TGraphic::Assign(source);
        return;
    }
    *FData = *icon->FData;
    Changed(this);
}

const codecs::Image* TIcon::CurrentImage() const {
    // current is -1 for an empty icon, so every size query and Draw treats that case as nothing to
    // show.
    if (FData->current < 0)
        return nullptr;
    return &FData->file.images[static_cast<size_t>(FData->current)].image;
}

bool TIcon::Empty() const {
    return CurrentImage() == nullptr;
}

Integer TIcon::Width() const {
    const codecs::Image* image = CurrentImage();
    return image ? image->width : 0;
}

Integer TIcon::Height() const {
    const codecs::Image* image = CurrentImage();
    return image ? image->height : 0;
}

void TIcon::SetWidth(Integer value) {
    // Only the current width is accepted; any other value throws, since an icon's images keep
    // their own sizes.
    if (value != Width())
        throw EInvalidGraphicOperation(Consts::SChangeIconSize);
}

void TIcon::SetHeight(Integer value) {
    if (value != Height())
        throw EInvalidGraphicOperation(Consts::SChangeIconSize);
}

bool TIcon::HandleAllocated() const {
    return FData->handle != nullptr;
}

HICON TIcon::Handle() {
    const codecs::Image* image = CurrentImage();
    // The icon object is built once and cached until the images change; an empty icon returns
    // null.
    if (FData->handle != nullptr || image == nullptr)
        return FData->handle;
    TBitmap color;
    codecs::Image withAlpha = *image;
    // Images without alpha are made fully opaque, so the 32-bit colour bitmap does not come out
    // invisible.
    if (!withAlpha.hasAlpha)
        for (std::uint32_t& p : withAlpha.pixels)
            p |= 0xFF000000;
    withAlpha.hasAlpha = true;
    withAlpha.bitsPerPixel = 32;
    withAlpha.palette.clear();
    color.LoadFromImage(withAlpha);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(image->width, image->height);
    // The monochrome mask marks pixels with alpha under 128 as white and the rest as black. For
    // example, alpha 127 gives white and 128 gives black.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            mask.Canvas()->SetPixels(x, y, (withAlpha.Pixel(x, y) >> 24) < 128 ? clWhite : clBlack);
    ICONINFO info{TRUE, 0, 0, mask.Handle(), color.Handle()};
    FData->handle = CreateIconIndirect(&info);
    return FData->handle;
}

void TIcon::SetHandle(HICON value) {
    if (value == FData->handle)
        return;
    // The new Data is filled in before it replaces the current one, so an icon that GetIconInfo
    // rejects throws and leaves this icon as it was.
    auto data = std::make_unique<Data>();
    if (value != nullptr) {
        ICONINFO info{};
        if (!GetIconInfo(value, &info))
            throw EInvalidGraphic(Consts::SInvalidIcon);
        TBitmap color, mask;
        color.SetHandle(info.hbmColor);
        mask.SetHandle(info.hbmMask);
        codecs::IconImage entry;
        entry.image = color.ToImage();
        entry.image.hasAlpha = true;
        entry.image.palette.clear();
        entry.image.bitsPerPixel = 32;
        for (int y = 0; y < entry.image.height; ++y)
            for (int x = 0; x < entry.image.width; ++x) {
                // Alpha is taken from the mask alone: a non-black mask pixel gets alpha 0 and any
                // other pixel gets 255, whatever alpha the colour bitmap held.
                bool masked = mask.Canvas()->Pixels(x, y) != clBlack;
                std::uint32_t p = entry.image.Pixel(x, y) & 0xFFFFFF;
                entry.image.SetPixel(x, y, masked ? p : p | 0xFF000000);
            }
        data->file.images.push_back(std::move(entry));
        data->current = 0;
        // The given object becomes this icon's, owned and later destroyed by Data.
        data->handle = value;
    }
    FData = std::move(data);
    Changed(this);
}

HICON TIcon::ReleaseHandle() {
    HICON handle = Handle();
    // Clearing the field keeps Data from destroying the object, so the caller then owns it; a
    // later Handle call builds a new one.
    FData->handle = nullptr;
    return handle;
}

Integer TIcon::ImageCount() const {
    return static_cast<Integer>(FData->file.images.size());
}

void TIcon::LoadFromStream(TStream& stream) {
    graphics::Guarded<EInvalidGraphic>(Consts::SInvalidIcon, [&] {
        // The whole remaining stream is read and decoded before FData is touched, so a decode
        // failure leaves the current images in place.
        codecs::Bytes bytes = graphics::ReadRest(stream);
        codecs::Result<codecs::IconFile> file = codecs::DecodeIco(bytes);
        if (!file)
            throw EInvalidGraphic(Consts::SInvalidIcon);
        FData->file = std::move(file.Value());
        // The original bytes are kept so that saving writes the file back exactly as it was read.
        FData->bytes = std::move(bytes);
        FData->current = ChooseIconImage(FData->file);
    });
    Changed(this);
}

void TIcon::SaveToStream(TStream& stream) {
    if (Empty())
        return;
    // Icons built from a handle or from an image have no bytes; they are encoded once and cached
    // in bytes for later saves.
    if (FData->bytes.empty()) {
        std::vector<codecs::Image> images;
        for (const codecs::IconImage& image : FData->file.images)
            images.push_back(image.image);
        codecs::Result<codecs::Bytes> bytes = codecs::EncodeIco(images);
        if (!bytes)
            graphics::Raise<EInvalidGraphic>(bytes.Error());
        FData->bytes = std::move(bytes.Value());
    }
    graphics::WriteAll(stream, FData->bytes);
}

void TIcon::LoadFromImage(const codecs::Image& image) {
    // A fresh Data drops the old images, bytes and icon object together.
    FData = std::make_unique<Data>();
    codecs::IconImage entry;
    entry.image = image;
    FData->file.images.push_back(std::move(entry));
    FData->current = 0;
    Changed(this);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (const codecs::Image* image = CurrentImage())
        graphics::DrawImage(canvas->Handle(), rect, *image);
}

// ---- The registry of formats ----

namespace {

struct TFileFormat {
    String extension;
    String description;
    TGraphicClass graphicClass;
};

std::mutex& FormatsLock() {
    static std::mutex lock;
    return lock;
}

// The framework's own formats come first; the units of the other formats register theirs at start-up
// in the framework, which would depend on the order of static initialisation here, so they are listed
// here instead.
std::vector<TFileFormat>& Formats() {
    static std::vector<TFileFormat> formats = {
        {u"bmp", u"Bitmaps", TBitmap::StaticClass()},
        {u"ico", u"Icons", TIcon::StaticClass()},
        {u"png", u"Portable Network Graphics", TPngImage::StaticClass()},
        {u"jpg", u"JPEG Image File", TJPEGImage::StaticClass()},
        {u"jpeg", u"JPEG Image File", TJPEGImage::StaticClass()},
        {u"jpe", u"JPEG Image File", TJPEGImage::StaticClass()},
        {u"jfif", u"JPEG Image File", TJPEGImage::StaticClass()},
        {u"gif", u"GIF Image", TGIFImage::StaticClass()},
    };
    return formats;
}

// The search runs from the back, so a later registration of an extension overrides both earlier
// ones and the built-in list.
TGraphicClass FindGraphicClass(const String& extension) {
    std::lock_guard guard(FormatsLock());
    const std::vector<TFileFormat>& formats = Formats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (SameText(it->extension, extension))
            return it->graphicClass;
    return nullptr;
}

String ExtensionOf(const String& fileName) {
    String ext = ExtractFileExt(fileName);
    if (!ext.empty() && ext[0] == u'.')
        ext.erase(0, 1);
    return ext;
}

} // namespace

void TPicture::RegisterFileFormat(const String& extension, const String& description,
                                  TGraphicClass graphicClass) {
    std::lock_guard guard(FormatsLock());
    String ext = extension;
    // A leading dot is dropped and the extension stored in lower case, so ".PNG" is registered as
    // "png".
    if (!ext.empty() && ext[0] == u'.')
        ext.erase(0, 1);
    Formats().push_back(TFileFormat{LowerCase(ext), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
    std::lock_guard guard(FormatsLock());
    // Formats of the given class and of every class derived from it are removed.
    std::erase_if(Formats(), [graphicClass](const TFileFormat& f) {
        return f.graphicClass->InheritsFrom(graphicClass);
    });
}

// A null class lists every format. For example, with only bmp and ico the result is "All
// (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico".
String TPicture::GraphicFilter(TGraphicClass graphicClass) {
    std::lock_guard guard(FormatsLock());
    String all, each, masks;
    for (const TFileFormat& f : Formats()) {
        if (graphicClass != nullptr && !f.graphicClass->InheritsFrom(graphicClass))
            continue;
        String mask = u"*." + f.extension;
        masks += (masks.empty() ? u"" : u";") + mask;
        each += u"|" + f.description + u" (" + mask + u")|" + mask;
    }
    all = u"All (" + masks + u")|" + masks;
    return all + each;
}

// ---- TPicture ----

DEFINE_CLASS(TPicture)

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
    if (OnChange)
        OnChange(this);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
    // Replacing the pointer destroys the previous graphic. The new graphic's OnChange is routed to
    // the picture so that its edits reach the picture's listeners.
    FGraphic = std::move(graphic);
    if (FGraphic)
        FGraphic->OnChange = [this](TObject* sender) { Changed(sender); };
    Changed(this);
}

void TPicture::SetGraphic(TGraphic* value) {
    if (value == FGraphic.get())
        return;
    // The picture always owns a copy of its own, made from the value's exact class; the caller
    // keeps value.
    std::unique_ptr<TGraphic> copy;
    if (value != nullptr) {
        copy = NewGraphic(value->ClassType());
        copy->Assign(value);
    }
    Adopt(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
    // Any graphic that is not a bitmap, including none at all, is dropped and replaced by an empty
    // bitmap.
    if (dynamic_cast<TBitmap*>(FGraphic.get()) == nullptr)
        Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
    if (dynamic_cast<TIcon*>(FGraphic.get()) == nullptr)
        Adopt(std::make_unique<TIcon>());
    return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* source) {
    if (source == nullptr) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::LoadFromFile(const String& fileName) {
    String ext = ExtensionOf(fileName);
    TGraphicClass graphicClass = FindGraphicClass(ext);
    if (graphicClass == nullptr)
        throw EInvalidGraphic(Consts::SUnknownExtension, {ext});
    std::unique_ptr<TGraphic> graphic = NewGraphic(graphicClass);
    // The graphic is loaded in full before it is adopted, so a failed load keeps the current
    // graphic.
    graphic->LoadFromFile(fileName);
    Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& fileName) {
    if (FGraphic)
        FGraphic->SaveToFile(fileName);
}

void TPicture::LoadFromStream(TStream& stream) {
    Byte head[16] = {};
    Int64 start = stream.Position();
    // Up to 16 bytes are read to recognise the format, then the position is restored so the chosen
    // graphic reads from the start; a short stream passes fewer bytes.
    Integer got = stream.Read(head, sizeof head);
    stream.SetPosition(start);
    TGraphicClass graphicClass = nullptr;
    switch (codecs::DetectImageFormat(codecs::ByteSpan(head, static_cast<size_t>(got)))) {
    case codecs::ImageFormat::Bmp:
        graphicClass = TBitmap::StaticClass();
        break;
    case codecs::ImageFormat::Png:
        graphicClass = TPngImage::StaticClass();
        break;
    case codecs::ImageFormat::Jpeg:
        graphicClass = TJPEGImage::StaticClass();
        break;
    case codecs::ImageFormat::Gif:
        graphicClass = TGIFImage::StaticClass();
        break;
    case codecs::ImageFormat::Ico:
    case codecs::ImageFormat::Cur:
        graphicClass = TIcon::StaticClass();
        break;
    case codecs::ImageFormat::Unknown:
        throw EInvalidGraphic(Consts::SInvalidImage);
    }
    std::unique_ptr<TGraphic> graphic = NewGraphic(graphicClass);
    graphic->LoadFromStream(stream);
    Adopt(std::move(graphic));
}

void TPicture::SaveToStream(TStream& stream) {
    if (FGraphic)
        FGraphic->SaveToStream(stream);
}

void TPicture::DefineProperties(TFiler* filer) {
    // The class name as a short string, then the graphic's own data.
    auto readData = [this](TStream& stream) {
        Byte length = 0;
        stream.ReadBuffer(&length, 1);
        // The name takes as many bytes as the length byte states, from 0 to 255.
        std::string name(length, '\0');
        if (length > 0)
            stream.ReadBuffer(name.data(), length);
        String className = Utf8ToString(name);
        TClass graphicClass = nullptr;
        {
            std::lock_guard guard(FormatsLock());
            // The loop does not stop at a match, so the last registered format whose class has
            // this name wins; GetClass is tried only when none matches.
            for (const TFileFormat& f : Formats())
                if (SameText(f.graphicClass->ClassName(), className))
                    graphicClass = f.graphicClass;
        }
        if (graphicClass == nullptr)
            graphicClass = GetClass(className);
        if (graphicClass == nullptr) {
            // An unknown class name leaves the picture with no graphic.
            Adopt(nullptr);
            return;
        }
        std::unique_ptr<TGraphic> graphic = NewGraphic(graphicClass);
        graphic->ReadData(stream);
        Adopt(std::move(graphic));
    };
    auto writeData = [this](TStream& stream) {
        std::string name = StringToUtf8(FGraphic->ClassName());
        // The name's length is stored in a single byte, the form readData expects.
        Byte length = static_cast<Byte>(name.size());
        stream.WriteBuffer(&length, 1);
        stream.WriteBuffer(name.data(), length);
        FGraphic->WriteData(stream);
    };
    // Data is written only while a graphic exists, so writeData never meets a null FGraphic.
    filer->DefineBinaryProperty(u"Data", readData, writeData, FGraphic != nullptr);
}
