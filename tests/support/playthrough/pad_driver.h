// Pad input given to a play-through session as the game goes, the way a player reacts to the
// screen: a button pressed and let go, held until something happens, or tapped until it does.
// Each call replaces the session's script with the presses from the current frame on.
#pragma once

#include <functional>

#include "platform/base/types.h"
#include "tests/support/playthrough/play_session.h"

namespace playthrough {

class PadDriver {
public:
    explicit PadDriver(PlaySession& session) : session_(session) {}

    // Holds `buttons` (pad bits) for `hold` frames, then nothing for `after` frames (a key that
    // decides on its release acts in the first of them). False once the loop asked to quit.
    bool press(u32 buttons, u64 hold = 1, u64 after = 2);
    // Holds `buttons` frame by frame until `done` holds (checked before each frame and after the
    // last), at most `limit` frames; then lets go. False when it never came.
    bool holdUntil(u32 buttons, const std::function<bool()>& done, u64 limit);
    // Nothing held until `done`, at most `limit` frames.
    bool waitUntil(const std::function<bool()>& done, u64 limit) { return holdUntil(0, done, limit); }
    // Presses `buttons` for one frame every `every` frames until `done`, at most `limit` frames.
    bool tapUntil(u32 buttons, const std::function<bool()>& done, u64 limit, u64 every = 8);

private:
    // From now on: `buttons` held, released at frame `until` (none: held on).
    void hold(u32 buttons, u64 until = 0);

    PlaySession& session_;
};

}  // namespace playthrough
