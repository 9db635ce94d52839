/*
 * Shows numbers and short words as sprites set up from two shared templates, which
 * popUpLoadSprites fills. A show first releases the pop-up's own sprites, then prepares them again
 * and registers them with the sprite manager. The damage number's digits start hidden; calls to
 * update start them one after another and release the row once they have all finished. The hit
 * number has no update step and flags its sprites to be released at their end instead.
 */
#include "user/2d/u2d_pop_up.h"

#include "platform/base/panic.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace u2d {

namespace {

constexpr const char* kSrc = "user/2d/u2d_pop_up";
constexpr u32 kDivisors[kDamageDigits] = {10000, 1000, 100, 10, 1};
constexpr u8 kBgPriority = 2;
constexpr u32 kBattleCells = 2, kBattleAnim = 0, kBattleBitmap = 1;

sys2d::Sprite3d g_damageTemplate;
sys2d::Sprite3d g_hitTemplate;

void Show(sys2d::Sprite& s, bool on)
{
    if (on) s.flags &= ~sys2d::SPRITE_HIDDEN;
    else s.flags |= sys2d::SPRITE_HIDDEN;
}

// Position, cell and flags are set after assign, so that nothing it brings over replaces them. The
// release flag is written both ways and so never depends on the sprite's earlier state.
void Prepare(sys2d::Sprite3d& s, const sys2d::Sprite3d& from, s32 x, s32 y, u32 cell, bool autoRelease)
{
    s.assign(from);
    s.position[0] = x;
    s.position[1] = y;
    s.setCell(cell);
    s.bgPriority = kBgPriority;
    if (autoRelease) s.flags |= sys2d::SPRITE_RELEASE_AT_END;
    else s.flags &= ~sys2d::SPRITE_RELEASE_AT_END;
    s.setPriority(kPopUpPriority);
}

// Zero counts as one digit, matching the units slot that DamageDigits always shows.
u32 DecimalDigits(u32 value)
{
    u32 n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

}  // namespace

// For 305 the digits are 0, 0, 3, 0, 5 and the last three slots are shown, so the answer is 3. The
// inner zero shows because a digit was already counted before it. The clamp keeps the first
// quotient within 0-9.
u32 DamageDigits(u32 value, u8 digits[kDamageDigits], bool shown[kDamageDigits])
{
    if (value > kDamageMax) value = kDamageMax;
    u32 count = 0;
    for (u32 p = 0; p < kDamageDigits; ++p) {
        const u32 d = value / kDivisors[p];
        digits[p] = static_cast<u8>(d);
        shown[p] = count > 0 || d != 0 || p == kDamageDigits - 1;
        if (shown[p]) ++count;
        value -= d * kDivisors[p];
    }
    return count;
}

// k is the number of digits still to start, so the slot is counted back from the units. For 305,
// counters 0, 2 and 4 give slots 2, 3 and 4; at counter 6 k is 0 and the answer is -1, as it is
// for odd counters.
s32 DamageDigitStartingAt(u32 value, u32 counter)
{
    if (counter % 2 != 0) return -1;
    const s32 k = static_cast<s32>(DecimalDigits(value > kDamageMax ? kDamageMax : value)) - static_cast<s32>(counter / 2);
    return k > 0 ? static_cast<s32>(kDamageDigits) - k : -1;
}

u32 HitMagnitude(s32 value)
{
    // The most negative value has no positive twin: widen before taking the magnitude.
    const s64 v = value < 0 ? -static_cast<s64>(value) : value;
    return v > kHitMax ? kHitMax : static_cast<u32>(v);
}

// Cells 0-9 of the same bank are the digits, as show passes a digit directly as its cell. The type
// is unsigned, so one comparison covers the whole range.
s32 HitWordCell(u32 type)
{
    static constexpr s32 kCells[] = {10, 11, 12, 30, 31, 33, 34};
    return type < sizeof(kCells) / sizeof(kCells[0]) ? kCells[type] : -1;
}

u32 DamageColour(u32 type)
{
    switch (type) {
    case 0: return 248u | (112u << 8) | (112u << 16);
    case 1: return 104u | (248u << 8) | (160u << 16);
    case 2: return 80u | (152u << 8) | (216u << 16);
    default: return g_damageTemplate.color;
    }
}

bool PopUpDamageNumber::show(u32 value, const FixedPoint* position, u32 type)
{
    // Shown again while it runs, it starts over: the running digits are taken down first, so
    // that no sprite is registered twice or keeps its earlier share of the images.
    release();
    m_value = value > kDamageMax ? kDamageMax : value;
    u8 digits[kDamageDigits];
    bool shown[kDamageDigits];
    DamageDigits(m_value, digits, shown);
    // x moves on only for shown digits, so the number is aligned left: 305 stands at x, x + 10 and
    // x + 20 pixels, with no gap for its leading zeros.
    s32 x = position->x;
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (u32 p = 0; p < kDamageDigits; ++p) {
        if (!shown[p]) continue;
        ORV_ASSERT_INDEX(kSrc, p < kDamageDigits);
        sys2d::Sprite3d& s = m_digits[p];
        // No automatic release here: the digits finish at different times, and update releases the
        // row as a whole.
        Prepare(s, g_damageTemplate, x, position->y, digits[p], false);
        manager.addSprite(&s);
        // Hidden until update starts this digit's animation.
        Show(s, false);
        s.color = DamageColour(type);
        x += kDigitAdvance;
    }
    m_active = 1;
    m_counter = 0;
    return true;
}

bool PopUpDamageNumber::showAt(u32 value, const ShortPoint* point, u32 type)
{
    // 4096 is 1.0 in this fixed-point format, so 12 pixels become 49,152. Any s16 times 4096 fits
    // in 32 bits.
    const FixedPoint p{point->x * 4096, point->y * 4096};
    return show(value, &p, type);
}

bool PopUpDamageNumber::isShowing()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (sys2d::Sprite3d& s : m_digits) {
        if (manager.indexOfSprite(&s) != -1) return true;
    }
    return false;
}

