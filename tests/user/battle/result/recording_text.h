// A result text that records words, drawn messages and windows; each window completes once it
// has been started (at once) or after `framesToShow` ticks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "user/battle/result/result_text.h"

namespace resulttest {

// Window handles are indices into `windows`. Closing a window just clears its open flag and
// nothing is erased, so a handle keeps its meaning for the life of the recorder and a test can
// still read a closed window.
class RecordingText : public btl::ResultText {
public:
    struct Window {
        s32 message;
        s32 x, y;
        u32 flags;
        bool running;
        bool all = false;
        bool open = true;
        // -1 means not started. startWindow stores `frame` here and isComplete takes 0 or more as
        // done, so `frame` must not be negative.
        int startedAt = -1;
    };
    void setWordText(u32 slot, const char* text) override { words[slot] = text; }
    void setWordMessage(u32 slot, s32 message) override { words[slot] = "msg" + std::to_string(message); }
    void setWordName(u32 slot, s32 characterId) override { words[slot] = "name" + std::to_string(characterId); }
    void drawMessage(s32 message, s32 x, s32 y, u32 flags) override
    {
        // Of the words, just slot 0 goes into the line, as in "113 1000 @136,32"; operator[] adds
        // an empty entry if that slot was not set. The flags go to drawnFlags at the same index.
        drawn.push_back(std::to_string(message) + " " + words[0] + " @" + std::to_string(x) + "," + std::to_string(y));
        drawnFlags.push_back(flags);
    }
    s32 openWindow(s32 message, s32 x, s32 y, u32 flags, bool running) override
    {
        windows.push_back({message, x, y, flags, running});
        return static_cast<s32>(windows.size() - 1);
    }
    bool isComplete(s32 w) const override
    {
        // A negative handle turns into a huge size_t, so at() throws instead of reading outside
        // the vector.
        const Window& win = windows.at(static_cast<size_t>(w));
        return win.running || win.startedAt >= 0;
    }
    void startWindow(s32 w, bool all) override
    {
        Window& win = windows.at(static_cast<size_t>(w));
        win.startedAt = frame;
        win.all = all;
        started.push_back(w);
    }
    void closeWindow(s32 w) override { windows.at(static_cast<size_t>(w)).open = false; }
    void clearArea(s32 l, s32 t, s32 r, s32 b) override
    {
        cleared.push_back(std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b));
    }
    void setNextMarker(bool shown) override { marker = shown; }
    void playSystemSe(s32 id) override { sounds.push_back(id); }
    void growPanel(u32 lines) override { grown.push_back(lines); }

    std::vector<s32> openWindowsOf(s32 message) const
    {
        std::vector<s32> out;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (windows[i].open && windows[i].message == message) out.push_back(static_cast<s32>(i));
        }
        return out;
    }

    std::map<u32, std::string> words;
    std::vector<std::string> drawn;
    std::vector<u32> drawnFlags;
    std::vector<Window> windows;
    std::vector<s32> started;
    std::vector<std::string> cleared;
    std::vector<s32> sounds;
    std::vector<u32> grown;
    bool marker = false;
    // Nothing in this class advances it: a test that cares about start times sets it before
    // startWindow.
    int frame = 0;
};

}  // namespace resulttest
