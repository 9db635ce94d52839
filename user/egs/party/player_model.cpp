// The member's model in the character manager, its forms, palettes and weapon models.
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/character/player/condition_ids.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/condition/common_parameter.h"
#include "user/egs/character_mng.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_party";
using namespace cond;
constexpr u32 kNameBytes = 32;

CCharacterMng& mng() { return CCharacterMng::instance(); }
}  // namespace

// out needs 16 bytes. The id gives the number, so 3 makes "p03_00"; character 0 gets "p00_02", or
// "p00_00" while kStone is set, and 14 gets "p40_00".
void Player::getBattleModelName(char* out, s32 characterId)
{
    if (characterId == 0) {
        const bool stone = PlayerParty::instance().getPlayer(0)->getConditions().test(kStone);
        if (stone) std::snprintf(out, 16, "p00_00");
        else std::snprintf(out, 16, "p%02d_02", 0);
    } else if (characterId == 14) {
        std::snprintf(out, 16, "p40_00");
    } else {
        std::snprintf(out, 16, "p%02d_00", characterId);
    }
}

// For an inactive player out is left untouched, so the caller has to initialise it. Character 3
// gives "p03_00_stone", or "p28_00_stone" with FROG.
void Player::getStoneTextureName(char* out)
{
    if (!isActive()) return;
    const common::ConditionSet& c = getConditions();
    // Active characters have ids 0-14, so the number has two digits.
    const u8 id = static_cast<u8>(m_characterId);
    if (c.test(kFrog)) std::snprintf(out, 20, "p%02d_00_stone", id + 25);
    else if (c.test(kPorkie)) std::snprintf(out, 20, "p41_00_stone");
    else std::snprintf(out, 20, "p%02d_00_stone", id);
}

// The motions go first, while the id still names a character; the -1 then makes a second call do
// nothing.
void Player::releaseModel()
{
    if (m_modelId >= 0) {
        mng().removeAllMotions(m_modelId);
        mng().deleteCharacter(m_modelId);
    }
    m_modelId = -1;
}

// Returns true only when a new model was made. An inactive player, or one whose current model
// already has the wanted name, gives false and nothing is rebuilt. When the name changes, as when
// FROG sets in, the old model and its motions are deleted first.
bool Player::buildModel()
{
    if (!isActive()) {
        m_modelId = -1;
        return false;
    }
    const common::ConditionSet& c = getConditions();
    const bool frog = c.test(kFrog);
    const bool porkie = c.test(kPorkie);
    char name[kNameBytes];
    if (frog) plGetModelNameP25(name);
    else if (porkie) plGetModelNameP41(name);
    else getBattleModelName(name, m_characterId);

    if (m_modelId >= 0) {
        const char* current = mng().getName(m_modelId);
        if (!current || std::strcmp(current, name) == 0) return false;
        mng().removeAllMotions(m_modelId);
        mng().deleteCharacter(m_modelId);
        m_modelId = -1;
    }
    if (frog || porkie) {
        // PORKIE gives the texture even when FROG gives the model.
        char texture[kNameBytes];
        // Character 3 gets the texture "p44_00" with PORKIE and "p28_00" with FROG alone.
        std::snprintf(texture, sizeof texture, "p%02d_00", m_characterId + (porkie ? 41 : 25));
        m_modelId = mng().setCharacterWithTexture(name, texture, 0);
    } else {
        m_modelId = mng().setCharacterSameName(name, 0);
    }
    // The calls below use the id unchecked, so a failed creation must not get past this line.
    if (m_modelId == -1) OS_PanicHalt(kSrc, __LINE__, "invalid character manager ID!! (%s)", name);

    FixedVec3 v;
    mng().setShadowType(m_modelId, 0);
    plGetShadowScale(m_characterId, &v);
    mng().setShadowScale(m_modelId, &v);
    plGetCharacterScale(m_characterId, &v);
    mng().setScale(m_modelId, &v);
    const FixedVec3 offset = {0, 4096, 0};
    mng().setOffsetPosition(m_modelId, &offset);
    char motion[kNameBytes];
    // The tests run in the same order as for the model name, so the motion belongs to the model
    // chosen above.
    if (frog) plGetFrogFieldModelName(motion);
    else if (porkie) plGetPigFieldModelName(motion);
    else plGetFieldModelName(motion, m_characterId);
    mng().addMotion(m_modelId, motion);
    mng().setHidden(m_modelId, true);
    mng().setModelFlagNoOp(m_modelId, 63);
    // Has to follow the setScale call above, which would otherwise overwrite the dwarf size.
    applyDwarfScale();
    if (getHp().current == 0) getConditions().set(kDeath);
    return true;
}

