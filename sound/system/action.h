// The action record: every playback command is posted as one of these and executed by the
// next library tick. The record holds no pointers, so it keeps its 40-byte shape on 64-bit.
#pragma once

#include <cstring>

#include "platform/base/types.h"

namespace KOVA {

enum ActionCode : u32 {
    ACTION_PAUSE_ALL = 1,       // soundId word = fade ms
    ACTION_RESUME_ALL = 2,      // soundId word = fade ms
    ACTION_STOP_ALL = 3,        // soundId word = fade ms
    ACTION_PLAY = 4,            // arg0 fade ms, arg1 start ms
    ACTION_STOP = 5,            // arg0 fade ms
    ACTION_PAUSE = 6,           // arg0 fade ms
    ACTION_RESUME = 7,          // arg0 fade ms
    ACTION_SET_VOLUME = 8,      // arg0 f32 volume, arg1 fade ms
    ACTION_SET_PITCH = 9,       // arg0 f32 ratio, arg1 fade ms
    ACTION_SET_PAN = 10,        // arg0 f32 pan, arg1 fade ms
    ACTION_RANDOM_VOLUME = 11,  // arg0 f32 a, arg1 f32 b, arg2 fade ms
    ACTION_RANDOM_PITCH = 12,   // arg0 f32 a, arg1 f32 b, arg2 fade ms
    ACTION_CATEGORY_VOLUME = 13,// arg0 f32 factor
    ACTION_POSITION = 14,       // arg0..arg2 f32 x, y, z
    ACTION_LISTENER_LOOKAT = 15,// nine f32: soundId word, arg0..arg7
    ACTION_LISTENER_ROTATION = 16,  // six f32: soundId word, arg0..arg4
};

struct ACTION {
    u32 code;
    u32 soundId;
    u32 arg[8];

    // Float arguments travel as their bit patterns.
    void setFloat(int i, f32 v) { std::memcpy(&arg[i], &v, sizeof v); }
    f32 getFloat(int i) const
    {
        f32 v;
        std::memcpy(&v, &arg[i], sizeof v);
        return v;
    }
};
static_assert(sizeof(ACTION) == 40, "the action record is 40 bytes");

}  // namespace KOVA
