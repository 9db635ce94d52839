// Touch-panel emulation: a state machine stepped once per game step from a pointer record
// in frame pixels. Nothing on this platform feeds the pointer record, so it stays at rest
// and the touch state reports no contact; the machine still works for any input.
#pragma once

#include "platform/base/types.h"

// The input of the emulation (frame pixels).
struct TouchPointerRecord {
    f32 firstX = 0.0f;
    f32 secondX = 0.0f;
    f32 firstY = 0.0f;
    f32 secondY = 0.0f;
    s32 contacts = 0;         // live number of contacts
    s32 latchedContacts = 0;  // the number the next step uses
};

// The touch panel's state as copied to the engine.
struct TouchState {
    s16 x = 0, y = 0;        // first contact; kept after release
    u16 touching = 0;        // 1 while exactly one contact is down
    u16 validity = 0;        // always 0 (valid)
    u32 phase = 0;           // 0 none, 1 one contact, 2 two contacts
    u32 heldFrames = 0;      // handheld frames since the one-contact press
    u16 tap = 0;             // 1 for one step after a release without drag
    u16 dragged = 0;         // contact moved 3 pixels or more from its start
    u16 hold = 0;            // 30 frames without drag
    u16 reserved0 = 0;
    s32 pinchDelta = 0;      // change of the two-contact distance in this step
    s32 pinchDistance = 0;   // current two-contact distance
    s16 startX = 0, startY = 0;
    s32 scrollRemainder = 0; // speed not yet turned into steps
    s32 dragSpeed = 0;       // vertical speed, 4096 = one pixel per frame
    s16 scrollSteps = 0;     // whole scroll steps of this step
    s32 reserved1 = 0;
    s32 horizontalDragTotal = 0;
    s16 flick = 0;           // +1 / -1 for one step after a horizontal flick

    bool operator==(const TouchState&) const = default;
};

// One step of the state machine for `frames` handheld frames (values below 1 count as 1).
void TouchUpdateFromPointer(int frames);
// The scroll-inertia step; runs after the game's step. Latches the live contact count.
void TouchUpdateInertia();
// Copies the state into `out`. Returns 0.
s32 TouchGetState(TouchState* out);
void TouchCopyState(TouchState* dst, const TouchState* src);
// Clears the state.
void TouchReset();

// The pointer record (the feed of the emulation; at rest on this platform).
TouchPointerRecord& TouchPointer();