// Does nothing without a model. In the branch without stone PORKIE is tested before FROG, so with
// both set the name agrees with the texture buildModel picks.
void Player::setPalette(bool stone)
{
    if (m_modelId < 0) return;
    // Zeroed because getStoneTextureName writes nothing for an inactive player.
    char name[kNameBytes] = {};
    const common::ConditionSet& c = getConditions();
    if (stone) getStoneTextureName(name);
    else if (c.test(kPorkie)) std::snprintf(name, sizeof name, "p%02d_00", m_characterId + 41);
    else if (c.test(kFrog)) std::snprintf(name, sizeof name, "p%02d_00", m_characterId + 25);
    else getBattleModelName(name, m_characterId);
    mng().savePalette(m_modelId, name);
}

// Replaces the scale rather than multiplying it, so repeated calls do not shrink the model
// further. Without DWARF the scale stays as it is.
void Player::applyDwarfScale()
{
    if (m_modelId < 0 || !getConditions().test(kDwarf)) return;
    const FixedVec3 half = {2048, 2048, 2048};
    mng().setScale(m_modelId, &half);
}

WeaponModelSlot* Player::getWeaponModelSlot(u32 i)
{
    ORV_ASSERT_INDEX(kSrc, i < 2);
    return &m_weaponSlots[i];
}

// hand is both the equipment index and the weapon slot, 0 or 1. Without a member model the weapon
// is loaded but not attached, so buildModel has to come first for a weapon that is to be held. It
// starts hidden until setWeaponModelsVisible shows it.
void Player::loadWeaponModel(u32 hand, bool async)
{
    WeaponModelSlot* slot = getWeaponModelSlot(hand);
    const s16 item = getEquipment().get(hand);
    if (async) slot->loadAsync(item);
    else slot->loadSync(item);
    if (m_modelId >= 0) slot->attachToOwner(static_cast<u32>(m_modelId), hand);
    slot->setVisible(false);
}

void Player::loadWeaponModels(bool async)
{
    loadWeaponModel(0, async);
    loadWeaponModel(1, async);
}

void Player::setWeaponModelsVisible(bool visible)
{
    for (WeaponModelSlot& s : m_weaponSlots) s.setVisible(visible);
}

void Player::releaseWeaponModel(u32 hand) { getWeaponModelSlot(hand)->release(); }

void Player::releaseWeaponModels()
{
    for (WeaponModelSlot& s : m_weaponSlots) s.release();
}

void Player::updateWeaponModels()
{
    for (WeaponModelSlot& s : m_weaponSlots) s.update();
}

void Player::applyKind19WeaponMotion(bool pause)
{
    for (WeaponModelSlot& s : m_weaponSlots) {
        // The id test comes first, so the manager is not asked about a slot without a model.
        if (s.modelId() >= 0 && s.isWhip() && mng().isMotionRegistered(s.modelId(), WeaponModelSlot::kWhipMotion))
            mng().setMotionPause(s.modelId(), pause);
    }
}

// camera and modelIds may each be null, and that part is then skipped. An unknown id changes
// nothing and gives false. modelIds[i] is paired with preset member i, so the caller's order
// decides who stands where.
bool PlayerParty::applyPlacement(s32 id, PlacementCamera* camera, const s32 modelIds[5])
{
    const PlacementPreset* preset = findPlacement(static_cast<u32>(id));
    if (!preset) return false;
    if (camera) {
        camera->setPosition({preset->cameraPosition[0], preset->cameraPosition[1], preset->cameraPosition[2]});
        camera->setTarget({preset->cameraTarget[0], preset->cameraTarget[1], preset->cameraTarget[2]});
    }
    if (modelIds) {
        for (u32 i = 0; i < kMemberCount; ++i) {
            const PlacementPreset::Member& m = preset->members[i];
            const FixedVec3 position = {m.x, m.y, m.z};
            mng().setPosition(modelIds[i], &position);
            // Serves only to turn the preset's direction into an angle.
            common::PositionParameter direction;
            direction.direction = m.direction;
            mng().setRotation(modelIds[i], 0, direction.getAngle(), 0);
        }
    }
    return true;
}

void PlayerParty::setAllPalettes()
{
    // Players without a model are skipped inside setPalette.
    for (Player& p : m_players) p.setPalette(false);
}

}  // namespace pl
