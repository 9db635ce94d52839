/*
 * Runs one of four vanishing effects on fighters through a single holder. A caller selects a kind,
 * hands it targets and starts it; update then steps it until it reports its end, while draw passes
 * its progress to the installed view. Selection must come first, because targets and the start go
 * to the current performer.
 */
#include "user/battle/performer/performer.h"

#include <algorithm>

#include "platform/base/panic.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/performer/battle_performer";
constexpr s32 kFullPercent = 100;
PerformerView* g_view = nullptr;

// Without a view the height is cut to whole units by dropping 12 fraction bits, so 0x2800 gives 2.
u16 topLineOf(const BaseBattleCharacter& fighter)
{
    if (g_view) return g_view->topLine(fighter);
    FixedVec3 p{};
    if (!fighter.getPosition(&p)) p = fighter.position;
    return static_cast<u16>(p.y >> 12);
}
}  // namespace

// Returns the view it replaces, so a caller can put that one back.
PerformerView* setPerformerView(PerformerView* view)
{
    PerformerView* before = g_view;
    g_view = view;
    return before;
}

// ---- slanted wipe

void BPSlantVanish::setTarget(BaseBattleCharacter& fighter) { fighter.setAlphaRaw(kTargetRawAlpha); }

void BPSlantVanish::start()
{
    counter = 0;
    nearEdge = 0;
    farEdge = kFixedOne;
    farShift = 0;
}

// The near edge needs 16 updates to reach 1.0 and the far edge 16 more to come back to 0, so the
// 32nd update returns false.
bool BPSlantVanish::update()
{
    counter += kStep;
    if (nearEdge < kFixedOne) {
        nearEdge += kStep;
        farShift += kStep;
    } else {
        farEdge -= kStep;
    }
    return farEdge > 0;
}

void BPSlantVanish::draw()
{
    if (g_view) g_view->drawWipe(nearEdge, farEdge, farShift);
}

// ---- split model

void BPDivide::setTarget(BaseBattleCharacter& fighter)
{
    BPSlantVanish::setTarget(fighter);
    target = &fighter;
}

void BPDivide::start()
{
    frame = 0;
    spread = 0;
}

bool BPDivide::update()
{
    ++frame;
    spread += kSpreadStep;
    return frame < kFrames;
}

void BPDivide::draw()
{
    if (g_view && target) g_view->drawPieces(*target, spread);
}

// ---- chop

void BPIronChopper::setTarget(BaseBattleCharacter& fighter)
{
    ORV_ASSERT_VECTOR(kSrc, count < kCapacity);
    entries[count++] = {&fighter, topLineOf(fighter)};
}

void BPIronChopper::start()
{
    counter = 0;
    // Orders the targets by top line, smallest first; equal lines keep the order in which they
    // were added.
    std::stable_sort(entries, entries + count, [](const Entry& a, const Entry& b) { return a.line < b.line; });
    registerVBlank();
    registerHBlank();
}

bool BPIronChopper::update()
{
    // A duration of 30 with a step of 2 ends on the 15th update.
    counter += step;
    return counter < duration;
}

void BPIronChopper::end()
{
    unregisterVBlank();
    unregisterHBlank();
    count = 0;
}

// ---- fade

void BPTranslucence::setTarget(BaseBattleCharacter& fighter)
{
    ORV_ASSERT_VECTOR(kSrc, count < kCapacity);
    fighters[count++] = &fighter;
}

bool BPTranslucence::update()
{
    ++counter;
    // Keeps the division below valid when the duration is zero or negative.
    const s32 d = duration > 0 ? duration : 1;
    const s32 left = std::max(d - counter, 0);
    for (u32 i = 0; i < count; ++i) {
        // With a duration of 20, the fifth update leaves 15 and sets 15 * 100 / 20 = 75 percent.
        // The shadow instead loses one raw step per update, whatever the duration.
        fighters[i]->setAlpha(left * kFullPercent / d);
        fighters[i]->setShadowAlphaRaw(std::max(fighters[i]->getShadowAlpha() - 1, 0));
    }
    return counter < d;
}

// ---- holder

BattlePerformer& BattlePerformer::instance()
{
    static BattlePerformer holder;
    return holder;
}

void BattlePerformer::initialize()
{
    m_active = 0;
    m_current = nullptr;
}

void BattlePerformer::select(u32 kind)
{
    m_active = 0;
    if (m_current) m_current->end();
    switch (kind) {
    case kSlantVanish: m_current = &m_slant; break;
    case kDivide: m_current = &m_divide; break;
    case kIronChopper: m_current = &m_chopper; break;
    case kTranslucence: m_current = &m_translucence; break;
    default: m_current = nullptr; break;
    }
}

void BattlePerformer::setTarget(BaseBattleCharacter& fighter)
{
    if (m_current) m_current->setTarget(fighter);
}

void BattlePerformer::start()
{
    m_active = 1;
    if (m_current) m_current->start();
}

void BattlePerformer::update()
{
    // A finished performer stays selected; its end() waits for the next select or stop.
    if (m_active && m_current) m_active = m_current->update() ? 1 : 0;
}

void BattlePerformer::stop()
{
    m_active = 0;
    if (m_current) m_current->end();
    m_current = nullptr;
}

void BattlePerformer::draw()
{
    if (m_active && m_current) m_current->draw();
}

}  // namespace btl
