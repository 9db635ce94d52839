// The message test's browser: a table of message files (ten loose files, then the entries
// of the speculation archive and of the event-message archive) and the pad rules that walk
// through their messages, switch files and look a message number up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace debug {

struct MessageFileRef {
    enum Kind : u32 { kLoose = 0, kEventArchive = 1, kSpeculationArchive = 2 };
    u32 kind = kLoose;
    std::string name;
};

// The table in its order: the ten loose files, then the speculation archive's entries, then
// the event archive's.
std::vector<MessageFileRef> buildMessageFileTable(const std::vector<std::string>& speculationEntries,
                                                  const std::vector<std::string>& eventEntries);

class MessageBrowser {
public:
    enum Mode : s32 { kModeMessage = 0, kModeFile = 1, kModeIdEntry = 10 };
    // Message number that is never shown.
    static constexpr u32 kHiddenId = 10000;
    static constexpr u32 kTopWeight = 10000000;
    // Pad bits.
    static constexpr u16 kPadA = 0x0001;
    static constexpr u16 kPadRight = 0x0010;
    static constexpr u16 kPadLeft = 0x0020;
    static constexpr u16 kPadUp = 0x0040;
    static constexpr u16 kPadDown = 0x0080;

    // The message numbers of a file in table order; empty when it cannot be loaded.
    using Loader = std::function<std::vector<u32>(const MessageFileRef&)>;

    MessageBrowser(std::vector<MessageFileRef> files, Loader loader);

    // File 0, message 0.
    void start();
    // One frame: `pressed` and `repeat` are the pad's pressed and repeat words.
    void update(u16 pressed, u16 repeat);

    s32 mode() const { return m_mode; }
    s32 fileIndex() const { return m_file; }
    s32 messageIndex() const { return m_message; }
    u32 typedId() const { return m_typedId; }
    u32 weight() const { return m_weight; }
    // The number of the message at the index, or 0 when the index is outside the file.
    u32 currentId() const;
    // Whether the message at the index is drawn (inside the file and not 10000).
    bool isShown() const;
    const std::vector<MessageFileRef>& files() const { return m_files; }

    // The rows the test prints: in modes 0 and 1 "%c ID   :%.8d" and "%c FILE :%s"; in id
    // entry the typed number with the edited digit marked.
    std::string idRow() const;
    std::string fileRow() const;

private:
    void load(s32 file);
    void stepMessage(s32 delta);
    void stepFile(s32 delta);
    void editDigit(s32 delta);
    void search();

    std::vector<MessageFileRef> m_files;
    Loader m_loader;
    std::vector<u32> m_ids;
    s32 m_mode = kModeMessage;
    s32 m_file = 0;
    s32 m_message = 0;
    u32 m_typedId = 0;
    u32 m_weight = kTopWeight;
};

}  // namespace debug
