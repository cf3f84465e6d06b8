// The image picker drop-down: items from an image list and from a folder (with pictures, a damaged file
// and a sub-folder), the image index, and picking and cancelling in its window.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "dropdown/AdvImagePickerDropDown.h"
#include "platform/framework/PngImage.h"
#include "platform/rtl/UString.h"
#include "platform/win32/winctrl.h"
#include "tests/dropdown/DropDownTesting.h"

using namespace AdvDropDown;

namespace {

// Fixture whose image list holds three 16×16 cells filled red, green and blue, so image indexes 0,
// 1 and 2 can be told apart by a pixel's colour.
class ImagePickerTest : public DropDownTest {
protected:
    void SetUp() override {
        DropDownTest::SetUp();
        // The list is made with the fixture's form as its owner and is sized before any bitmap is
        // added, so every added bitmap matches the cell size.
        FImages = new TImageList(FForm);
        FImages->SetWidth(16);
        FImages->SetHeight(16);
        for (TColor color : {clRed, clGreen, clBlue}) {
            TBitmap bitmap;
            bitmap.SetSize(16, 16);
            bitmap.Canvas()->Brush()->SetColor(color);
            bitmap.Canvas()->FillRect(TRect(0, 0, 16, 16));
            FImages->Add(&bitmap, nullptr);
        }
    }
    // A picker on the shown form with the image list set, focused, and logging each OnSelect as
    // "select" in FLog; the pump lets the focus and paint messages run before the test acts.
    TAdvImagePickerDropDown* ShownPicker() {
        auto* picker = Add<TAdvImagePickerDropDown>(40, 30, 200, 21);
        picker->SetImages(FImages);
        picker->OnSelect = [this](TObject*) { FLog.push_back("select"); };
        ShowForm();
        picker->SetFocus();
        Pump();
        return picker;
    }

