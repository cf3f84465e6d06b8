// The picture control: TIPicture's bytes, GIF frames and decoding, the timer window, and TAdvPicture's
// painting, animation and picture dialog.
#include "controls/AdvPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/framework/Clipbrd.h"
#include "platform/framework/ExtDlgs.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exhaustion.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/winuser.h"

using AdvPicture::bAlways;
using AdvPicture::bDesign;
using AdvPicture::bEmpty;
using AdvPicture::smNever;
using AdvPicture::smShrink;
using AdvPicture::TStretchMode;

// Each default named here equals the starting value that the header's member initialisers or the
// constructor's SetBounds give that member, so a changed default needs both places changed
// together.
DEFINE_CLASS(TIPicture, PROPERTY(Stretch).Default(false), PROPERTY(Frame).Default(0), EVENT(OnFrameChange),
             EVENT(OnClear), EVENT(OnBeforeLoad), EVENT(OnAfterLoad))
DEFINE_CLASS(THelperWnd, EVENT(OnTimer))
DEFINE_CLASS(TAdvPicture, PROPERTY(Width).Default(100), PROPERTY(Height).Default(100),
             PROPERTY(AllowSelectOnClick).Default(false), PROPERTY(Animate).Default(false),
             PROPERTY(AutoSize).Default(false), PROPERTY(BorderColor).Type(TypeInfoColor()).Default(clBlack),
             PROPERTY(BorderStyle).Default(bDesign), PROPERTY(BorderPenStyle).Default(psDashDot),
             PROPERTY(EmptyText), PROPERTY(ImageTypes).Default(TImageFileTypes{}), PROPERTY(Picture),
             PROPERTY(PicturePosition).Default(bpTopLeft), PROPERTY(StretchMode).Default(smNever),
             PROPERTY(Version), EVENT(OnFrameChange), EVENT(OnPictureSelect), EVENT(OnPictureSelected),
             EVENT(OnContextPopup))

void AdvPictureStartup() {
    // The static flag makes calls after the first return at once, so the classes are registered
    // only one time per process.
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterClasses({TAdvPicture::StaticClass(), TIPicture::StaticClass()});
}

using render::GifBytes;

// ==== TIPicture ====

TIPicture::TIPicture() : FDatastream(std::make_unique<TMemoryStream>()) {}

TIPicture::~TIPicture() = default;

// The data counts as a GIF when it holds at least five bytes and begins with "GIF8". The stream is
// rewound on both paths, so the next reader starts at byte 0.
bool TIPicture::IsGIF() const {
    bool result = false;
    if (FDatastream->Size() >= 5)
        result = std::memcmp(FDatastream->Memory(), "GIF8", 4) == 0;
    FDatastream->SetPosition(0);
    return result;
}

// The count is cached, with -1 meaning "not counted yet". TakeBytes, ReadData and Assign put it
// back to -1 for new bytes. Data that is not a GIF is never cached, so every call on it checks the
// bytes again.
Integer TIPicture::FrameCount() {
    if (FFrameCount != -1)
        return FFrameCount;
    if (!IsGIF())
        return -1;
    const GifBytes gif = render::GifBytesOf(*FDatastream);
    FFrameCount = gif.CountFrames();
    return FFrameCount;
}

// Scans byte by byte for frame starts and counts them from 1. It stops at the one numbered frame,
// so a frame of 0, or one past the last, finds nothing and gives -1.
Integer TIPicture::GetFrameTime(Integer frame) {
    Integer result = -1;
    if (IsGIF()) {
        const GifBytes gif = render::GifBytesOf(*FDatastream);
        Integer n = 0;
        for (Int64 p = 0; p + 8 < gif.size; ++p) {
            if (!gif.FrameStartAt(p) || ++n != frame)
                continue;
            // In the flag byte three bytes after the frame start, bit 0 is transparency and bits 2
            // to 4 are the disposal. For example, 0x09 gives transparent with disposal 2.
            const Byte flags = gif.data[p + 3];
            FFrameTransp = (flags & 1) != 0;
            FFrameDisposal = static_cast<Word>((flags >> 2) & 7);
            result = gif.WordAt(p + 4);
            // A delay of zero would make Timer advance on every tick, so it is read as 5
            // hundredths.
            if (result == 0)
                result = 5;
            break;
        }
    }
    FDatastream->SetPosition(0);
    return result;
}

