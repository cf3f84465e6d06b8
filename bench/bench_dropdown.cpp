// Benchmark of the drop-down window: opening a 300 x 200 drop-down with header and footer and its first
// paint, against showing and painting a plain borderless form of that size, in the same run; and the
// analog watch's full paint against repainting its hands alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "dropdown/AdvDropDown.h"
#include "dropdown/AdvWatch.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/rtl/DateTime.h"
#include "platform/win32/wingdi.h"
#include "platform/win32/winuser.h"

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

// The analog watch: a full paint (face and hands) against repainting only the hands over the cached
// face, and against one FillRect of its 180 x 180 area.
void BenchWatch(TForm* owner) {
    constexpr int WatchRounds = 200;
    auto* watch = new TAdvWatch(owner);
    watch->SetParent(owner);
    watch->SetBounds(200, 60, 180, 180);
    watch->SetTime(EncodeTime(10, 10, 0, 0));
    Application->ProcessMessages();
    double full = 0;
    double hands = 0;
    double fill = 0;
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    for (int i = 0; i < WatchRounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        watch->Repaint();
        full += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        watch->RepaintHands();
        hands += SecondsSince(start);
        HDC dc = GetDC(watch->Handle());
        RECT r{0, 0, 180, 180};
        start = std::chrono::steady_clock::now();
        FillRect(dc, &r, brush);
        fill += SecondsSince(start);
        ReleaseDC(watch->Handle(), dc);
    }
    DeleteObject(brush);
    full /= WatchRounds;
    hands /= WatchRounds;
    fill /= WatchRounds;
    std::printf("watch 180 x 180: full paint %8.1f us, hands only %8.1f us   ratio %5.2f (limit 0.33)\n",
                full * 1e6, hands * 1e6, hands / full);
    std::printf("watch 180 x 180: full paint against one FillRect of its area: %8.1f x\n", full / fill);
    delete watch;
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
    BenchWatch(owner);
    delete owner;
    return EXIT_SUCCESS;
}
