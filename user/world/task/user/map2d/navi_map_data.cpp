/*
 * Decodes the map's cell table and the town, world and dungeon icon placements from raw bytes into
 * plain structs. Each reader checks the whole size once, then a cursor walks the fields in file
 * order without further bounds tests. The order of the reads is therefore the file format: moving
 * or dropping one shifts every later value. When a reader returns false after the size check, its
 * output may already be partly overwritten.
 */
#include "user/world/task/user/map2d/navi_map_data.h"

namespace map2d {

namespace {
// Reads little-endian i16 values one after another from a span already known to be long
// enough.
class Reader {
public:
    explicit Reader(ByteSpan s) : m_s(s) {}
    s16 next()
    {
        u16 v = 0;
        // The result can be ignored because the size check covers every read; a field added to a
        // reader needs kBytes raised with it.
        m_s.readU16(m_at, v);
        m_at += 2;
        return static_cast<s16>(v);
    }
    void skip(u32 bytes) { m_at += bytes; }

private:
    ByteSpan m_s;
    u32 m_at = 0;
};

bool countFits(s16 count, s32 max) { return count >= 0 && count <= max; }

void readArea(Reader& r, NaviArea* a)
{
    a->sizeX = r.next();
    a->sizeZ = r.next();
    a->shiftX = r.next();
    a->shiftZ = r.next();
}
}  // namespace

bool readNaviCellTable(ByteSpan file, NaviCellTable* out)
{
    if (!file.contains(0, NaviCellTable::kBytes)) return false;
    Reader r(file);
    out->chipCount = r.next();
    for (auto& row : out->cell)
        for (u16& c : row) c = static_cast<u16>(r.next());
    return true;
}

bool readNaviTownPlacement(ByteSpan file, NaviTownPlacement* out)
{
    if (!file.contains(0, NaviTownPlacement::kBytes)) return false;
    Reader r(file);
    out->recordCount = r.next();
    // Later loops run to recordCount over a fixed array, so -1 and 31 are refused while 0 and 30
    // pass.
    if (!countFits(out->recordCount, NaviTownPlacement::kRecords)) return false;
    for (s16& v : out->landmarkX) v = r.next();
    for (s16& v : out->landmarkZ) v = r.next();
    out->hiddenLandmarks = r.next();
    r.skip(2);
    readArea(r, &out->area);
    // A braced list is evaluated left to right, which keeps the four reads in file order; function
    // arguments would not promise that.
    for (auto& rec : out->records) rec = {r.next(), r.next(), r.next(), r.next()};
    return true;
}

bool readNaviWorldPlacement(ByteSpan file, NaviWorldPlacement* out)
{
    if (!file.contains(0, NaviWorldPlacement::kBytes)) return false;
    Reader r(file);
    out->recordCount = r.next();
    if (!countFits(out->recordCount, NaviWorldPlacement::kRecords)) return false;
    readArea(r, &out->area);
    // All 25 slots are read, but only the first recordCount are checked below.
    for (auto& rec : out->records) rec = {r.next(), r.next(), r.next(), r.next()};
    // A place of a type without an icon would stop the map when its icon is made.
    for (s32 i = 0; i < out->recordCount; ++i)
        if (out->records[i].type < 0 || out->records[i].type >= NaviWorldPlacement::kPlaceTypes) return false;
    return true;
}

bool readNaviDungeonPlacement(ByteSpan file, NaviDungeonPlacement* out)
{
    if (!file.contains(0, NaviDungeonPlacement::kBytes)) return false;
    Reader r(file);
    out->boxCount = r.next();
    out->gatedBoxCount = r.next();
    out->stairsCount = r.next();
    if (!countFits(out->boxCount, NaviDungeonPlacement::kBoxes) ||
        !countFits(out->gatedBoxCount, NaviDungeonPlacement::kGatedBoxes) ||
        !countFits(out->stairsCount, NaviDungeonPlacement::kStairs))
        return false;
    readArea(r, &out->area);
    out->exitX = r.next();
    out->exitZ = r.next();
    r.skip(2);
    out->completionFlag = r.next();
    out->saveVisits = r.next();
    // Stairs lie before gated boxes in the file, although their counts come in the opposite order.
    for (auto& b : out->boxes) b = {r.next(), r.next(), r.next()};
    for (auto& s : out->stairs) s = {r.next(), r.next()};
    for (auto& g : out->gatedBoxes) g = {r.next(), r.next(), r.next(), r.next()};
    return true;
}

}  // namespace map2d
