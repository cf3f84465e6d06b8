// Pictures for marked-up text: THTMLPicture with its GIF frame bookkeeping, the picture cache and the
// container of named pictures.
#include "render/PictureContainer.h"

#include <algorithm>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/SysStrings.h"
#include "platform/win32/winuser.h"
#include "render/PictureStream.h"

using render::GifBytes;

// ==== THTMLPicture ====

DEFINE_CLASS(THTMLPicture, PROPERTY(Stretch).Default(false), PROPERTY(Frame).Default(1), EVENT(OnFrameChange),
             EVENT(OnDownLoadError), EVENT(OnDownLoadComplete), EVENT(OnDownLoadCancel),
             EVENT(OnDownLoadProgress))

THTMLPicture::THTMLPicture() : FDatastream(std::make_unique<TMemoryStream>()) {}

THTMLPicture::~THTMLPicture() = default;

void THTMLPicture::ResetFrames() {
    // New bytes are a new picture: its frames are counted afresh and shown from the first.
    FFrameCount = -1;
    FFrame = 1;
    // Step treats FNextCount of -1 as not yet timed, and with FTimerCount at -1 the first Step
    // only counts a tick, so frame 2 comes on the second tick.
    FNextCount = -1;
    FTimerCount = -1;
}

void THTMLPicture::LoadBytes(TStream& stream) {
    FDatastream->LoadFromStream(stream);
    // Any loaded bytes make the picture non-empty, even bytes GDI+ cannot decode; those still
    // measure 0 x 0 and draw nothing.
    FIsEmpty = false;
    ResetFrames();
}

void THTMLPicture::Assign(TPersistent* source) {
    // Copying a picture onto itself would lose its bytes.
    if (source == this)
        return;
    // Cleared first so that a source of another type, or a TPicture with no graphic, leaves the
    // picture empty; SetFrame(1) re-measures the old bytes and fires OnFrameChange when there are
    // any.
    FIsEmpty = true;
    FFrameCount = -1;
    FNextCount = -1;
    FTimerCount = -1;
    SetFrame(1);
    if (source == nullptr) {
        FDatastream->Clear();
        return;
    }
    if (auto* picture = dynamic_cast<THTMLPicture*>(source)) {
        FStretched = picture->FStretched;
        FFrame = picture->FFrame;
        FID = picture->FID;
        // The bytes go straight into the stream instead of through LoadBytes, whose ResetFrames
        // would put Frame back to 1 over the copied value; the frame count was already reset
        // above.
        FDatastream->LoadFromStream(*picture->FDatastream);
        FIsEmpty = false;
        PrepareFrame();
        Changed(this);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (picture->Graphic() == nullptr)
            return;
        TMemoryStream saved;
        picture->Graphic()->SaveToStream(saved);
        // Saving leaves the position at the end of the saved bytes; rewinding lets the load start
        // at their first byte.
        saved.SetPosition(0);
        LoadFromStream(saved);
    }
}

void THTMLPicture::LoadFromFile(const String& fileName) {
    try {
        // fmShareDenyWrite lets other readers open the file while it is read here.
        TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(stream);
    } catch (const std::exception&) {
        // A picture that cannot be read is shown as no picture; the text around it still shows.
        FIsEmpty = true;
    }
}

void THTMLPicture::LoadFromStream(TStream& stream) {
    LoadBytes(stream);
    PrepareFrame();
    Changed(this);
}

void THTMLPicture::SaveToStream(TStream& stream) {
    FDatastream->SaveToStream(stream);
}

void THTMLPicture::ReadData(TStream& stream) {
    // The stored Frame is read before the bytes; it stays when the new bytes have that frame.
    Integer frame = FFrame;
    LoadBytes(stream);
    // Example: a stored Frame of 3 stays on new bytes with 5 frames, but falls back to 1 on bytes
    // with 2 frames, or on bytes that are no GIF, where FrameCount is -1.
    if (frame >= 1 && frame <= FrameCount())
        FFrame = frame;
    PrepareFrame();
}

void THTMLPicture::WriteData(TStream& stream) {
    SaveToStream(stream);
}

void THTMLPicture::LoadFromResourceName(NativeUInt instance, const String& resName) {
    render::LoadResourcePicture(instance, resName, render::MissingResource::Ignore,
                                [this](TStream& bytes) { LoadFromStream(bytes); });
}

void THTMLPicture::LoadFromResourceID(NativeUInt instance, Integer resID) {
    render::LoadResourcePicture(instance, resID, [this](TStream& bytes) { LoadFromStream(bytes); });
}