    TImageList* FImages = nullptr;
};

TEST_F(ImagePickerTest, ItemsFromAnImageListAndTheImageIndex) {
    TAdvImagePickerDropDown* picker = ShownPicker();
    // Each call adds one item per image in the list, so two calls give 3 + 3 = 6 items, and item 4
    // is the second image again (image index 1) with no caption.
    picker->AddImagesFromImageList();
    picker->AddImagesFromImageList();
    ASSERT_EQ(picker->Items()->Count(), 6) << "a second call appends again";
    EXPECT_EQ(picker->Items()->Items(4)->ImageIndex(), 1);
    EXPECT_EQ(picker->Items()->Items(4)->Caption(), u"");

    // Images 0 to 2 appear twice; setting image 2 selects item 2, the first item with that image,
    // and logs one select.
    picker->SetImageIndex(2);
    EXPECT_EQ(picker->ItemIndex(), 2);
    EXPECT_EQ(picker->GetImageIndex(), 2);
    EXPECT_EQ(FLog, (std::vector<std::string>{"select"}));
    picker->SetItemIndex(2);
    EXPECT_EQ(FLog.size(), 1u) << "the current index fires nothing";
    // Image 5 is past the three images of the list, so no item shows it and both indexes read -1.
    picker->SetImageIndex(5);
    EXPECT_EQ(picker->ItemIndex(), -1);
    EXPECT_EQ(picker->GetImageIndex(), -1);
    // Index 6 equals the item count, so the selection stays at -1.
    picker->SetItemIndex(6);
    EXPECT_EQ(picker->ItemIndex(), -1) << "past the list";

    // The closed edit shows the selected image in its middle.
    picker->SetItemIndex(1);
    // The pixel check needs the repaint to have run; EM_GETRECT gives the edit's formatting
    // rectangle, whose centre the selected image (green, index 1) must cover.
    picker->Repaint();
    Pump();
    HDC dc = GetDC(picker->Handle());
    RECT area{};
    SendMessageW(picker->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(GetPixel(dc, (area.left + area.right) / 2, (area.top + area.bottom) / 2), ColorToRGB(clGreen));
    ReleaseDC(picker->Handle(), dc);
}

TEST_F(ImagePickerTest, ItemsFromAFolderOnePerMatchingEntry) {
    namespace fs = std::filesystem;
    // remove_all before creating the folder drops whatever an earlier run left there, so the
    // counts below see only these four entries.
    const fs::path folder = fs::temp_directory_path() / "zelmor-imagepicker-test";
    fs::remove_all(folder);
    // A directory named sub.png, so the "*.png" mask matches a folder as well as files.
    fs::create_directories(folder / "sub.png");
    TBitmap bitmap;
    bitmap.SetSize(8, 6);
    // a.bmp is an 8×6 bitmap and b.png the same picture as PNG, while c.png holds text and cannot
    // load as a picture.
    bitmap.SaveToFile(Utf8ToString((folder / "a.bmp").string()));
    TPngImage png;
    png.Assign(&bitmap);
    png.SaveToFile(Utf8ToString((folder / "b.png").string()));
    std::ofstream(folder / "c.png") << "not a picture";

    TAdvImagePickerDropDown* picker = ShownPicker();
    picker->AddImagesFromFolder(Utf8ToString((folder / "*").string()), true);
    // Keyed by caption: the two pictures keep their file names, and the two entries that did not
    // load share the empty caption, so they fall onto one key of size 0×0.
    std::map<String, TSize> pictures;
    for (Integer i = 0; i < picker->Items()->Count(); ++i) {
        TImageItem* item = picker->Items()->Items(i);
        pictures[item->Caption()] = TSize{item->Image()->Width(), item->Image()->Height()};
    }
    EXPECT_EQ(picker->Items()->Count(), 4) << "the sub-folder and the damaged file stay as items";
    EXPECT_EQ(pictures[u"a.bmp"], (TSize{8, 6}));
    EXPECT_EQ(pictures[u"b.png"], (TSize{8, 6}));
    EXPECT_EQ(pictures[u""], (TSize{0, 0})) << "no picture and no caption for what did not load";

    picker->Items()->Clear();
    picker->AddImagesFromFolder(Utf8ToString((folder / "*.png").string()), false);
    EXPECT_EQ(picker->Items()->Count(), 3) << "the mask: b.png, c.png and the folder sub.png";
    picker->Items()->Clear();
    // A folder that does not exist adds nothing and raises nothing.
    picker->AddImagesFromFolder(Utf8ToString((folder / "missing" / "*").string()), true);
    EXPECT_EQ(picker->Items()->Count(), 0);
    fs::remove_all(folder);
}

TEST_F(ImagePickerTest, TheOpenListPicksAndEscapeRestores) {
    TAdvImagePickerDropDown* picker = ShownPicker();
    picker->AddImagesFromImageList();
    // The item is set and FLog cleared before opening, so only what happens in the open list is
    // checked.
    picker->SetItemIndex(0);
    FLog.clear();
    picker->ShowDropDown();
    Pump();
    ASSERT_TRUE(picker->DroppedDown());
    // Two Right presses step 0 → 1 → 2 and change ItemIndex while the window stays open.
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 2);
    Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 0) << "the item of the moment of opening";

    picker->ShowDropDown();
    Pump();
    // GetItemRect gives item 1's cell in the panel's client coordinates, so a click at its centre
    // picks that item and closes the window.
    TCustomItemSelector* panel = picker->ItemSelector()->SelectorPanel();
    TRect cell = panel->GetItemRect(1);
    ClickAt(panel, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->GetImageIndex(), 1);
}

// Up and Down move a whole row of a list of columns, and no further than its last row.
TEST_F(ImagePickerTest, UpAndDownMoveARowOfTheColumns) {
    TAdvImagePickerDropDown* picker = ShownPicker();
    picker->AddImagesFromImageList();
    picker->AddImagesFromImageList();
    // Six items in three columns make the rows 0 1 2 and 3 4 5, so Down from item 1 moves a row of
    // three to item 4.
    picker->SetColumns(3);
    picker->SetItemIndex(1);
    picker->ShowDropDown();
    Pump();
    Press(VK_DOWN);
    EXPECT_EQ(picker->ItemIndex(), 4);
    Press(VK_DOWN);
    EXPECT_EQ(picker->ItemIndex(), 4) << "no row below";
    Press(VK_UP);
    EXPECT_EQ(picker->ItemIndex(), 1);
    EXPECT_TRUE(picker->DroppedDown());
}

} // namespace
