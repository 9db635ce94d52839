#include "platform/frame/config.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/port/data_folder.h"

namespace frame {
namespace {

constexpr std::size_t kMaxLineLength = 255;

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kMaxLineLength) {
            line = line.substr(0, kMaxLineLength);
        }
        lines.push_back(line);
    }
    return lines;
}

// Decimal integer as the C library's atoi reads it ("12ab" is 12, "ab" is 0), clamped to
// the 32-bit range instead of overflowing.
s32 ReadInteger(std::string_view text)
{
    std::string copy(text);
    long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<s32>(value);
}

// Second piece of a line split at spaces and '='; false when there is none.
bool SecondPiece(std::string_view line, std::string_view& piece)
{
    int index = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '=')) {
            ++pos;
        }
        if (pos >= line.size()) {
            break;
        }
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '=') {
            ++end;
        }
        if (index == 1) {
            piece = line.substr(pos, end - pos);
            return true;
        }
        ++index;
        pos = end;
    }
    return false;
}

class LineCursor {
public:
    explicit LineCursor(std::string_view text) : lines_(SplitLines(text)) {}

    // Moves past the line that equals `name`; false at the end of the text.
    bool SkipTo(std::string_view name)
    {
        while (next_ < lines_.size()) {
            if (lines_[next_++] == name) {
                return true;
            }
        }
        return false;
    }

    bool Next(std::string_view& line)
    {
        if (next_ >= lines_.size()) {
            return false;
        }
        line = lines_[next_++];
        return true;
    }

    // Value of the next line; `value` keeps its content when the line has no value.
    bool NextValue(s32& value)
    {
        std::string_view line;
        if (!Next(line)) {
            return false;
        }
        std::string_view piece;
        if (SecondPiece(line, piece)) {
            value = ReadInteger(piece);
        }
        return true;
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

void ReadSizeValue(LineCursor& cursor, s32& size, s32& windowedSize)
{
    s32 value = size;
    if (cursor.NextValue(value) && value >= 1) {
        // A zero or negative size (or a non-numeric one, read as 0) would reach window
        // creation; the default is kept instead.
        size = value;
        windowedSize = value;
    }
}

void ReadCodes(LineCursor& cursor, s32 (&codes)[kConfigurableRows], s32& menu)
{
    for (s32& code : codes) {
        if (!cursor.NextValue(code)) {
            return;
        }
    }
    cursor.NextValue(menu);
}

}  // namespace

void ParseConfig(std::string_view text, Config& config)
{
    LineCursor cursor(text);
    if (!cursor.SkipTo("[Video]")) {
        return;
    }
    ReadSizeValue(cursor, config.width, config.windowedWidth);
    ReadSizeValue(cursor, config.height, config.windowedHeight);
    s32 value = config.windowed ? 0 : 1;
    if (cursor.NextValue(value)) {
        config.windowed = value < 1;
    }
    value = config.pauseOnFocusLoss ? 1 : 0;
    if (cursor.NextValue(value)) {
        config.pauseOnFocusLoss = value > 0;
    }

    if (!cursor.SkipTo("[Keyboard]")) {
        return;
    }
    ReadCodes(cursor, config.keyCodes, config.menuKey);

    if (!cursor.SkipTo("[Joystick]")) {
        return;
    }
    ReadCodes(cursor, config.buttons, config.menuButton);

    if (!cursor.SkipTo("[Language]")) {
        config.language = 0;
        return;
    }
    std::string_view line;
    if (cursor.Next(line)) {
        config.language = ReadInteger(line);
    }
}

Config& OS_Config()
{
    static Config config;
    return config;
}

std::string OS_GetConfigPath() { return OS_GetDataDirectory() + "ORV.ini"; }

}  // namespace frame
