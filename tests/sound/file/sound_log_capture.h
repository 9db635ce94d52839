// Collects the sound library's log lines while alive (every sound test program).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sound/system/sound_log.h"

// Routes log lines through a static sink into one mutex-guarded list that all instances share, so
// constructing a second capture empties the first one's lines and destroying either detaches the
// sink.
class SoundLogCapture {
public:
    SoundLogCapture()
    {
        Lines().clear();
        KOVA::SetLogSink(&Sink);
    }
    ~SoundLogCapture() { KOVA::SetLogSink(nullptr); }

    // Returns a copy made under the lock, so callers can loop over it while Sink appends.
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }
    bool has(const std::string& line) const
    {
        for (const auto& l : lines())
            if (l == line) return true;
        return false;
    }
    bool contains(const std::string& line) const { return has(line); }
    bool hasPrefix(const std::string& prefix) const
    {
        // Searching back from position 0 tests the start alone: "ab" matches "abc" but not "cab".
        for (const auto& l : lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    // Static, so it has no instance to write to.
    static void Sink(const char* line)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().emplace_back(line);
    }
};
