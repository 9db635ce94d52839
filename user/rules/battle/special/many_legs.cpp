/*
 * Runs one battle monster made of a body model and up to eight leg models, and derives its gauge
 * rate and attack power from the legs present. legModels holds one handle per slot, -1 when
 * absent; countLegs over it picks the stats and the placement records, while legsKept caps how
 * many legs a rebuild creates. Models are built at once by mbCreateModel, or over several
 * mbUpdateModel calls that step displayState. Both paths create the models, then add motions,
 * start them, apply textures and place everything last.
 */
#include "user/rules/battle/special/many_legs.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {
namespace {
constexpr const char* kSrc = "custom_battle_monster";
constexpr u32 kNameSize = 32;
constexpr s32 kAttackLimit = 9999;
constexpr u32 kModelNumberAt = 0;
constexpr u32 kPathSize = 64;
constexpr s32 kNoShadow = 2;
constexpr s32 kFrogCondition = 4;
constexpr u32 kFrogIdleMotion = 2004;
constexpr s32 kModelStatePendingFlag = 38;
// Gauge rate and attack power by leg count 0-8.
constexpr Fixed32 kGaugeRates[BattleBrumhold::kLegCount + 1] = {
    1 * 4096, 1 * 4096, 2 * 4096, 3 * 4096, 4 * 4096, 5 * 4096, 6 * 4096, 7 * 4096, 8 * 4096};
// Entry 0 repeats entry 1, so a count of no legs still gives a valid power.
constexpr s32 kAttackPowers[BattleBrumhold::kLegCount + 1] = {20, 20, 17, 14, 10, 6, 5, 4, 3};

// Builds the value byte by byte, lowest first, so p needs no alignment. The unsigned casts keep
// the shift of the top byte out of signed overflow.
s32 readS32(const u8* p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                            (static_cast<u32>(p[3]) << 24));
}

// Degrees in 20.12 to the nearest angle step.
s32 toAngle(s32 degrees)
{
    // The product needs 64 bits: 90 degrees is 368640, and times 65536 that is 24159191040. Half
    // the divisor is added with the sign of the value, so the division rounds to nearest on both
    // sides of zero; here the result is 16384, a quarter of 65536.
    const s64 scaled = static_cast<s64>(degrees) * 65536;
    const s64 steps = (scaled + (scaled >= 0 ? 360 * 2048 : -360 * 2048)) / (360 * 4096);
    return static_cast<s32>(steps);
}
}  // namespace

// Handles from 0 upward count as present legs, so an empty slot must hold -1 before anything
// counts or releases them.
BattleBrumhold::BattleBrumhold()
{
    for (s32& leg : legModels) leg = -1;
}

// A virtual call in a destructor runs this class's own version, so the legs are released here
// while legModels still exists.
BattleBrumhold::~BattleBrumhold() { mbReleaseModel(); }

// Counts above eight use the last entry, so neither table is read past its end.
Fixed32 BattleBrumhold::gaugeRateFor(u32 legs) { return kGaugeRates[legs > kLegCount ? kLegCount : legs]; }
s32 BattleBrumhold::attackFor(u32 legs) { return kAttackPowers[legs > kLegCount ? kLegCount : legs]; }

u32 BattleBrumhold::countLegs() const
{
    u32 n = 0;
    for (s32 leg : legModels) n += leg >= 0 ? 1 : 0;
    return n;
}

Fixed32 BattleBrumhold::mbGetGaugeRate() const { return gaugeRateFor(countLegs()); }

// Copies the base block and replaces only the attack value, so baseAttackBlock itself is
// unchanged: eight legs give 3, one leg gives 20. The result points at m_attack, which the next
// call overwrites; copy it if it must last.
const AttackBlock* BattleBrumhold::getBaseAttackBlock() const
{
    if (!record) return nullptr;
    m_attack = baseAttackBlock;
    const s32 power = attackFor(countLegs());
    m_attack.attack = static_cast<decltype(m_attack.attack)>(power > kAttackLimit ? kAttackLimit : power);
    return &m_attack;
}

s16 BattleBrumhold::number() const
{
    return record ? static_cast<s16>(record->battle4[kModelNumberAt] | (record->battle4[kModelNumberAt + 1] << 8)) : 0;
}

