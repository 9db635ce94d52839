// A small text script of pad presses for the play-through tests. One line per change:
//
//     <frame> [button ...]      # the buttons held from that frame on (none: all released)
//
// Frames count main-loop iterations from 0 (the start-up frame) and must rise from line to
// line. Buttons: A B X Y L R START SELECT UP DOWN LEFT RIGHT DEBUG (the pad's own buttons,
// whether or not a key plays them). '#' starts a comment; blank lines are skipped. Before the
// first line nothing is held.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace playthrough {

class PadScript {
public:
    struct Change {
        u64 frame;
        u32 buttons;  // pad bits (frame::PadBit)
    };

    // Parses the text; false with a message naming the line on a mistake (the script is
    // then empty).
    bool parse(std::string_view text, std::string* error = nullptr);
    // The same for a file.
    bool load(const std::string& path, std::string* error = nullptr);

    // The buttons held at the given frame.
    u32 heldAt(u64 frame) const;
    const std::vector<Change>& changes() const { return changes_; }

private:
    std::vector<Change> changes_;
};

// The pad bit of a button name of the script (upper case), 0 for an unknown name.
u32 PadButtonBit(std::string_view name);

}  // namespace playthrough