void TIPicture::LoadPicture() {
    // A picture, or a frame cut out of it, that memory cannot hold is refused with the picture's memory
    // error, as a block for its bytes that cannot be had is.
    RaiseOnExhaustion(
        [&] {
            // Geometry and screen size start at zero on every decode, so data that is not a GIF,
            // or a frame without geometry, leaves zeros for Draw and FrameChanged to read.
            FFrameXPos = 0;
            FFrameYPos = 0;
            FFrameXSize = 0;
            FFrameYSize = 0;
            FAnimMaxX = 0;
            FAnimMaxY = 0;
            TMemoryStream bytes;
            if (IsGIF() && FrameCount() > 0) {
                // Keep the header, the colour table and what comes before the first frame, leave out the
                // frames before the one shown, and keep that frame and the rest: the loader shows the first
                // frame it finds.
                const GifBytes gif = render::GifBytesOf(*FDatastream);
                FAnimMaxX = gif.WordAt(6);
                FAnimMaxY = gif.WordAt(8);
                std::vector<Byte> kept;
                kept.reserve(static_cast<size_t>(gif.size));
                // The numbering of frames starts at 1. With FFrame 3, the first two frame blocks
                // set skip and are left out, the third sets the geometry, and from there skip is
                // false. With FFrame 0 or 1 nothing is skipped, and 0 reads no geometry.
                Integer n = 1;
                bool skip = false;
                for (Int64 p = 0; p < gif.size; ++p) {
                    if (gif.FrameBlockAt(p)) {
                        // A frame cut short before its descriptor's size has no place or size of its own.
                        if (n == FFrame && gif.HasGeometry(p)) {
                            FFrameXPos = gif.WordAt(p + 9);
                            FFrameYPos = gif.WordAt(p + 11);
                            FFrameXSize = gif.WordAt(p + 13);
                            FFrameYSize = gif.WordAt(p + 15);
                        }
                        ++n;
                        skip = FFrame >= n;
                    }
                    if (!skip)
                        kept.push_back(gif.data[p]);
                }
                if (!kept.empty())
                    bytes.WriteBuffer(kept.data(), static_cast<Integer>(kept.size()));
            } else if (FDatastream->Size() > 0) {
                bytes.WriteBuffer(FDatastream->Memory(), static_cast<Integer>(FDatastream->Size()));
            }
            FDatastream->SetPosition(0);
            bytes.SetPosition(0);

            // Each failure of the stream or the loader raises its own message, and none of them
            // leaves a half-built picture behind.
            HRESULT result = S_OK;
            render::ComRef<IStream> stream = render::NewPictureStream(bytes, result);
            if (FAILED(result))
                throw Exception(Consts::SImageStreamError);
            if (!stream)
                throw Exception(Consts::SImageEmptyStream);
            // The old picture is dropped before loading, so a failed load leaves Decoded false and
            // Width and Height at 0.
            gpPicture.Reset();
            void* picture = nullptr;
            result =
                OleLoadPicture(stream.Get(), static_cast<LONG>(bytes.Size()), FALSE, IID_IPicture, &picture);
            if (FAILED(result))
                throw Exception(Consts::SImageInvalidFormat);
            if (picture == nullptr)
                throw Exception(Consts::SImageLoadError);
            *gpPicture.Put() = static_cast<IPicture*>(picture);
        },
        [] { throw Exception(Consts::SImageAllocError); });
}

// New bytes mean the first frame is shown and the frame count and screen size are read again.
// Decoding is left to the caller.
void TIPicture::TakeBytes(TStream& stream) {
    FDatastream->LoadFromStream(stream);
    FDatastream->SetPosition(0);
    FIsEmpty = false;
    FFrame = 1;
    FFrameCount = -1;
    FAnimMaxX = 0;
    FAnimMaxY = 0;
}