void PopUpDamageNumber::update()
{
    if (!m_active) return;
    // Read before the counter moves on, so that the first update after show, at counter 0, starts
    // the leftmost shown digit.
    const s32 starting = DamageDigitStartingAt(m_value, m_counter);
    if (starting >= 0) {
        sys2d::Sprite3d& s = m_digits[starting];
        s.playAnim(0, 1);
        Show(s, true);
    }
    ++m_counter;
    for (sys2d::Sprite3d& s : m_digits) {
        // The first digit still running ends the call, so the release below is reached only when
        // every slot reports its animation finished.
        if (!s.isAnimFinished()) return;
        s.setAnimPlaying(false);
    }
    m_active = 0;
    release();
}

void PopUpDamageNumber::release()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (sys2d::Sprite3d& s : m_digits) {
        // Taken out of the manager first, so that it never holds a sprite that is already
        // released.
        manager.removeSprite(&s);
        s.release();
    }
}

bool PopUpHitNumber::show(s32 value, const FixedPoint* position, u32 type)
{
    release();  // as the damage number: a second show replaces the first
    u32 v = HitMagnitude(value);
    s32 x = position->x;
    sys2d::Manager& manager = sys2d::Manager::instance();
    // Only type 0 shows the value; the other types draw their word alone.
    if (type == 0) {
        static constexpr u32 kHitDivisors[2] = {10, 1};
        for (u32 p = 0; p < 2; ++p) {
            const u32 d = v / kHitDivisors[p];
            // Only the tens are skipped when zero. For 7 the digit stands at x and the word at x +
            // 10 pixels; for 0 a single zero is shown.
            if (p == 0 && d == 0) continue;
            Prepare(m_digits[p], g_hitTemplate, x, position->y, d, true);
            manager.addSprite(&m_digits[p]);
            x += kDigitAdvance;
            v -= d * kHitDivisors[p];
        }
    }
    const s32 cell = HitWordCell(type);
    if (cell >= 0) {
        Prepare(m_word, g_hitTemplate, x, position->y, static_cast<u32>(cell), true);
        manager.addSprite(&m_word);
    }
    return true;
}

bool PopUpHitNumber::showAt(s32 value, const ShortPoint* point, u32 type)
{
    const FixedPoint p{point->x * 4096, point->y * 4096};
    return show(value, &p, type);
}

bool PopUpHitNumber::isShowing()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    // The tens digit need not be asked about, since it is only added together with the units
    // digit.
    return manager.indexOfSprite(&m_digits[1]) != -1 || manager.indexOfSprite(&m_word) != -1;
}

void PopUpHitNumber::release()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (sys2d::Sprite3d* s : {&m_digits[0], &m_digits[1], &m_word, &m_spare[0], &m_spare[1]}) {
        manager.removeSprite(s);
        s->release();
    }
}

sys2d::Sprite3d& popUpDamageTemplate() { return g_damageTemplate; }
sys2d::Sprite3d& popUpHitTemplate() { return g_hitTemplate; }

void popUpLoadSprites(ds::fs::CMassFile* battle2d)
{
    const sys2d::SpriteMassDesc desc{battle2d, kBattleCells, kBattleAnim, kBattleBitmap, 0, 0, 0, 0};
    g_damageTemplate.s3dLoadCb(&desc, 0);
    g_hitTemplate.assign(g_damageTemplate);
}

void popUpReleaseSprites()
{
    for (sys2d::Sprite3d* s : {&g_damageTemplate, &g_hitTemplate}) {
        s->cellBank.release();
        s->animation.release();
        s->releaseImage(true);
    }
}

}  // namespace u2d
