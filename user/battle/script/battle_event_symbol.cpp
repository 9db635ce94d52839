/*
 * Drives script models through the scene's character manager, which knows each one by an index.
 * create asks for a model, and update, called once per frame, carries the loading forward and
 * applies the alpha fades. Symbols enter themselves in a shared list that updateVisibility walks.
 * Calls that change a model do nothing while the symbol has none. The file's other parts turn
 * degrees into angles and flash palettes from a frame counter.
 */
#include "user/battle/script/battle_event_symbol.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/battle/script/script_services.h"

namespace btl {

namespace {

constexpr s32 kAlphaMax = 31;
constexpr s64 kFadeOne = 4096;  // 1.0 of the fade's slope
constexpr u32 kFadeShift = 12;
constexpr Fixed32 kShadowBase = 2048;
constexpr Fixed32 kShadowScaleBase = 3072;
constexpr s32 kShadowScaleDivisor = 30;

BattleEventSymbol* g_symbols[BattleEventSymbol::kListCapacity] = {};

s32 clampAlpha(s64 v) { return static_cast<s32>(v < 0 ? 0 : (v > kAlphaMax ? kAlphaMax : v)); }

}  // namespace

void AlphaFade::begin(s32 from, s32 to, s32 length)
{
    start = from;
    target = to;
    frames = length;
    count = 0;
}

// Equal ends mean that no fade runs. From 31 to 0 over 10 frames the slope is -12697, and the
// first frame gives 27 because the shift rounds -3.1 down to -4.
bool AlphaFade::step(s32* value)
{
    if (start == target) return false;
    ++count;
    // The last frame applies the target itself, so rounding cannot leave the fade short. A length
    // of 0 or less also ends here, before the division.
    if (count >= frames) {
        *value = target;
        start = target;
        return true;
    }
    // Both ends may come from a script file as any 32-bit value: the sums are formed in 64
    // bits, where the step (less than the whole difference times 4096) always fits.
    const s64 slope = (static_cast<s64>(target) - start) * kFadeOne / frames;
    *value = clampAlpha(start + ((slope * count) >> kFadeShift));
    return true;
}

BattleEventSymbol::BattleEventSymbol()
{
    // Only the first free entry is taken. A symbol created when all ten are in use is not listed,
    // and updateVisibility does not reach it.
    for (BattleEventSymbol*& entry : g_symbols) {
        if (!entry) {
            entry = this;
            break;
        }
    }
}

BattleEventSymbol::~BattleEventSymbol()
{
    // This still calls the manager if a model is left, so the manager must outlive such a symbol.
    remove();
    for (BattleEventSymbol*& entry : g_symbols) {
        if (entry == this) entry = nullptr;
    }
}

void BattleEventSymbol::create(const char* modelName, const char* textureName)
{
    // The name is copied because update requests the texture only later, once the model is ready.
    // strncpy adds no terminator to a name that fills the buffer, hence the explicit one; names
    // are cut at 31 bytes.
    std::strncpy(this->textureName, textureName, kTextBytes - 1);
    this->textureName[kTextBytes - 1] = '\0';
    remove();
    const s32 index = m_models ? m_models->create(modelName) : -1;
    if (index < 0) OS_PanicHalt(kEventSymbolSource, __LINE__, "model create failed[ %s ].", modelName);
    characterIndex = static_cast<s16>(index);
    loadState = kLoadingModel;
}

void BattleEventSymbol::remove()
{
    if (hasModel() && m_models) m_models->remove(characterIndex);
    characterIndex = -1;
}

bool BattleEventSymbol::isModelLoading() const { return !m_models || !m_models->isModelReady(characterIndex); }
bool BattleEventSymbol::isMotionLoading() const { return !m_models || !m_models->isMotionReady(characterIndex); }
bool BattleEventSymbol::isTextureLoading() const
{
    // The state becomes idle only in update, so a caller waiting for the texture has to keep
    // update running.
    return !m_models || !m_models->isSubTextureReady(characterIndex) || loadState != kIdle;
}

void BattleEventSymbol::addMotion(const char* name)
{
    if (hasModel()) m_models->addMotion(characterIndex, name);
}

void BattleEventSymbol::startMotion(s32 motion, bool loop, s32 blend)
{
    if (hasModel()) m_models->startMotion(characterIndex, motion, loop, blend);
}

void BattleEventSymbol::setPosition(const FixedVec3& position)
{
    if (hasModel()) m_models->setPosition(characterIndex, position);
}

void BattleEventSymbol::setRotation(u16 x, u16 y, u16 z)
{
    if (hasModel()) m_models->setRotation(characterIndex, x, y, z);
}

void BattleEventSymbol::setScale(const FixedVec3& scale)
{
    if (hasModel()) m_models->setScale(characterIndex, scale);
}

void BattleEventSymbol::setAlpha(s32 value, s32 frames)
{
    if (!hasModel()) return;
    if (frames == 0) {
        m_models->setAlpha(characterIndex, value);
        // Equal ends cancel a fade that is still running, which would otherwise overwrite the
        // value just set.
        alpha.begin(value, value, 0);
        return;
    }
    // The fade starts from the manager's present alpha, so replacing a running fade causes no
    // jump.
    alpha.begin(m_models->alpha(characterIndex), value, frames);
}

void BattleEventSymbol::setShadowAlpha(s32 value, s32 frames)
{
    if (!hasModel()) return;
    if (frames == 0) {
        m_models->setShadowAlpha(characterIndex, value);
        shadow.begin(value, value, 0);
        return;
    }
    shadow.begin(m_models->shadowAlpha(characterIndex), value, frames);
}

void BattleEventSymbol::setShadowShow(bool shown)
{
    if (hasModel()) m_models->setShadowShown(characterIndex, shown);
}

void BattleEventSymbol::placeWithShadow(const FixedVec3& position)
{
    if (!hasModel()) return;
    m_models->setPosition(characterIndex, position);
    m_models->setShadowHeight(characterIndex, kShadowBase - position.y);
    FixedVec3 scale = m_models->shadowScale(characterIndex);
    // The shadow shrinks as the model rises: 3072 at height 0, 1707 at 40960 (10.0), and 0 from
    // 92160 (22.5) upward.
    Fixed32 flat = kShadowScaleBase - position.y / kShadowScaleDivisor;
    if (flat < 0) flat = 0;
    scale.x = flat;
    scale.y = 4096;
    scale.z = flat;
    m_models->setShadowScale(characterIndex, scale);
}

void BattleEventSymbol::update()
{
    if (!hasModel() || !m_models) return;
    // One loading step is taken per call. Without a texture name the state still passes through
    // kLoadingTexture, so reaching idle takes at least two calls.
    if (loadState == kLoadingModel && m_models->isModelReady(characterIndex)) {
        if (textureName[0] != '\0') m_models->requestSubTexture(characterIndex, textureName);
        loadState = kLoadingTexture;
    } else if (loadState == kLoadingTexture && m_models->isSubTextureReady(characterIndex)) {
        loadState = kIdle;
    }
    // While the model loads the fade holds, so it still ends with its target applied.
    s32 value = 0;
    if (!m_models->isLoading(characterIndex) && alpha.step(&value)) m_models->setAlpha(characterIndex, value);
    if (shadow.step(&value)) m_models->setShadowAlpha(characterIndex, value);
}

void BattleEventSymbol::updateVisibility(bool hideAll)
{
    for (BattleEventSymbol* s : g_symbols) {
        // visible starts at 0, so a new model stays hidden until setShow(true) is called.
        if (s && s->hasModel() && s->m_models) s->m_models->setHidden(s->characterIndex, hideAll || s->visible == 0);
    }
}

u16 DegreesToAngle(Fixed32 degrees)
{
    // In 128 bits: a script's angle can be any 32-bit value, and beyond about ±2,880 degrees the
    // product leaves 64 bits. The angle wraps to 16 bits either way.
    const __int128 product = static_cast<__int128>(degrees) * 781874935307LL;
    // The factor is 65536 / 360 scaled by 2^32, and adding 2048 rounds the 12 fraction bits. 90
    // degrees (368640) gives 16384.
    return static_cast<u16>(static_cast<s64>(((product >> 32) + 2048) >> 12));
}

void BattlePaletteFlash::apply(u16 colour)
{
    if (!m_models) return;
    for (s32 index : targets) {
        if (index >= 0) m_models->addPaletteColor(index, colour);
    }
}

void BattlePaletteFlash::step(s32 mode)
{
    static constexpr u16 kSteps[5] = {10, 0x140, 0x2800, 0x14A, 0x294A};
    u16 colour = 0;
    switch (mode) {
    case 1:
        // From counter 0, four calls give no colour and the fifth gives one.
        counter = static_cast<u16>((counter + 1) % 5);
        colour = counter == 0 ? 0x2800 : 0;
        break;
    case 2:
        counter = static_cast<u16>((counter + 1) % 25);
        // Each fifth call shows the next colour, so the whole cycle takes 25 calls.
        colour = counter % 5 == 0 ? kSteps[counter / 5] : 0;
        break;
    case 3:
        colour = (counter % 30 == 27 || counter % 30 == 29) ? 0x294A : 0;
        counter = static_cast<u16>(counter + 1);
        break;
    default:
        // The palettes are reset once, and only if the last step left a colour on them. The
        // cleared counter makes the next pattern start from its beginning.
        if (flashing) {
            apply(0);
            flashing = 0;
        }
        counter = 0;
        return;
    }
    apply(colour);
    flashing = colour != 0 ? 1 : 0;
}

}  // namespace btl
