// Benchmark of the drop-down window: opening a 300 x 200 drop-down with header and footer and its first
// paint, against showing and painting a plain borderless form of that size, in the same run; and filling
// the item selector with 2,000 colour items (through the colour picker) and 1,000 images of an image list,
// against one layout pass over the same items.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "dropdown/AdvColorPickerDropDown.h"
#include "dropdown/AdvDropDown.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/Convert.h"

namespace {

using bench::SecondsSince;

constexpr int Rounds = 300;

// Opens and paints, then closes, Rounds times; the seconds of one opening with its paint.
double OpenDropDown(TAdvDropDown* edit) {
    double total = 0;
    for (int i = 0; i < Rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        edit->ShowDropDown();
        UpdateWindow(edit->DropDownForm()->Handle());
        total += SecondsSince(start);
        edit->HideDropDown(false);
        Application->ProcessMessages();
    }
    return total / Rounds;
}

double ShowPlainForm() {
    auto* form = new TForm(nullptr, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    double total = 0;
    for (int i = 0; i < Rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        form->Show();
        UpdateWindow(form->Handle());
        total += SecondsSince(start);
        form->Hide();
        Application->ProcessMessages();
    }
    delete form;
    return total / Rounds;
}

// The seconds of one layout pass over the selector's items, the fastest of five.
double LayoutPass(TAdvCustomItemSelector* selector) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        selector->UpdateSelectorPanel();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// The colours go in through the picker, which copies them into its list once, at the end of the update.
void BenchColorItems(TForm* owner) {
    auto* picker = new TAdvColorPickerDropDown(owner);
    picker->SetParent(owner);
    picker->BeginUpdate();
    for (int i = 0; i < 2000; ++i) {
        TColorItem* item = picker->Colors()->Add();
        item->SetCaption(u"Colour " + IntToStr(i));
        item->SetColor(static_cast<TColor>(i * 0x0A0B07 & 0xFFFFFF));
    }
    // What is timed is the list taking the colours: its items made and laid out.
    auto start = std::chrono::steady_clock::now();
    picker->EndUpdate();
    double adding = SecondsSince(start);
    double layout = LayoutPass(picker->ItemSelector());
    std::printf("2,000 colour items added to the selector:   %8.1f us\n", adding * 1e6);
    std::printf("one layout pass over them:                  %8.1f us   ratio %5.2f (limit 2)\n",
                layout * 1e6, adding / layout);
    delete picker;
}

void BenchImageItems(TForm* owner) {
    auto* images = new TImageList(owner);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    for (int i = 0; i < 1000; ++i)
        images->Add(&bitmap, nullptr);
    auto* selector = new TAdvCustomItemSelector(owner);
    selector->SetParent(owner);
    selector->SetImages(images);
    auto start = std::chrono::steady_clock::now();
    selector->Items()->BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        selector->Items()->Add()->SetImageIndex(i);
    selector->Items()->EndUpdate();
    double adding = SecondsSince(start);
    double layout = LayoutPass(selector);
    std::printf("1,000 images of an image list added:        %8.1f us\n", adding * 1e6);
    std::printf("one layout pass over them:                  %8.1f us   ratio %5.2f (limit 2)\n",
                layout * 1e6, adding / layout);
    delete selector;
}

} // namespace

int main() {
    bench::StartPlatformOnce();
    AdvDropDownStartup();
    auto* owner = new TForm(nullptr, 0);
    owner->SetBounds(50, 50, 400, 300);
    auto* edit = new TAdvDropDown(owner);
    edit->SetParent(owner);
    edit->SetBounds(20, 20, 200, 21);
    edit->SetDropDownWidth(300);
    edit->SetDropDownHeight(200);
    edit->DropDownHeader()->SetCaption(u"<b>Modules</b>");
    edit->DropDownFooter()->SetCaption(u"Footer");
    edit->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
    owner->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    // The first opening builds the strips; what is measured is every opening after it.
    edit->ShowDropDown();
    edit->HideDropDown(false);
    double dropDown = OpenDropDown(edit);
    double plain = ShowPlainForm();
    std::printf("drop-down 300 x 200, header and footer: open and paint %8.1f us\n", dropDown * 1e6);
    std::printf("plain borderless form 300 x 200:        show and paint %8.1f us   ratio %5.2f (limit 2)\n",
                plain * 1e6, dropDown / plain);
    BenchColorItems(owner);
    BenchImageItems(owner);
    delete owner;
    return EXIT_SUCCESS;
}