// OnBeforeLoad and OnAfterLoad bracket the whole load. TAdvPicture uses them to stop the animation
// while the bytes change.
void TIPicture::LoadFromFile(const String& fileName) {
    if (OnBeforeLoad)
        OnBeforeLoad(this);
    try {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        TakeBytes(file);
        LoadPicture();
        if (OnClear)
            OnClear(this);
        Changed(this);
    } catch (const std::exception&) {
        // A file that cannot be read or decoded leaves no picture; the caller is not told.
        FIsEmpty = true;
    }
    // This runs whether or not the load failed, so the animation setting saved by OnBeforeLoad is
    // always put back.
    if (OnAfterLoad)
        OnAfterLoad(this);
}

// There is no try block here. A decoding exception leaves before Changed and OnAfterLoad run.
void TIPicture::LoadFromStream(TStream& stream) {
    if (OnBeforeLoad)
        OnBeforeLoad(this);
    TakeBytes(stream);
    LoadPicture();
    Changed(this);
    if (OnAfterLoad)
        OnAfterLoad(this);
}

void TIPicture::SaveToStream(TStream& stream) {
    FDatastream->SaveToStream(stream);
    FDatastream->SetPosition(0);
}

// Unlike TakeBytes, the shown frame is kept as it was, and no events fire.
void TIPicture::ReadData(TStream& stream) {
    FDatastream->LoadFromStream(stream);
    FDatastream->SetPosition(0);
    FIsEmpty = false;
    FFrameCount = -1;
    LoadPicture();
}

void TIPicture::WriteData(TStream& stream) {
    SaveToStream(stream);
}

void TIPicture::LoadFromResourceName(NativeUInt instance, const String& resName) {
    render::LoadResourcePicture(instance, resName, render::MissingResource::Ignore,
                                [this](TStream& bytes) { LoadFromStream(bytes); });
}

void TIPicture::LoadFromResourceID(NativeUInt instance, Integer resID) {
    render::LoadResourcePicture(instance, resID, [this](TStream& bytes) { LoadFromStream(bytes); });
}

void TIPicture::LoadFromURL(const String& url) {
    String rest;
    switch (render::SplitPictureUrl(url, rest)) {
    case render::UrlKind::Resource:
        // The address is recorded even when nothing follows the prefix and nothing is loaded.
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
        break;
    }
}

void TIPicture::Assign(TPersistent* source) {
    // A picture assigned to itself would empty its own bytes while copying them.
    if (source == this)
        return;
    // The picture is marked empty and undecoded first. Each branch below sets FIsEmpty back to
    // false only when it stores bytes.
    FIsEmpty = true;
    FFrameCount = -1;
    gpPicture.Reset();
    if (source == nullptr) {
        FDatastream->Clear();
        Changed(this);
        if (OnClear)
            OnClear(this);
        return;
    }
    if (auto* picture = dynamic_cast<TIPicture*>(source)) {
        if (!picture->FIsEmpty) {
            FDatastream->LoadFromStream(*picture->FDatastream);
            FDatastream->SetPosition(0);
            FIsEmpty = false;
            LoadPicture();
        } else {
            FDatastream->Clear();
        }
        Changed(this);
        return;
    }
    // A framework graphic's bytes are stored but not decoded, so Draw shows nothing until a frame
    // change or a read decodes them.
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        FDatastream->Clear();
        graphic->SaveToStream(*FDatastream);
        FDatastream->SetPosition(0);
        FIsEmpty = false;
        Changed(this);
        return;
    }
    // Only a DIB on the clipboard is copied, and only as raw bytes. Changed fires even when no
    // bitmap was found and the picture stays empty.
    if (auto* clipboard = dynamic_cast<TClipboard*>(source)) {
        if (clipboard->HasFormat(CF_DIB)) {
            HGLOBAL memory = clipboard->GetAsHandle(CF_DIB);
            const void* bits = memory != nullptr ? GlobalLock(memory) : nullptr;
            if (bits != nullptr) {
                FDatastream->Clear();
                FDatastream->WriteBuffer(bits, static_cast<Integer>(GlobalSize(memory)));
                FDatastream->SetPosition(0);
                FIsEmpty = false;
                GlobalUnlock(memory);
            }
        }
        Changed(this);
        return;
    }
    // The graphic is decoded only when it wrote some bytes. A picture with no graphic ends up
    // empty.
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        FDatastream->Clear();
        if (picture->Graphic() != nullptr) {
            picture->Graphic()->SaveToStream(*FDatastream);
            FDatastream->SetPosition(0);
        }
        if (FDatastream->Size() > 0) {
            FIsEmpty = false;
            LoadPicture();
        }
        Changed(this);
        return;
    }
    // Any other source goes to the base class's Assign.
    TGraphic::Assign(source);
}

