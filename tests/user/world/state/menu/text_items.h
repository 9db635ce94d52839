// What the real text layer holds after a page drew: the texts of one line put back together
// from the layer's items (the message layer writes a character at a time), in the text's own
// colour (the shadow, colour 2, left out).
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/text_canvas.h"

namespace menutest {

struct TextRun {
    s32 x = 0, y = 0, width = 0, height = 0;
    u32 colour = 0;  // the first item's
    u8 engine = 0;
    u32 flags = 0;  // the first item's drawing flags
};

// Every place where `text` stands on one line of the layer (items on the same y, taken left
// to right, next to each other), by screen, then line, then x.
inline std::vector<TextRun> findTextRuns(const std::string& text)
{
    std::vector<TextRun> runs;
    std::map<std::pair<u8, s32>, std::vector<const Emu2dTextItem*>> lines;
    for (const Emu2dTextItem* item = Emu2dFirstTextItem(); item; item = item->next)
        if (item->colour != Emu2dTextColour(2) && !item->text.empty()) lines[{item->engine, item->y}].push_back(item);
    for (auto& [key, items] : lines) {
        std::sort(items.begin(), items.end(), [](const Emu2dTextItem* a, const Emu2dTextItem* b) { return a->x < b->x; });
        for (size_t first = 0; first < items.size(); ++first) {
            std::string joined;
            for (size_t last = first; last < items.size(); ++last) {
                if (last > first && items[last]->x > items[last - 1]->x + static_cast<s32>(items[last - 1]->width) + 1) break;
                joined += items[last]->text;
                if (joined == text) {
                    runs.push_back(TextRun{items[first]->x, items[first]->y,
                                           items[last]->x + static_cast<s32>(items[last]->width) - items[first]->x,
                                           items[first]->height, items[first]->colour, items[first]->engine, items[first]->flags});
                    break;
                }
                if (joined.size() >= text.size()) break;
            }
        }
    }
    return runs;
}

// The first place where `text` stands; nothing when it is not there.
inline std::optional<TextRun> findTextRun(const std::string& text)
{
    const std::vector<TextRun> runs = findTextRuns(text);
    if (runs.empty()) return std::nullopt;
    return runs.front();
}

// The run of `text` whose left edge (right edge when `right`) is x and whose line is centred
// on y; nothing when no run of it stands there.
inline std::optional<TextRun> findTextRunAt(const std::string& text, s32 x, s32 centreY, bool right = false)
{
    for (const TextRun& r : findTextRuns(text))
        if ((right ? r.x + r.width : r.x) == x && r.y + r.height / 2 == centreY) return r;
    return std::nullopt;
}

// Where a run is seen on its screen as the layer draws it now: a text tied to the list band
// moves up by the list's scroll and one tied to the page band moves right by the page's slide,
// each seen only inside its band; a text tied to neither stays where it was written. Nothing
// when its band hides it.
inline std::optional<std::pair<s32, s32>> seenAt(const TextRun& r)
{
    s32 x = r.x, y = r.y;
    if (r.flags & EMU2D_TEXT_CLIP_BAND_V) {
        const Emu2dBand& band = Emu2dGetClipBandV();
        y -= band.scroll;
        if (y + r.height <= band.start || y >= band.start + band.size) return std::nullopt;
    }
    if (r.flags & EMU2D_TEXT_CLIP_BAND_H) {
        const Emu2dBand& band = Emu2dGetClipBandH();
        x += band.scroll;
        if (x + r.width <= band.start || x >= band.start + band.size) return std::nullopt;
    }
    return std::make_pair(x, y);
}

}  // namespace menutest