void THTMLPicture::LoadFromURL(const String& url) {
    String rest;
    switch (render::SplitPictureUrl(url, rest)) {
    case render::UrlKind::Resource:
        // The ID is set before anything loads, so a cache finds the picture by this address even
        // when nothing loads, as with nothing after the prefix.
        FID = url;
        if (!rest.empty())
            LoadFromResourceName(reinterpret_cast<NativeUInt>(GetModuleHandleW(nullptr)), rest);
        break;
    case render::UrlKind::File:
        FID = url;
        if (!rest.empty())
            LoadFromFile(rest);
        break;
    case render::UrlKind::Other:
        // Without Asynch the address is only recorded as URL and ID; nothing is loaded.
        if (!FAsynch) {
            FURL = url;
            FID = url;
        } else if (!FThreadBusy) {
            // The address is kept for a download, which fires no event and leaves the picture empty.
            FURL = url;
            // While this flag is set, a later address starts no other thread and the call changes
            // nothing.
            FThreadBusy = true;
            CreateInstance<TDownLoadThread>(this);
        }
        break;
    }
}

TDownLoadThread::TDownLoadThread(THTMLPicture* picture) : TThread(false), HTMLPicture(picture) {
    // The thread frees itself when Execute returns, so the picture keeps no pointer to it and
    // deletes nothing.
    SetFreeOnTerminate(true);
}

bool THTMLPicture::IsGIF() const {
    if (FDatastream->Size() < 5)
        return false;
    // At least 5 bytes were checked above, so reading the first four stays inside the stream.
    const auto* data = static_cast<const Byte*>(FDatastream->Memory());
    return data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8';
}

Integer THTMLPicture::FrameCount() {
    if (!IsGIF())
        return -1;
    // Counted by scanning the bytes once and cached until ResetFrames sets -1 again; a picture
    // that is no GIF answers -1 without caching.
    if (FFrameCount == -1)
        FFrameCount = render::GifBytesOf(*FDatastream).CountFrames();
    return FFrameCount;
}

Integer THTMLPicture::FrameTime(Integer i) {
    if (!IsGIF())
        return -1;
    GifBytes gif = render::GifBytesOf(*FDatastream);
    // p is the start of the graphic control extension, with its packed byte at p + 3 and the delay
    // at p + 4 and p + 5, all inside the data since FindFrame requires p + 9 < size.
    Int64 p = gif.FindFrame(i);
    if (p < 0)
        return -1;
    Byte packed = gif.data[p + 3];
    // Bit 0 is the transparent-colour flag; each call also records frame i's transparency and
    // disposal, which FrameTransparent and FrameDisposal then report.
    FFrameTransp = (packed & 1) != 0;
    // The disposal method is bits 2-4 of the packed byte, as GIF files store it.
    FFrameDisposal = static_cast<Word>((packed >> 2) & 7);
    // Example: delay bytes 0A 00 give 10, that is 100 ms.
    return gif.WordAt(p + 4);
}

void THTMLPicture::PrepareFrame() {
    // With no bytes the earlier measurements are kept.
    if (FDatastream->Size() == 0)
        return;
    FWidth = 0;
    FHeight = 0;
    FFrameXPos = 0;
    FFrameYPos = 0;
    FAnimMaxX = 0;
    FAnimMaxY = 0;
    if (IsGIF() && FrameCount() > 0) {
        GifBytes gif = render::GifBytesOf(*FDatastream);
        if (gif.size >= 10) {
            // Bytes 6 to 9 are the logical screen width and height; the frame's image descriptor
            // starts at p + 8, so its left, top, width and height sit at p + 9, 11, 13 and 15, and
            // a missing or cut-short block leaves the position at 0, 0.
            FAnimMaxX = gif.WordAt(6);
            FAnimMaxY = gif.WordAt(8);
        }
        Int64 p = gif.FindFrame(FFrame);
        if (p >= 0 && gif.HasGeometry(p)) {
            FFrameXPos = gif.WordAt(p + 9);
            FFrameYPos = gif.WordAt(p + 11);
            FFrameXSize = gif.WordAt(p + 13);
            FFrameYSize = gif.WordAt(p + 15);
        }
    }
    // Width and Height come from GDI+, not the GIF header: bytes GDI+ cannot read, or no stream at
    // all, leave them 0.
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    if (image) {
        FWidth = static_cast<Integer>(image->GetWidth());
        FHeight = static_cast<Integer>(image->GetHeight());
    }
}

void THTMLPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (FIsEmpty || FDatastream->Size() == 0)
        return;
    // Every draw decodes the bytes afresh; the image lives only for this call.
    std::unique_ptr<TGPImage> image = render::DecodePicture(*FDatastream);
    if (!image)
        return;
    if (image->GetFormat() == ifBMP) {
        TBitmap bitmap;
        // Rewound before and after the bitmap reads, so the stream is left at its start on every
        // path.
        FDatastream->SetPosition(0);
        // Bytes the framework's bitmap refuses are undecodable too, and those draw nothing: a raise here
        // would come back with every paint of the text that shows the picture.
        try {
            bitmap.LoadFromStream(*FDatastream);
        } catch (const EInvalidGraphic&) {
            FDatastream->SetPosition(0);
            return;
        }
        FDatastream->SetPosition(0);
        bitmap.SetTransparentMode(tmAuto);
        bitmap.SetTransparent(true);
        canvas->StretchDraw(rect, &bitmap);
        return;
    }
    // An animated GIF shows the frame the animation is at.
    if (image->GetFormat() == ifGIF && FFrame > 1 && static_cast<UINT>(FFrame) <= image->GetFrameCount())
        image->SelectActiveFrame(static_cast<UINT>(FFrame - 1));
    // GDI+ counts frames from 0, so Frame 3 selected index 2 above; the image is then scaled to
    // fill rect whatever Stretch holds.
    TGPGraphics graphics(canvas->Handle());
    graphics.DrawImageRect(image.get(), rect.Left, rect.Top, rect.Width(), rect.Height());
}

void THTMLPicture::SetFrame(Integer value) {
    // No range check: a frame with no block leaves the frame position at 0, 0 after PrepareFrame,
    // and OnFrameChange fires only when there are bytes.
    FFrame = value;
    if (FDatastream->Size() > 0) {
        PrepareFrame();
        if (OnFrameChange)
            OnFrameChange(this);
    }
}

void THTMLPicture::FrameNext() {
    ++FFrame;
    // FrameCount is -1 for a picture that is no GIF, so any step wraps straight back to 1; in a
    // GIF of 3 frames, frame 3 goes to 1.
    if (FFrame > FrameCount())
        FFrame = 1;
}

void THTMLPicture::FramePrev() {
    --FFrame;
    // std::max keeps the frame at 1 when FrameCount is -1.
    if (FFrame < 1)
        FFrame = std::max(FrameCount(), 1);
}

bool THTMLPicture::Step() {
    // Empty pictures, pictures that are no GIF and single-frame GIFs never animate.
    if (FIsEmpty || FrameCount() < 2)
        return false;
    // Before the first timing this call only records the current frame's transparency and
    // disposal; its delay is not added.
    if (FNextCount == -1)
        FrameTime(FFrame);
    bool changed = false;
    // Ticks are 100 ms and delays are hundredths, so FTimerCount * 10 puts ticks on the delay's
    // scale. Example: the first tick only counts (-10 < -1); the second shows frame 2 and, with
    // frame 2's delay of 20, sets FNextCount to 19; ticks 3 and 4 compare 10 and 20 against 19, so
    // frame 3 comes at tick 4, 200 ms later.
    if (FTimerCount * 10 >= FNextCount) {
        FrameNext();
        PrepareFrame();
        // A frame whose block cannot be found counts as showing for no time, so that the animation
        // moves on past it instead of waiting on a delay that is not there.
        FNextCount += std::max(FrameTime(FFrame), 0);
        changed = true;
    }
    ++FTimerCount;
    return changed;
}

// ==== THTMLPictureCache ====

THTMLPictureCache::~THTMLPictureCache() {
    // The pictures are deleted too, since the cache owns them.
    ClearPictures();
}

THTMLPicture* THTMLPictureCache::AddPicture() {
    auto* picture = new THTMLPicture();
    // The cache owns the new picture; ClearPictures or the destructor deletes it.
    Add(picture);
    return picture;
}

THTMLPicture* THTMLPictureCache::FindPicture(const String& id) const {
    // Linear search; with duplicate IDs the earlier picture wins.
    for (Integer i = 0; i < Count(); ++i)
        if (GetPicture(i)->ID() == id)
            return GetPicture(i);
    return nullptr;
}

void THTMLPictureCache::ClearPictures() {
    for (Integer i = 0; i < Count(); ++i)
        delete GetPicture(i);
    // The list is emptied only after every picture is deleted, since the loop reads it by index.
    Clear();
}