// Fills slots 0 to legsKept - 1, then creates the body. The callers check specialModelOps first,
// because ops is used here without a test. Models loading in the background start hidden, and
// their legs get the shadow type later, in kLoadingModel.
void BattleBrumhold::createModels(bool async)
{
    SpecialModelOps* ops = specialModelOps();
    MonsterModelOps* models = monsterModelOps();
    char name[kNameSize];
    std::snprintf(name, sizeof name, "m%03db", number());
    for (u32 i = 0; i < legsKept; ++i) {
        s32& leg = legModels[i];
        leg = ops->createSameName(name, async);
        if (leg < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
        if (async && models) models->setHidden(leg, true);
        if (!async) ops->setShadowType(leg, kNoShadow);
    }
    std::snprintf(name, sizeof name, "m%03da", number());
    modelIndex = ops->createSameName(name, async);
    if (modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
    if (async && models) models->setHidden(modelIndex, true);
}

void BattleBrumhold::startLegLoops(s32 blend)
{
    MonsterModelOps* models = monsterModelOps();
    if (!models) return;
    for (s32 leg : legModels) {
        // A leg already in the loop is left alone, so repeated calls do not make it jump to
        // another frame.
        if (leg < 0 || models->getMotionId(leg) == kLegLoopMotion) continue;
        models->startMotion(leg, kLegLoopMotion, true, blend);
        // A random start frame keeps the legs from moving in step.
        models->setMotionFrame(leg, ds::getRand16(static_cast<u16>(models->getMotionLastFrame(leg))));
    }
}

void BattleBrumhold::applyTextureVariants(bool async)
{
    SpecialModelOps* ops = specialModelOps();
    const s16 variant = record ? static_cast<s16>(record->battle4[2] | (record->battle4[3] << 8)) : 0;
    char name[kNameSize], path[kPathSize];
    std::snprintf(name, sizeof name, "m%03da_00_%02d", number(), variant);
    std::snprintf(path, sizeof path, "/OBJ/MONSTER/%s.ntxp.lz", name);
    // The file size is checked first, so a variant with no texture file leaves the model with the
    // texture it has.
    if (specialFileSize(path) > 0) ops->setSubTexture(modelIndex, name, async);
    std::snprintf(name, sizeof name, "m%03db_00_%02d", number(), variant);
    std::snprintf(path, sizeof path, "/OBJ/MONSTER/%s.ntxp.lz", name);
    if (specialFileSize(path) > 0) {
        for (s32 leg : legModels) {
            if (leg >= 0) ops->setSubTexture(leg, name, async);
        }
    }
}

void BattleBrumhold::showAll(bool shown)
{
    MonsterModelOps* models = monsterModelOps();
    if (!models) return;
    if (modelIndex >= 0) models->setHidden(modelIndex, !shown);
    for (s32 leg : legModels) {
        if (leg >= 0) models->setHidden(leg, !shown);
    }
}

bool BattleBrumhold::mbCreateModel()
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops || !record) {
        // With no models to create, each slot's own index stands in as its handle, so countLegs
        // still returns legsKept and the stats stay right.
        for (u32 i = 0; i < legsKept; ++i) legModels[i] = static_cast<s32>(i);
        displayState = kModelReady;
        return true;
    }
    createModels(false);
    char name[kNameSize];
    std::snprintf(name, sizeof name, "b_m%03da", number());
    ops->addMotion(modelIndex, name, false);
    std::snprintf(name, sizeof name, "b_m%03db", number());
    for (s32 leg : legModels) {
        if (leg >= 0) ops->addMotion(leg, name, false);
    }
    // mbPlayIdleMotion does not touch the legs under the frog condition, so they are started here.
    // Otherwise its own pass finds them already looping and skips them.
    startLegLoops(0);
    mbPlayIdleMotion(0);
    applyTextureVariants(false);
    displayState = kModelReady;
    mbApplyTransform();
    setBattleFlag(kModelStatePendingFlag);
    return true;
}