// The frame is stored even with no bytes, but then nothing is decoded and OnFrameChange does not
// fire.
void TIPicture::SetFrame(Integer value) {
    FFrame = value;
    if (FDatastream->Size() == 0)
        return;
    LoadPicture();
    if (OnFrameChange)
        OnFrameChange(this);
}

Integer TIPicture::Width() const {
    OLE_XSIZE_HIMETRIC width = 0;
    if (!gpPicture || FAILED(gpPicture->get_Width(&width)))
        return 0;
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 5080
    // becomes 192 pixels.
    return MulDiv(width, FLogPixX, 2540);
}

Integer TIPicture::Height() const {
    OLE_YSIZE_HIMETRIC height = 0;
    if (!gpPicture || FAILED(gpPicture->get_Height(&height)))
        return 0;
    return MulDiv(height, FLogPixY, 2540);
}

Integer TIPicture::GetMaxWidth() const {
    if (!gpPicture)
        return 0;
    // The GIF screen size read by LoadPicture wins over the decoded size. Without a decoded
    // picture the result is 0 even when a screen size was read.
    return FAnimMaxX != 0 ? FAnimMaxX : Width();
}

Integer TIPicture::GetMaxHeight() const {
    if (!gpPicture)
        return 0;
    return FAnimMaxY != 0 ? FAnimMaxY : Height();
}

void TIPicture::Render(HDC dc, const TRect& rect) {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    gpPicture->get_Width(&width);
    gpPicture->get_Height(&height);
    // The target rectangle is also passed as the bounds the renderer may use.
    RECT bounds = rect;
    // A HIMETRIC picture counts upwards from its bottom edge: start at the bottom, go up.
    gpPicture->Render(dc, rect.Left, rect.Bottom, rect.Width(), -rect.Height(), 0, 0, width, height, &bounds);
}

void TIPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (FIsEmpty || !gpPicture)
        return;
    TRect target = rect;
    // The loader shows a GIF frame on its whole logical screen, the frame already at its place; a
    // picture of the frame alone is moved there.
    const bool wholeScreen = FAnimMaxX != 0 && Width() == FAnimMaxX && Height() == FAnimMaxY;
    if (!wholeScreen)
        target = TRect(rect.Left + FFrameXPos, rect.Top + FFrameYPos, rect.Right + FFrameXPos,
                       rect.Bottom + FFrameYPos);
    // Double buffering renders into a bitmap the size of the decoded picture, filled with the
    // background colour, and copies it to the canvas at (0, 0).
    if (!FDoubleBuffered) {
        Render(canvas->Handle(), target);
        return;
    }
    TBitmap buffer;
    buffer.SetSize(Width(), Height());
    TCanvas* bufferCanvas = buffer.Canvas();
    bufferCanvas->Pen()->SetColor(FBackgroundColor);
    bufferCanvas->Brush()->SetColor(FBackgroundColor);
    bufferCanvas->Rectangle(0, 0, Width(), Height());
    Render(bufferCanvas->Handle(), target);
    canvas->Draw(0, 0, &buffer);
}

// ==== THelperWnd ====

namespace {
// At 10 ms a tick is one hundredth of a second, the unit of GIF frame delays. So Timer's tick
// count can be compared with the summed delays directly.
constexpr UINT_PTR AnimationTimerId = 500;
constexpr UINT AnimationInterval = 10;
} // namespace

THelperWnd::THelperWnd(TComponent* owner) : TWinControl(owner) {}

