/*
 * Runs palette fades in two phases over one array of records. add claims a record, update works
 * out each fade's level and rebuilds its palette copy when needed, and apply hands the changed
 * copies on and frees finished records. Each copy is computed from the texture's bytes, not from
 * the previous copy, so rounding does not build up. A record stays taken while it is active or
 * dirty, so the last palette can still be applied after its fade has ended.
 */
#include "user/egs/grey_fade/grey_fade_list.h"

#include <cstring>

namespace evt {
namespace {
constexpr u32 kPaletteUnitsAt = 48;   // u16: palette data size in units of 8 bytes
constexpr u32 kPaletteOffsetAt = 56;  // u32: where the colours start in the block
constexpr u32 kPaletteUnitBytes = 8;
constexpr s32 kFullGrey = 100;
constexpr s32 kQuantSteps = 31;  // the palette is recomputed when level x 31 / 100 changes
constexpr u16 kChannel = 0x1F;
}  // namespace

bool greyFadePaletteRange(const G3dTex& texture, u32* offset, u32* bytes)
{
    const ByteSpan b = texture.bytes();
    u16 units = 0;
    u32 at = 0;
    if (!b.readU16(kPaletteUnitsAt, units) || !b.readU32(kPaletteOffsetAt, at)) return false;
    // 4 units are 32 bytes, or 16 colours; the largest count gives 65535 x 8 = 524280, which fits.
    const u32 size = u32{units} * kPaletteUnitBytes;
    if (!b.contains(at, size)) return false;
    *offset = at;
    *bytes = size;
    return true;
}

GreyFadeList& GreyFadeList::field()
{
    static GreyFadeList list;
    return list;
}

const GreyFadeList::ReplaceFn& GreyFadeList::defaultReplace()
{
    static const ReplaceFn fn = [](const G3dTex& t, const G3dModel& m, ByteSpan p) { Emu3dReplaceMdlTex(t, m, p); };
    return fn;
}

void GreyFadeList::create(s32 count)
{
    destroy();
    if (count <= 0) return;
    m_records = new GreyFadeRecord[static_cast<std::size_t>(count)];
    m_count = count;
}

void GreyFadeList::add(const G3dModel& model, const G3dTex& texture, u16 duration, u16 startLevel, u16 endLevel)
{
    if (m_count == 0 || !texture) return;
    u32 offset = 0, bytes = 0;
    // A texture whose palette lies outside its bytes cannot be faded.
    if (!greyFadePaletteRange(texture, &offset, &bytes)) return;
    for (s32 i = 0; i < m_count; ++i) {
        GreyFadeRecord& r = m_records[i];
        if (r.active || r.dirty) continue;
        empty(r);
        r.active = 1;
        r.dirty = 0;
        r.texture = texture;
        r.model = model;
        r.frame = 0;
        r.duration = duration;
        r.startLevel = startLevel;
        r.endLevel = endLevel;
        r.colourCount = bytes / 2;
        r.palette = new u16[r.colourCount ? r.colourCount : 1]();
        return;
    }
}

u16 GreyFadeList::greyColour(u16 c, s32 level)
{
    const s32 ch[3] = {c & kChannel, (c >> 5) & kChannel, (c >> 10) & kChannel};
    const s32 grey = (ch[0] + ch[1] + ch[2]) / 3;
    s32 out[3];
    // Channels 31, 0, 0 have grey 10; at level 50 they become 31 - 10 = 21, 5 and 5, as the
    // division cuts toward zero.
    for (int i = 0; i < 3; ++i) out[i] = ch[i] + (grey - ch[i]) * level / kFullGrey;
    return static_cast<u16>(out[0] | out[1] << 5 | out[2] << 10);
}

void GreyFadeList::recompute(GreyFadeRecord& r, s32 level)
{
    u32 offset = 0, bytes = 0;
    if (!greyFadePaletteRange(r.texture, &offset, &bytes)) return;
    const ByteSpan colours = r.texture.bytes().sub(offset, bytes);
    // The buffer was sized when the fade was added; the smaller count keeps writes inside it.
    const u32 n = bytes / 2 < r.colourCount ? bytes / 2 : r.colourCount;
    for (u32 i = 0; i < n; ++i) {
        u16 c = 0;
        colours.readU16(u64{i} * 2, c);
        r.palette[i] = greyColour(c, level);
    }
    r.dirty = 1;
}

void GreyFadeList::update()
{
    for (s32 i = 0; i < m_count; ++i) {
        GreyFadeRecord& r = m_records[i];
        if (!r.active) continue;
        r.frame = static_cast<u16>(r.frame + 1);
        s32 level;
        // frame is already counted up here: 0 to 100 over 4 frames gives 25, 50, 75, then 100 from
        // the other branch. A duration of 0 also goes there, so nothing is divided by zero.
        if (r.frame < r.duration) {
            level = r.startLevel + (s32{r.endLevel} - s32{r.startLevel}) * r.frame / r.duration;
        } else {
            r.active = 0;
            level = r.endLevel;
        }
        // Levels 50 and 51 both give step 15 and 52 gives 16, so going from 50 to 51 needs no new
        // palette.
        const bool sameStep = level * kQuantSteps / kFullGrey == s32{r.currentLevel} * kQuantSteps / kFullGrey;
        // The first and last frames are recomputed even within the same step, so the fade ends
        // exactly on endLevel.
        if (!(r.frame != 1 && r.active && sameStep)) recompute(r, level);
        r.currentLevel = static_cast<u16>(level);
    }
}

void GreyFadeList::apply(const ReplaceFn& replace)
{
    for (s32 i = 0; i < m_count; ++i) {
        GreyFadeRecord& r = m_records[i];
        if (!r.dirty) continue;
        replace(r.texture, r.model, ByteSpan(r.palette, r.colourCount * 2u));
        r.dirty = 0;
        // Emptied only after replace has read the palette, since this frees it.
        if (!r.active) empty(r);
    }
}

void GreyFadeList::empty(GreyFadeRecord& r)
{
    delete[] r.palette;
    r = GreyFadeRecord{};
}

void GreyFadeList::forgetModel(const G3dModel& model)
{
    for (s32 i = 0; i < m_count; ++i) {
        GreyFadeRecord& r = m_records[i];
        if ((r.active || r.dirty) && r.model.file == model.file && r.model.offset == model.offset) empty(r);
    }
}

void GreyFadeList::forgetAll()
{
    for (s32 i = 0; i < m_count; ++i) empty(m_records[i]);
}

void GreyFadeList::destroy()
{
    for (s32 i = 0; i < m_count; ++i) empty(m_records[i]);
    delete[] m_records;
    m_records = nullptr;
    m_count = 0;
}

}  // namespace evt