// Each call does at most one step of the load. A waiting state breaks without changing
// displayState, so the next call asks again.
void BattleBrumhold::mbUpdateModel()
{
    SpecialModelOps* ops = specialModelOps();
    MonsterModelOps* models = monsterModelOps();
    if (!ops || !models) {
        // Without model operations a pending load ends at once, again with slot indices as
        // handles.
        if (isModelLoading()) {
            for (u32 i = 0; i < legsKept; ++i) legModels[i] = static_cast<s32>(i);
            displayState = kModelReady;
        }
        return;
    }
    char name[kNameSize];
    switch (displayState) {
    case kRequested:
        createModels(true);
        displayState = kLoadingModel;
        break;
    case kLoadingModel:
        if (models->isAnyLoading()) break;
        for (s32 leg : legModels) {
            if (leg >= 0) ops->setShadowType(leg, kNoShadow);
        }
        ops->setPolygonMode(modelIndex, 0);
        ops->setEmission(modelIndex, kEmissionWhite);
        displayState = kModelLoaded;
        break;
    case kModelLoaded:
        std::snprintf(name, sizeof name, "b_m%03da", number());
        ops->addMotion(modelIndex, name, true);
        std::snprintf(name, sizeof name, "b_m%03db", number());
        for (s32 leg : legModels) {
            if (leg >= 0) ops->addMotion(leg, name, true);
        }
        displayState = kLoadingMotion;
        break;
    case kLoadingMotion:
        if (models->isAnyMotionLoading()) break;
        // The base version is called by name to go past the frog check in this class's override;
        // the legs are started on the next line.
        BattleMonster::mbPlayIdleMotion(0);
        startLegLoops(0);
        displayState = kTexturesRequested;
        break;
    case kTexturesRequested:
        applyTextureVariants(true);
        displayState = kTexturesLoading;
        break;
    case kTexturesLoading: {
        bool ready = ops->isSubTextureReady(modelIndex);
        // Empty slots count as ready, so erased legs cannot hold up the load.
        for (s32 leg : legModels) ready = ready && (leg < 0 || ops->isSubTextureReady(leg));
        if (!ready) break;
        displayState = kModelReady;
        mbApplyTransform();
        // createModels hid the models, and they are shown only after mbApplyTransform has placed
        // them.
        showAll(true);
        break;
    }
    default: break;
    }
}

void BattleBrumhold::mbPlayIdleMotion(s32 blendFrames)
{
    MonsterModelOps* models = monsterModelOps();
    if (hasCondition(kFrogCondition)) {
        if (models && modelIndex >= 0) models->startMotion(modelIndex, kFrogIdleMotion, true, blendFrames);
        return;
    }
    BattleMonster::mbPlayIdleMotion(blendFrames);
    startLegLoops(blendFrames);
}

void BattleBrumhold::mbPlayActionMotion()
{
    MonsterModelOps* models = monsterModelOps();
    if (!models || modelIndex < 0) return;
    models->startMotion(modelIndex, kActionMotion, false, 0);
    if (hasCondition(kFrogCondition)) return;
    const u32 n = countLegs();
    // Present legs fill the slots from 0 without gaps, since creation starts at 0 and erasing
    // removes the upper end. The count is therefore also the loop bound. A leg joins the action
    // only if the record for this count and slot has a non-zero byte at kPlaceMovesAt.
    for (u32 i = 0; i < n; ++i) {
        const u8* place = MonsterManager::instance().findBlock6(static_cast<u8>(n), static_cast<u8>(i));
        if (legModels[i] >= 0 && place && place[kPlaceMovesAt] != 0) models->startMotion(legModels[i], kActionMotion, false, 0);
    }
}

void BattleBrumhold::mbReleaseModel()
{
    BattleMonster::mbReleaseModel();
    MonsterModelOps* ops = monsterModelOps();
    for (s32& leg : legModels) {
        if (leg >= 0 && ops) ops->release(leg);
        // The slot is cleared even without model operations, so a second release finds nothing.
        // legsKept is not reset, so a rebuild makes the same number of legs.
        leg = -1;
    }
}