void THelperWnd::CreateWnd() {
    TWinControl::CreateWnd();
    // The timer lives exactly as long as the window handle. It starts once the handle exists and
    // is killed before the handle goes.
    SetTimer(WindowHandle(), AnimationTimerId, AnimationInterval, nullptr);
}

void THelperWnd::DestroyWnd() {
    KillTimer(WindowHandle(), AnimationTimerId);
    TWinControl::DestroyWnd();
}

void THelperWnd::Dispatch(TMessage& message) {
    // Every WM_TIMER goes to OnTimer and no further. All other messages take the normal path.
    if (message.Msg == WM_TIMER) {
        if (OnTimer)
            OnTimer(this);
        return;
    }
    TWinControl::Dispatch(message);
}

// ==== TAdvPicture ====

TAdvPicture::TAdvPicture(TComponent* owner)
    : TGraphicControl(owner), FIPicture(std::make_unique<TIPicture>()) {
    // The control starts at 100 by 100, the size the class defaults name.
    SetBounds(Left(), Top(), 100, 100);
    // The picture reports every change, clear, frame change and load back to this control.
    FIPicture->OnChange = [this](TObject* sender) { PictureChangedEvent(sender); };
    FIPicture->OnClear = [this](TObject* sender) { PictureCleared(sender); };
    FIPicture->OnFrameChange = [this](TObject* sender) { FrameChanged(sender); };
    FIPicture->OnBeforeLoad = [this](TObject* sender) { BeforeLoad(sender); };
    FIPicture->OnAfterLoad = [this](TObject* sender) { AfterLoad(sender); };
}

TAdvPicture::~TAdvPicture() {
    // The timer window's handler points back here: it goes first.
    FHelperWnd.reset();
}

void TAdvPicture::SetPicture(TIPicture* value) {
    FIPicture->Assign(value);
    Invalidate();
}

void TAdvPicture::SetAnimate(bool value) {
    if (FAnimate == value)
        return;
    FAnimate = value;
    // At design time only the flag is stored and no timer window is made. It then takes effect
    // when the control runs.
    if (ComponentState().Contains(csDesigning))
        return;
    if (!value) {
        FHelperWnd.reset();
        return;
    }
    FHelperWnd = std::make_unique<THelperWnd>(nullptr);
    FHelperWnd->SetVisible(false);
    FHelperWnd->SetBounds(0, 0, 0, 0);
    // A graphic control has no window of its own, so the timer window sits on the control's
    // parent.
    FHelperWnd->SetParent(Parent());
    FTimerCount = 0;
    FNextCount = 0;
    FHelperWnd->OnTimer = [this](TObject* sender) { Timer(sender); };
    // The handle, and with it the timer, is made at once only when the parent already has a
    // window.
    if (Parent() != nullptr && Parent()->HandleAllocated())
        FHelperWnd->HandleNeeded();
}

void TAdvPicture::ApplyAutoSize() {
    // The decoded size of the shown frame is used here, not the GIF screen size that PaintPicture
    // places.
    SetBounds(Left(), Top(), FIPicture->Width(), FIPicture->Height());
}

void TAdvPicture::SetAutoSize(bool value) {
    FAutoSize = value;
    // Turning AutoSize on resizes only when a picture is held. Turning it off leaves the size as
    // it is.
    if (value && !FIPicture->Empty())
        ApplyAutoSize();
}

void TAdvPicture::SetPicturePosition(TPicturePosition value) {
    if (FPicturePosition == value)
        return;
    FPicturePosition = value;
    Invalidate();
}

void TAdvPicture::SetStretchMode(TStretchMode value) {
    if (FStretchMode == value)
        return;
    FStretchMode = value;
    Invalidate();
}

void TAdvPicture::SetBorderColor(TColor value) {
    if (FBorderColor == value)
        return;
    FBorderColor = value;
    Invalidate();
}

void TAdvPicture::SetBorderStyle(AdvPicture::TBorderStyle value) {
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    Invalidate();
}

void TAdvPicture::SetBorderPenStyle(TPenStyle value) {
    if (FBorderPenStyle == value)
        return;
    FBorderPenStyle = value;
    Invalidate();
}

