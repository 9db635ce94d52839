/*
 * Turns the text of a pad script into a list of changes in rising frame order, which heldAt
 * searches for the buttons of a frame. load reads the whole file and leaves the rest to parse, so
 * both report mistakes in the same way.
 */
#include "tests/support/playthrough/pad_script.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/frame/input.h"

namespace playthrough {

namespace {

struct ButtonName {
    std::string_view name;
    u32 bit;
};

// No entry may have a zero bit, since PadButtonBit returns 0 for an unknown name. Names match
// exactly, so "a" is not found.
constexpr ButtonName kButtons[] = {
    {"A", frame::kPadA},         {"B", frame::kPadB},         {"X", frame::kPadX},
    {"Y", frame::kPadY},         {"L", frame::kPadL},         {"R", frame::kPadR},
    {"START", frame::kPadStart}, {"SELECT", frame::kPadSelect}, {"UP", frame::kPadUp},
    {"DOWN", frame::kPadDown},   {"LEFT", frame::kPadLeft},   {"RIGHT", frame::kPadRight},
    {"DEBUG", frame::kPadDebug},
};

bool Fail(std::string* error, std::size_t line, const std::string& what)
{
    if (error) *error = "pad script line " + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace

u32 PadButtonBit(std::string_view name)
{
    for (const ButtonName& b : kButtons) {
        if (b.name == name) return b.bit;
    }
    return 0;
}

bool PadScript::parse(std::string_view text, std::string* error)
{
    changes_.clear();
    // Changes gather in a local list and reach changes_ only after the last line, so a mistake
    // halfway leaves the script empty, not half filled.
    std::vector<Change> changes;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        // A line holding just a comment becomes empty and is skipped below, but it still counts in
        // the line number of messages.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        Change change{0, 0};
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), change.frame);
        // from_chars stops at the first character that is no digit, so "12x" would pass as 12
        // without the check of the end.
        if (ec != std::errc() || end != word.data() + word.size())
            return Fail(error, number, "'" + word + "' is not a frame number");
        // heldAt stops at the first later change, which is right only while frames strictly rise.
        if (!changes.empty() && change.frame <= changes.back().frame) {
            const std::string previous = std::to_string(changes.back().frame);
            return Fail(error, number, "frame " + word + " does not come after frame " + previous);
        }
        while (words >> word) {
            const u32 bit = PadButtonBit(word);
            if (bit == 0) return Fail(error, number, "unknown button '" + word + "'");
            change.buttons |= bit;
        }
        changes.push_back(change);
    }
    changes_ = std::move(changes);
    return true;
}

bool PadScript::load(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        changes_.clear();
        if (error) *error = "cannot read the pad script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

u32 PadScript::heldAt(u64 frame) const
{
    u32 held = 0;
    for (const Change& c : changes_) {
        // With A from frame 10 and a bare 20, frame 5 gives 0, frame 15 gives A and frame 20 gives
        // 0.
        if (c.frame > frame) break;
        held = c.buttons;
    }
    return held;
}

}  // namespace playthrough
