/*
 * Keeps a cursor over the messages of a table of files and moves it by the pad. m_file picks the
 * table row, m_ids holds the numbers the loader returned for that file alone, and m_message is an
 * index into them. Nothing is loaded until start() runs. update() steps messages or files, or
 * edits the digits of m_typedId, which search() then looks for in the whole table.
 */
#include "user/debug/test_parts/message_browser.h"

#include <cstdio>

namespace debug {

std::vector<MessageFileRef> buildMessageFileTable(const std::vector<std::string>& speculationEntries,
                                                  const std::vector<std::string>& eventEntries)
{
    static constexpr const char* kLooseFiles[] = {
        "morvo_ability.msd",     "morvo_battle.msd",      "morvo_common.msd", "morvo_item.msd",
        "morvo_menu.msd",        "morvo_monster_ref.msd", "morvo_music.msd",  "morvo_farseeo.msd",
        "morvo_theater.msd",     "morvo_theater.msd"};
    std::vector<MessageFileRef> table;
    // Stepping and searching follow this order, so a number found in several files is looked up in
    // the earliest one.
    for (const char* name : kLooseFiles) table.push_back({MessageFileRef::kLoose, name});
    for (const std::string& name : speculationEntries) table.push_back({MessageFileRef::kSpeculationArchive, name});
    for (const std::string& name : eventEntries) table.push_back({MessageFileRef::kEventArchive, name});
    return table;
}

MessageBrowser::MessageBrowser(std::vector<MessageFileRef> files, Loader loader)
    : m_files(std::move(files)), m_loader(std::move(loader))
{
}

void MessageBrowser::start()
{
    m_mode = kModeMessage;
    m_message = 0;
    load(0);
}

// A row outside the table or an empty loader leaves no numbers. m_message is not touched, so
// callers set or restore it themselves. The loader may free the file it gave before, as
// MessageTestPart's does, so the file in view must be the last one loaded.
void MessageBrowser::load(s32 file)
{
    m_file = file;
    m_ids.clear();
    if (file >= 0 && file < static_cast<s32>(m_files.size()) && m_loader) m_ids = m_loader(m_files[file]);
}

u32 MessageBrowser::currentId() const
{
    return m_message >= 0 && m_message < static_cast<s32>(m_ids.size()) ? m_ids[m_message] : 0;
}

bool MessageBrowser::isShown() const
{
    // The range is tested here as well because currentId() returns 0 outside the file, which would
    // pass as a number to show.
    return m_message >= 0 && m_message < static_cast<s32>(m_ids.size()) && m_ids[m_message] != kHiddenId;
}

// Moves on until the number differs from the starting one, so a run of equal numbers takes one
// step: in 5, 5, 7 a step right from index 0 lands on index 2. delta must be 1 or -1, since 0
// would never leave the loop.
void MessageBrowser::stepMessage(s32 delta)
{
    const s32 startFile = m_file, startMessage = m_message;
    const u32 startId = currentId();
    for (;;) {
        m_message += delta;
        // Into the neighbouring files at the ends (skipping files without messages).
        while (m_message < 0 || m_message >= static_cast<s32>(m_ids.size())) {
            const s32 next = m_file + delta;
            if (next < 0 || next >= static_cast<s32>(m_files.size())) {
                // Past the very first or last message: the step is undone.
                if (m_file != startFile) load(startFile);
                m_message = startMessage;
                return;
            }
            load(next);
            // For an empty file this gives 0 going forward and -1 going back, both out of range,
            // so the inner loop goes on to the next file.
            m_message = delta > 0 ? 0 : static_cast<s32>(m_ids.size()) - 1;
        }
        if (currentId() != startId) return;
    }
}

void MessageBrowser::stepFile(s32 delta)
{
    const s32 next = m_file + delta;
    if (next < 0 || next >= static_cast<s32>(m_files.size())) return;
    m_message = 0;
    load(next);
}

void MessageBrowser::editDigit(s32 delta)
{
    const u32 digit = (m_typedId / m_weight) % 10;
    // Adding 10 keeps the sum from going negative: digit 0 with delta -1 gives 9. There is no
    // carry, so 1250 at weight 10 goes up to 1260, and 1290 to 1200.
    const u32 changed = static_cast<u32>((static_cast<s32>(digit) + delta + 10) % 10);
    m_typedId = m_typedId - digit * m_weight + changed * m_weight;
}

// Loads the files one by one from the top, which moves m_file. On a miss the shown file is loaded
// again, and m_message, unchanged so far, fits it once more.
void MessageBrowser::search()
{
    const s32 shownFile = m_file;
    for (s32 f = 0; f < static_cast<s32>(m_files.size()); ++f) {
        load(f);
        for (s32 i = 0; i < static_cast<s32>(m_ids.size()); ++i) {
            if (m_ids[i] == m_typedId) {
                m_message = i;
                m_mode = kModeMessage;
                return;
            }
        }
    }
    load(shownFile);  // no hit: still entering the number
}

void MessageBrowser::update(u16 pressed, u16 repeat)
{
    if (m_mode == kModeIdEntry) {
        if (repeat & kPadUp) {
            editDigit(1);
        } else if (repeat & kPadDown) {
            editDigit(-1);
        }
        if ((repeat & kPadRight) && m_weight > 1) m_weight /= 10;
        if ((repeat & kPadLeft) && m_weight < kTopWeight) m_weight *= 10;
        if (pressed & kPadA) search();
        // Leaving here keeps the A press that started the search from opening the number entry
        // again further down.
        return;
    }
    const s32 delta = (repeat & kPadRight) ? 1 : ((repeat & kPadLeft) ? -1 : 0);
    if (delta != 0) {
        if (m_mode == kModeMessage) {
            stepMessage(delta);
        } else {
            stepFile(delta);
        }
    }
    if (pressed & (kPadUp | kPadDown)) m_mode = m_mode == kModeMessage ? kModeFile : kModeMessage;
    if (pressed & kPadA) {
        m_mode = kModeIdEntry;
        // Steps were handled above, so the entry starts from the message reached in this same
        // frame.
        m_typedId = currentId();
        m_weight = kTopWeight;
    }
}

std::string MessageBrowser::idRow() const
{
    char row[96];
    if (m_mode == kModeIdEntry) {
        std::string text = "> ID   :";
        // Ends when 1 / 10 becomes 0. 1250 with weight 10 prints as 000012>50.
        for (u32 w = kTopWeight; w >= 1; w /= 10) {
            if (w == m_weight) text += ">";
            text += static_cast<char>('0' + (m_typedId / w) % 10);
        }
        return text;
    }
    std::snprintf(row, sizeof row, "%c ID   :%.8u", m_mode == kModeMessage ? '>' : ' ', currentId());
    return row;
}

std::string MessageBrowser::fileRow() const
{
    char row[96];
    const char* name = m_file >= 0 && m_file < static_cast<s32>(m_files.size()) ? m_files[m_file].name.c_str() : "";
    std::snprintf(row, sizeof row, "%c FILE :%s", m_mode == kModeFile ? '>' : ' ', name);
    return row;
}

}  // namespace debug