void TAdvPicture::SetEmptyText(const String& value) {
    if (FEmptyText == value)
        return;
    FEmptyText = value;
    Invalidate();
}

void TAdvPicture::SetDoubleBuffered(bool value) {
    FDoubleBuffered = value;
    // The picture keeps its own copy because its Draw reads the flag, not this control.
    FIPicture->SetDoubleBuffered(value);
}

void TAdvPicture::SetBackgroundColor(TColor value) {
    FBackgroundColor = value;
    FIPicture->SetBackgroundColor(value);
}

void TAdvPicture::Loaded() {
    TGraphicControl::Loaded();
    // The screen's pixels per inch are copied into the picture, so that Width and Height scale
    // from HIMETRIC at this density instead of the default 96.
    HDC screen = GetDC(nullptr);
    FIPicture->FLogPixX = GetDeviceCaps(screen, LOGPIXELSX);
    FIPicture->FLogPixY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // An animated GIF needs more than one frame. An empty picture keeps the earlier setting.
    if (!FIPicture->Empty())
        FAnimatedGif = FIPicture->IsGIF() && FIPicture->FrameCount() > 1;
}

void TAdvPicture::PictureChangedEvent(TObject*) {
    if (FAutoSize && !FIPicture->Empty())
        ApplyAutoSize();
    if (!FIPicture->Empty()) {
        // Setting frame 0 decodes again with no frames left out. It also reaches FrameChanged
        // through OnFrameChange, which repaints.
        FAnimatedGif = FIPicture->IsGIF() && FIPicture->FrameCount() > 1;
        FIPicture->SetFrame(0);
    }
    PictureChanged();
}

void TAdvPicture::PictureCleared(TObject*) {
    // Repaint paints at once while the flag is set, so the cleared area shows the parent's
    // background before the flag is dropped.
    FRefresh = true;
    Repaint();
    FRefresh = false;
}

void TAdvPicture::BeforeLoad(TObject*) {
    // The current setting is saved and the timer window is destroyed for the load. AfterLoad makes
    // a new one, which restarts the tick counts.
    FOldAnimate = FAnimate;
    SetAnimate(false);
}

void TAdvPicture::AfterLoad(TObject*) {
    SetAnimate(FOldAnimate);
}

void TAdvPicture::FrameChanged(TObject*) {
    // The frame's own disposal, from 0 to 7, wins unless it is 0 and DefaultDisposal gives one.
    // Values 5 to 7 repaint nothing.
    Integer disposal = FIPicture->FrameDisposal();
    if (disposal == 0 && FDefaultDisposal != -1)
        disposal = FDefaultDisposal;
    switch (disposal) {
    case 0:
        Repaint();
        break;
    case 1:
        Invalidate();
        break;
    // Only the frame's rectangle on the parent window is invalidated and erased, using the frame's
    // place in the GIF screen.
    case 2:
        if (Parent() != nullptr && Parent()->HandleAllocated()) {
            RECT frame{FIPicture->FrameXPos(), FIPicture->FrameYPos(),
                       FIPicture->FrameXPos() + FIPicture->FrameXSize(),
                       FIPicture->FrameYPos() + FIPicture->FrameYSize()};
            InvalidateRect(Parent()->WindowHandle(), &frame, TRUE);
        }
        break;
    case 3:
    case 4:
        Repaint();
        break;
    default:
        break;
    }
    if (OnFrameChange)
        OnFrameChange(this);
}

void TAdvPicture::Timer(TObject*) {
    if (!FAnimatedGif || FIPicture->Empty())
        return;
    // The frame advances only when the tick count reaches the planned count. For example, with
    // delays of 7 and 3, frames change at ticks 0, 7 and 10, and after the last frame it wraps to
    // frame 1.
    if (FTimerCount == FNextCount) {
        Integer frame = FIPicture->Frame() + 1;
        if (frame > FIPicture->FrameCount())
            frame = 1;
        FIPicture->SetFrame(frame);
        // A delay that cannot be read plays as the shortest one, so that the animation goes on.
        Integer delay = FIPicture->GetFrameTime(frame);
        // GetFrameTime returns -1 for a frame it cannot find, and 5 is used then.
        FNextCount += delay < 0 ? 5 : delay;
    }
    ++FTimerCount;
}

