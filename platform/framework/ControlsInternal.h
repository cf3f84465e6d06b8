// Shared between the parts of the controls' code; not for other code.
#pragma once

#include "platform/framework/Graphics.h"

class TControl;

// A press on sender tells the focused control of each active form it is in (CM_CANCELMODE, lParam the
// pressed control), so that a control which shows something of its own while focused, such as a dropped
// list, can close it when the user clicks elsewhere.
void SendCancelMode(TControl* sender);

// A control's window procedure brackets each message with these: the DCs its controls' canvases took
// while handling it go back to their windows at the end, so what they drew reaches the screen.
void EnterControlMessage();
void LeaveControlMessage();

// Runs step with flag in state, taking it out again whatever step does.
template <class State, class Flag, class Step> void WithStateFlag(State& state, Flag flag, Step step) {
    state.Include(flag);
    try {
        step();
    } catch (...) {
        state.Exclude(flag);
        throw;
    }
    state.Exclude(flag);
}

// Lends dc to a control's canvas, locked, while paint draws through it; the canvas lets dc go and
// unlocks whatever paint does.
template <class Paint> void PaintOnCanvas(TCanvas* canvas, HDC dc, Paint paint) {
    canvas->Lock();
    try {
        canvas->SetHandle(dc);
        paint();
    } catch (...) {
        canvas->SetHandle(nullptr);
        canvas->Unlock();
        throw;
    }
    canvas->SetHandle(nullptr);
    canvas->Unlock();
}
