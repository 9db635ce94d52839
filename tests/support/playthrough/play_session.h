// A play-through session: the program's real main loop over the game on a data tree, under
// Xvfb with Mesa's software GL and SDL's dummy audio. Each step is one main-loop iteration
// (events, pad word, sysMainFrame through OS_GameFrame with its vertical blanks, the sound
// bridge update, the kept frame and the swap) on a fixed clock given to the loop as its
// pacing clock: the pacing sleep only advances it, so frames run as fast as they can be drawn
// and every run sees the same times. The pad state of each frame comes from a pad script.
//
// The game keeps process-wide state, so a process runs one session.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/types.h"
#include "tests/support/playthrough/pad_script.h"
#include "tests/support/playthrough/picture.h"

namespace playthrough {

struct SessionOptions {
    // The data tree; empty: the sample tree (orv-mkdata sample) written to a scratch folder.
    std::string dataRoot;
    // The random source's seed, set after the start-up frame (which seeds it from the time).
    u32 randomSeed = 1;
    // The fixed clock's calendar time at frame 0, seconds since 1970.
    s64 startSeconds = 1767225600;  // 1 January 2026
    // The window's size (the 2D frame is letterboxed into it).
    s32 windowWidth = 480;
    s32 windowHeight = 320;
};

class PlaySession {
public:
    PlaySession() = default;
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Starts the loop in the options' window (480x320 by default) with a fresh home (no SAVE.BIN); runs no frame.
    // False with error() set when there is no display, the tree cannot be written, or a
    // session already ran in this process.
    bool start(const PadScript& script, const SessionOptions& options = {});
    // Runs n frames, each with the script's pad state of its frame number; false once the
    // loop asked to quit.
    bool step(u64 frames);
    // Runs frames until the current part is `part` (checked before and after each frame),
    // at most `limit` of them; false when it never got there.
    bool stepUntilPart(s32 part, u64 limit);
    // Plays `script` from now on (its frame numbers count from the session's start).
    void setScript(const PadScript& script) { script_ = script; }
    const PadScript& script() const { return script_; }
    // Called after every frame (null: none), for logs and run records.
    void setFrameObserver(std::function<void(const PlaySession&)> observer) { observer_ = std::move(observer); }

    // Frames run so far (the next frame's number).
    u64 frame() const { return frame_; }
    s32 partId() const;
    // Play time in whole seconds as the game counts it (on the fixed clock).
    u32 playSeconds() const;
    // The world's state name; empty while no source is installed (SetWorldStateNameSource).
    std::string worldStateName() const;
    bool flag(u32 bank, s32 index) const;
    s32 counter(s32 index) const;
    // The last frame shown: the 480x320 game frame, top row first; and the same as a PNG file.
    Picture shownFrame() const;
    bool saveShownFrame(const std::string& path) const { return SavePng(path, shownFrame()); }
    // SAVE.BIN of the session's home (it may not exist yet).
    std::filesystem::path savePath() const;
    // One line with the frames run, the part, the play time, world state, the flags set and
    // the counters that are not 0 (for logs and for comparing runs).
    std::string stateLine() const;

    const std::string& error() const { return error_; }
    // start() failed only because no display is there (the test is then skipped).
    bool displayMissing() const { return displayMissing_; }
    const std::filesystem::path& home() const { return home_; }
    const std::string& dataRoot() const { return dataRoot_; }

private:
    void injectPad(u32 held) const;

    PadScript script_;
    std::function<void(const PlaySession&)> observer_;
    u64 frame_ = 0;
    bool started_ = false;
    bool ownTree_ = false;
    bool displayMissing_ = false;
    std::filesystem::path home_;
    std::string dataRoot_;
    u32 randomSeed_ = 0;
    std::string error_;
};

// The reader of the world's current state name. The world part installs one once it exists;
// until then the name reads empty.
using WorldStateNameSource = std::string (*)();
void SetWorldStateNameSource(WorldStateNameSource source);

}  // namespace playthrough