void TAdvPicture::PaintPicture() {
    TCanvas* canvas = Canvas();
    TIPicture* picture = FIPicture.get();
    const Integer width = Width();
    const Integer height = Height();
    const Integer fullWidth = picture->GetMaxWidth();
    const Integer fullHeight = picture->GetMaxHeight();
    // A picture of no size has nothing to place; stretching or tiling it would divide by its size or
    // never end.
    if (fullWidth <= 0 || fullHeight <= 0)
        return;
    // The fitted size scales the larger overflowing side down to the control. For example, a 400
    // by 200 picture in 100 by 100 gives rx 4 and ry 2, so it becomes 100 by 50.
    Integer mw = fullWidth;
    Integer mh = fullHeight;
    double rx = static_cast<double>(mw) / width;
    double ry = static_cast<double>(mh) / height;
    if (rx > 1 || ry > 1) {
        if (rx > ry) {
            mh = static_cast<Integer>(std::trunc(mh / rx));
            mw = width;
        } else {
            mw = static_cast<Integer>(std::trunc(mw / ry));
            mh = height;
        }
    }
    // Only smShrink uses the fitted size. Otherwise the picture is drawn at full size and may be
    // clipped.
    const bool shrink = FStretchMode == smShrink;
    const Integer usedWidth = shrink ? mw : fullWidth;
    const Integer usedHeight = shrink ? mh : fullHeight;
    // The slack is clamped at 0, so a picture larger than the control is placed at the left or top
    // edge.
    const Integer dw = std::max(0, width - usedWidth);
    const Integer dh = std::max(0, height - usedHeight);
    auto place = [&](Integer x, Integer y, const TRect& shrunk) {
        if (shrink)
            canvas->StretchDraw(shrunk, picture);
        else
            canvas->Draw(x, y, picture);
    };
    switch (FPicturePosition) {
    case bpTopLeft:
        place(0, 0, TRect(0, 0, mw, mh));
        break;
    case bpTopRight:
        place(dw, 0, TRect(dw, 0, dw + mw, mh));
        break;
    case bpBottomLeft:
        place(0, dh, TRect(0, dh, mw, height));
        break;
    case bpBottomRight:
        place(dw, dh, TRect(dw, dh, width, height));
        break;
    case bpCenter:
        place(dw / 2, dh / 2, TRect(dw / 2, dh / 2, mw + dw / 2, mh + dh / 2));
        break;
    // Tiles start at the top-left corner and step by the full picture size. The last row and
    // column are clipped by the control.
    case bpTiled:
        for (Integer y = 0; y < height; y += fullHeight)
            for (Integer x = 0; x < width; x += fullWidth)
                canvas->Draw(x, y, picture);
        break;
    case bpStretched: {
        // The stretched target begins one pixel above the control and ends one pixel plus height
        // divided by picture height, rounded, below it. A height of 300 over 100 gives a bottom of
        // 304.
        const auto extra = static_cast<Integer>(std::nearbyint(static_cast<double>(height) / fullHeight));
        canvas->StretchDraw(TRect(0, -1, width, height + extra + 1), picture);
        break;
    }
    // The side that overflows most decides. The 400 by 200 example in 100 by 100 gives ax 4, ay 2,
    // and a target of 100 by 50 at the top left.
    case bpStretchedWithAspect: {
        const double ax = static_cast<double>(fullWidth) / width;
        const double ay = static_cast<double>(fullHeight) / height;
        if (ax > ay)
            canvas->StretchDraw(TRect(0, 0, width, static_cast<Integer>(std::trunc(fullHeight / ax))),
                                picture);
        else
            canvas->StretchDraw(TRect(0, 0, static_cast<Integer>(std::trunc(fullWidth / ay)), height),
                                picture);
        break;
    }
    }
}