u32 BattleBrumhold::legsForHp(s32 hp, s32 maxHp)
{
    // Widened to 64 bits so that hp * 10 cannot overflow. With a maximum of 1000, 450 HP gives 4 -
    // 1 = 3 legs, 900 or more gives all eight, and anything below 300 gives one. A maximum of zero
    // or less also gives one.
    const s32 n = maxHp > 0 ? static_cast<s32>(static_cast<s64>(hp) * 10 / maxHp) - 1 : 1;
    return static_cast<u32>(n < 1 ? 1 : (n > static_cast<s32>(kLegCount) ? kLegCount : n));
}

void BattleBrumhold::eraseLegsFrom(u32 keep)
{
    if (keep < 1) keep = 1;
    // legsKept only goes down, so a later call with a larger keep brings no legs back.
    if (keep < legsKept) legsKept = keep;
    MonsterModelOps* ops = monsterModelOps();
    for (u32 i = keep; i < kLegCount; ++i) {
        if (legModels[i] >= 0 && ops) ops->release(legModels[i]);
        legModels[i] = -1;
    }
}

void BattleBrumhold::mbApplyTransform()
{
    BattleMonster::mbApplyTransform();
    Fixed32 s = kFixedOne;
    // The legs take their scale from the monster's display record, or kFixedOne when there is
    // none.
    if (const u8* display = MonsterManager::instance().findBlock4(static_cast<u32>(getMonsterId()))) s = readS32(display + 68);
    placeLegs(homePosition, {s, s, s});
    // The legs stand on the ground themselves: the body casts no shadow.
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) ops->setShadowType(modelIndex, kNoShadow);
}

void BattleBrumhold::placeLegs(const FixedVec3& position, const FixedVec3& scale)
{
    SpecialModelOps* ops = specialModelOps();
    // The count selects the arrangement, so the same slot can sit elsewhere once legs are gone.
    // eraseLegsFrom does not place the remaining legs; they need a call of this afterwards.
    const u32 n = countLegs();
    for (u32 i = 0; i < kLegCount; ++i) {
        if (legModels[i] < 0) continue;
        const u8* place = MonsterManager::instance().findBlock6(static_cast<u8>(n), static_cast<u8>(i));
        if (!place) continue;
        FixedVec3 rotation{toAngle(readS32(place + kPlaceRotationAt)), toAngle(readS32(place + kPlaceRotationAt + 4)),
                           toAngle(readS32(place + kPlaceRotationAt + 8))};
        // Brings a turn of 360 degrees or more back by one revolution: 400 degrees gives 72818,
        // which becomes 7282.
        if (rotation.y > 65535) rotation.y -= 65536;
        const FixedVec3 at{position.x + readS32(place + kPlaceOffsetAt), position.y + readS32(place + kPlaceOffsetAt + 4),
                           position.z + readS32(place + kPlaceOffsetAt + 8)};
        if (ops) ops->place(legModels[i], at, rotation, scale);
    }
}

void BattleBrumhold::setAlpha(s32 percent)
{
    BattleMonster::setAlpha(percent);
    SpecialModelOps* ops = specialModelOps();
    for (s32 leg : legModels) {
        if (leg >= 0 && ops) ops->setModelAlpha(leg, percent);
    }
}

void BattleBrumhold::setShadowAlpha(s32 percent)
{
    BattleMonster::setShadowAlpha(percent);
    SpecialModelOps* ops = specialModelOps();
    for (s32 leg : legModels) {
        if (leg >= 0 && ops) ops->setModelShadowAlpha(leg, percent);
    }
}

void BattleBrumhold::onModelStateRequest()
{
    BattleMonster::onModelStateRequest();
    MonsterModelOps* ops = monsterModelOps();
    // Legs show only when the load is finished and the requested state is 1; in any other case
    // they are hidden.
    const bool shown = displayState == kModelReady && pendingModelState == 1;
    for (s32 leg : legModels) {
        if (leg >= 0 && ops) ops->setHidden(leg, !shown);
    }
}

void BattleBrumhold::setHighlight(bool on)
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops) return;
    auto apply = [&](s32 model) {
        if (model < 0) return;
        ops->setPolygonMode(model, on ? 2 : 0);
        ops->setLights(model, on);
        // Emission is written only when switching on; switching off resets the polygon mode and
        // lights alone.
        if (on) ops->setEmission(model, kEmissionWhite);
    };
    apply(modelIndex);
    for (s32 leg : legModels) apply(leg);
}

}  // namespace btl