bool THTMLPictureCache::Animate() {
    bool changed = false;
    for (Integer i = 0; i < Count(); ++i)
        changed = GetPicture(i)->Step() || changed;
    return changed;
}

// ==== TPictureItem ====

DEFINE_CLASS(TPictureItem, PROPERTY(Picture), PROPERTY(Tag).Default(0), PROPERTY(Name))

TPictureItem::TPictureItem(TCollection* collection) : TCollectionItem(collection) {}

TPictureItem::~TPictureItem() = default;

void TPictureItem::AfterConstruction() {
    Inherited::AfterConstruction();
    // Made here rather than in the constructor so that a derived item's CreatePicture override is
    // the one called; a virtual call in a constructor reaches only this class's version.
    Picture();
}

TGraphic* TPictureItem::CreatePicture() {
    return new THTMLPicture();
}

TGraphic* TPictureItem::Picture() const {
    // FPicture is mutable so that this const getter can create the picture on first use through
    // the non-const factory.
    if (!FPicture)
        FPicture.reset(const_cast<TPictureItem*>(this)->CreatePicture());
    return FPicture.get();
}

void TPictureItem::SetPicture(TGraphic* value) {
    // The item keeps its own picture; value's content is copied into it through Assign, and value
    // stays the caller's.
    Picture()->Assign(value);
}

void TPictureItem::Assign(TPersistent* source) {
    auto* item = dynamic_cast<TPictureItem*>(source);
    // A null source raises too, since dynamic_cast of null gives null.
    if (item == nullptr)
        throw EInvalidCast(Consts::SInvalidCast);
    FName = item->FName;
    FTag = item->FTag;
    // When both pictures are THTMLPictures this copies bytes, Stretch, Frame and ID.
    Picture()->Assign(item->Picture());
}

String TPictureItem::GetDisplayName() const {
    // An unnamed item shows the collection's default display name.
    return FName.empty() ? Inherited::GetDisplayName() : FName;
}

// ==== TPictureCollection ====

DEFINE_CLASS(TPictureCollection)

TPictureCollection::TPictureCollection(TComponent* owner)
    : TOwnedCollection(owner, TPictureItem::StaticClass()), FOwner(owner) {}

TCollectionItemClass TPictureCollection::GetItemClass() {
    return TPictureItem::StaticClass();
}

bool TPictureCollection::Animate() {
    bool changed = false;
    // Items whose picture is no THTMLPicture, as a derived item's CreatePicture can make, are
    // skipped; Step runs before the || as in the cache.
    for (Integer i = 0; i < Count(); ++i)
        if (auto* picture = dynamic_cast<THTMLPicture*>(Items(i)->Picture()))
            changed = picture->Step() || changed;
    return changed;
}

// ==== TPictureContainer ====

DEFINE_CLASS(TPictureContainer, PROPERTY(Items), PROPERTY(Version))

TPictureContainer::TPictureContainer(TComponent* owner) : TComponent(owner) {}

TPictureContainer::~TPictureContainer() = default;

TPictureCollection* TPictureContainer::CreateItems() {
    return new TPictureCollection(this);
}

TPictureCollection* TPictureContainer::Items() const {
    // Created on first use through the virtual CreateItems, with the container as owner.
    if (!FItems)
        FItems.reset(const_cast<TPictureContainer*>(this)->CreateItems());
    return FItems.get();
}

void TPictureContainer::SetItems(TPictureCollection* value) {
    // The container keeps its own collection; the given one stays the caller's.
    if (value != FItems.get())
        Items()->Assign(value);
}

String TPictureContainer::Version() const {
    constexpr Cardinal version = 0x02000000;
    return IntToStr(static_cast<Integer>(version >> 24)) + u"." +
           IntToStr(static_cast<Integer>((version >> 16) & 0xFF)) + u"." +
           IntToStr(static_cast<Integer>((version >> 8) & 0xFF)) + u"." +
           IntToStr(static_cast<Integer>(version & 0xFF));
}

THTMLPicture* TPictureContainer::FindPicture(const String& s) {
    TPictureCollection* items = Items();
    // The first match by SameText wins, so "Logo" finds an item named "LOGO"; if that item's
    // picture is no THTMLPicture the answer is null and later items are not searched.
    for (Integer i = 0; i < items->Count(); ++i)
        if (SameText(items->Items(i)->Name(), s))
            return dynamic_cast<THTMLPicture*>(items->Items(i)->Picture());
    return nullptr;
}