void TAdvPicture::PaintEmptyText() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsClear);
    const TRect client = ClientRect();
    // The first call only measures. It wraps the text within a 4-pixel margin and returns the
    // wrapped height in measure.
    TRect measure(client.Left + 4, client.Top + 4, client.Right - 4, client.Bottom - 4);
    String text = FEmptyText;
    canvas->TextRect(measure, text, TTextFormat{tfCalcRect, tfWordBreak, tfCenter});
    const Integer textHeight = measure.Height();
    // The text block is centred vertically. With a height of 100 and 20 pixels of text, it starts
    // at 44 in the client area.
    TRect target(client.Left + 4, client.Top + (Height() - textHeight) / 2 + 4, client.Right - 4,
                 client.Bottom - 4);
    // The text is refilled, so both calls get the same string.
    text = FEmptyText;
    canvas->TextRect(target, text, TTextFormat{tfWordBreak, tfCenter});
}

void TAdvPicture::Paint() {
    if (FRefresh || !Visible() || !FIPicture)
        return;
    const bool empty = FIPicture->Empty();
    if (!empty) {
        if (Width() <= 0 || Height() <= 0)
            return;
        PaintPicture();
    }
    const bool designing = ComponentState().Contains(csDesigning);
    // bAlways always draws the border, bEmpty only without a picture, and bDesign only at design
    // time. bNever draws none.
    const bool border = FBorderStyle == bAlways || (FBorderStyle == bEmpty && empty) ||
                        (designing && FBorderStyle == bDesign);
    if (border) {
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->Pen()->SetStyle(FBorderPenStyle);
        Canvas()->Pen()->SetWidth(1);
        Canvas()->Pen()->SetColor(FBorderColor);
        Canvas()->Rectangle(ClientRect());
    }
    // The empty text is drawn last, over any border.
    if (!FEmptyText.empty() && empty)
        PaintEmptyText();
}

// Parts follow the fixed order of the calls below, not the set. For example, GIF, BMP and All give
// "All (*.gif;*.bmp)|*.gif;*.bmp|GIF Images (*.gif)|*.gif|Bitmap images (*.bmp)|*.bmp". All alone
// gives an empty filter.
String PictureDialogFilter(TImageFileTypes types) {
    String filter;
    String masks;
    auto add = [&](TImageFileType type, const Char* part, const Char* mask) {
        if (!types.Contains(type))
            return;
        if (!filter.empty()) {
            filter += u"|";
            masks += u";";
        }
        filter += part;
        masks += mask;
    };
    add(itJPEG, u"JPG Images (*.jpg)|*.jpg|JPEG Images (*.jpeg)|*.jpeg", u"*.jpg;*.jpeg");
    add(itGIF, u"GIF Images (*.gif)|*.gif", u"*.gif");
    add(itBMP, u"Bitmap images (*.bmp)|*.bmp", u"*.bmp");
    add(itPNG, u"PNG images (*.png)|*.png", u"*.png");
    add(itICO, u"Icons (*.ico)|*.ico", u"*.ico");
    add(itEMF, u"Enhanced metafiles (*.emf)|*.emf", u"*.emf");
    if (types.Contains(itAll) && !filter.empty())
        filter = u"All (" + masks + u")|" + masks + u"|" + filter;
    return filter;
}

// The framework's click handling runs first. OnPictureSelect can then veto the chosen file.
void TAdvPicture::DoClick() {
    TGraphicControl::DoClick();
    if (!FAllowSelectOnClick)
        return;
    TOpenPictureDialog dialog(nullptr);
    dialog.SetFilter(PictureDialogFilter(FImageTypes));
    if (!dialog.Execute())
        return;
    const String fileName = dialog.FileName();
    bool allow = true;
    DoPictureSelect(fileName, allow);
    if (!allow)
        return;
    // LoadFromFile swallows its failures, so DoPictureSelected fires even when the file did not
    // load.
    FIPicture->LoadFromFile(fileName);
    DoPictureSelected(fileName);
}

void TAdvPicture::DoPictureSelect(const String& fileName, bool& allow) {
    if (OnPictureSelect)
        OnPictureSelect(this, fileName, allow);
}

void TAdvPicture::DoPictureSelected(const String& fileName) {
    if (OnPictureSelected)
        OnPictureSelected(this, fileName);
}
