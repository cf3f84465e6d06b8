// The in-process drag loop: which registered target hears of a gesture queued through the input entry
// points, the effects it may answer, and registration tied to the window's life.
#include "platform/win32/ole/dragdrop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/wininput.h"
#include "tests/platform/win32/win_testing.h"

namespace {

// Records every callback in the log as a short word, with "+ctrl" when Ctrl is held, and hands
// back answer as its effect each time, so the tests read from the log and from the returned effect
// what the drag loop asked and how it narrowed the answer.
struct RecordingTarget : ComObject<IDropTarget> {
    // Refuses every interface and clears the out pointer, so a caller is never left holding a
    // stale value.
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override {
        log.push_back("enter" + Keys(keys));
        *effect = answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL, DWORD* effect) override {
        // Equal entries in a row are merged: several moves with the same keys leave one "over"
        // entry, so the log shows changes of the key state and not how many moves the loop made.
        if (log.empty() || log.back() != "over" + Keys(keys))
            log.push_back("over" + Keys(keys));
        *effect = answer;
        return S_OK;
    }
    HRESULT DragLeave() override {
        log.push_back("leave");
        return S_OK;
    }
    // The point is stored as given; the gesture test expects the screen point of the release (140,
    // 135), not one relative to the parent, which would be (40, 35).
    HRESULT Drop(IDataObject*, DWORD keys, POINTL pt, DWORD* effect) override {
        log.push_back("drop" + Keys(keys));
        dropAt = pt;
        *effect = answer;
        return S_OK;
    }
    // Only Ctrl shows up; the mouse-button bits that are set during a drag are left out, so the
    // first entry while the button is held is plain "enter".
    static std::string Keys(DWORD keys) { return (keys & MK_CONTROL) != 0 ? "+ctrl" : ""; }
    std::vector<std::string> log;
    // Offers all three effects, so whatever the drag comes back with shows how the loop cut the
    // answer down to what the source allowed.
    DWORD answer = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    POINTL dropAt{};
};

struct ButtonSource : ComObject<IDropSource> {
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Escape is checked before the button, so Escape pressed while the button is still held
    // cancels instead of dropping, which the second half of the gesture test depends on.
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Data is never read by the recording target: any object does.
struct EmptyData : ComObject<IDataObject> {
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

// The parent covers screen (100,100)-(300,200) and the child sits at (10,10)-(60,60) inside it,
// that is (110,110)-(160,160) on screen, so a point such as (130,130) is over the child.
class OleDragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Queued input is cleared before and after each test, so keys or buttons left over from
        // one test never reach the next.
        win32::input::Reset();
        OleInitialize(nullptr);
        wintest::Options options = wintest::WithStyle(WS_POPUP | WS_VISIBLE);
        options.rect = RECT{100, 100, 300, 200};
        FParent = wintest::Create(options);
        wintest::Options child = wintest::WithStyle(WS_CHILD | WS_VISIBLE);
        child.parent = FParent;
        child.rect = RECT{10, 10, 60, 60};
        FChild = wintest::Create(child);
        wintest::Pump();
    }
    // The parent may already be gone when a test destroyed it; the pump lets the destruction
    // finish before OLE is shut down.
    void TearDown() override {
        if (IsWindow(FParent))
            DestroyWindow(FParent);
        wintest::Pump();
        OleUninitialize();
        win32::input::Reset();
    }
    HWND FParent = nullptr;
    HWND FChild = nullptr;
};

TEST_F(OleDragDropTest, TheChildsAncestorHearsTheGestureAndAnswersOnlyAllowedEffects) {
    auto* target = new RecordingTarget();
    ASSERT_EQ(RegisterDragDrop(FParent, target), S_OK);
    // A second registration of the same window is refused, and the first one stays in place.
    EXPECT_EQ(RegisterDragDrop(FParent, target), DRAGDROP_E_ALREADYREGISTERED);
    auto* source = new ButtonSource();
    auto* data = new EmptyData();

    // Pressed over the child, Ctrl pressed, moved and released.
    // The drag starts with the button held, as a window's mouse handler starts it.
    win32::input::MouseMove(130, 130);
    win32::input::MouseButton(win32::input::Button::Left, true, 130, 130);
    // Only the press is pumped; everything queued after it is left for the loop inside DoDragDrop
    // to read.
    wintest::Pump();
    win32::input::Key(VK_CONTROL, true);
    win32::input::MouseMove(140, 135);
    win32::input::MouseButton(win32::input::Button::Left, false, 140, 135);
    win32::input::Key(VK_CONTROL, false);
    DWORD effect = 0;
    // Ctrl goes down after the drag has started, so the first entry has no "+ctrl"; the release is
    // queued before Ctrl comes up, so the drop still sees it held.
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    // The target answers copy, move and link, the source allows only move, and the result is move.
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(target->log, (std::vector<std::string>{"enter", "over+ctrl", "drop+ctrl"}));
    EXPECT_EQ(target->dropAt.x, 140);
    EXPECT_EQ(target->dropAt.y, 135);

    // Escape ends the drag without a drop.
    target->log.clear();
    win32::input::MouseMove(130, 130);
    win32::input::MouseButton(win32::input::Button::Left, true, 130, 130);
    wintest::Pump();
    // The button is still held, so it is Escape that ends the loop: the target gets "leave" in
    // place of "drop", and the effect comes back as none.
    win32::input::PressKey(VK_ESCAPE);
    EXPECT_EQ(DoDragDrop(data, source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(target->log, (std::vector<std::string>{"enter", "leave"}));
    // Releasing and pumping here keeps the held button from lasting into the part that follows.
    win32::input::MouseButton(win32::input::Button::Left, false, 130, 130);
    wintest::Pump();

    // Destroying the window revokes its target and lets go of it.
    DestroyWindow(FParent);
    // Zero from the test's own Release means destroying the window already gave back the reference
    // the registration took.
    EXPECT_EQ(target->Release(), 0u); // the window's reference went with it
    source->Release();
    data->Release();
}

// A medium given with its block is freed; one lent by an owner (pUnkForRelease) only releases the owner,
// whose block stays whole. Either way the medium is left empty.
TEST(OleStgMedium, ReleaseFreesAGivenBlockButOnlyReleasesTheOwnerOfALentOne) {
    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 16);
    auto* owner = new EmptyData();
    owner->AddRef(); // the medium's reference
    STGMEDIUM lent{};
    lent.tymed = TYMED_HGLOBAL;
    lent.hGlobal = kept;
    lent.pUnkForRelease = owner;
    // The medium has an owner, so only the owner's reference goes; the block itself is left for
    // the test to free.
    ReleaseStgMedium(&lent);
    EXPECT_EQ(lent.tymed, static_cast<DWORD>(TYMED_NULL));
    EXPECT_EQ(lent.hGlobal, nullptr);
    EXPECT_EQ(lent.pUnkForRelease, nullptr);
    EXPECT_EQ(GlobalSize(kept), 16u);
    EXPECT_EQ(owner->Release(), 0u); // the medium's reference went
    // GlobalFree returns null on success, which shows the block was still allocated after the
    // medium was released.
    EXPECT_EQ(GlobalFree(kept), nullptr);

    STGMEDIUM given{};
    given.tymed = TYMED_HGLOBAL;
    given.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    // The handle is copied first, because the release clears the medium's own field.
    const HGLOBAL block = given.hGlobal;
    ReleaseStgMedium(&given);
    EXPECT_EQ(given.hGlobal, nullptr);
    // A size of zero means the handle no longer names a block, so this time the release freed it.
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST_F(OleDragDropTest, RegistrationChecksItsArguments) {
    auto* target = new RecordingTarget();
    // Revoking a window that was never registered fails before anything else is tried.
    EXPECT_EQ(RevokeDragDrop(FChild), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(FChild, nullptr), E_INVALIDARG);
    // A handle value that names no window is refused.
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7FFF0), target), DRAGDROP_E_INVALIDHWND);
    ASSERT_EQ(RegisterDragDrop(FChild, target), S_OK);
    EXPECT_EQ(RevokeDragDrop(FChild), S_OK);
    // The second revoke fails, which shows the first one removed the entry.
    EXPECT_EQ(RevokeDragDrop(FChild), DRAGDROP_E_NOTREGISTERED);
    target->Release();
}

} // namespace
