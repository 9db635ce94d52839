// A hand's weapon or shield shown as a model of its own that follows a joint of the
// member's model every frame (two per player: 0 right hand, 1 left hand).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace pl {

class WeaponModelSlot {
public:
    enum : s32 { kIdle = 0, kLoadingModel = 1, kLoadingPalette = 2, kLoadingMotion = 3 };
    static constexpr u32 kWhipMotion = 2004;

    // A negative item id does nothing; the same item with a model keeps it.
    void loadSync(s32 itemId);
    void loadAsync(s32 itemId);
    // Stores owner and hand and watches the joint the hand's item hangs from.
    bool attachToOwner(u32 ownerModel, u32 hand);
    // "R_wepon", "L_wepon", or the arm joints "R_ude", "L_ude" for protection and weapon kind 10.
    const char* getJointName(u32 hand) const;
    void setVisible(bool visible);
    void setPosition(const FixedVec3* position);
    void setAlpha(u32 percent);
    // Deletes the model and resets the slot.
    void release();
    void reset();
    // A whip plays the owner's motion (2000, 2004, 50-52) or falls back to 2004, looping.
    void onOwnerMotion(u32 motionId, s32 loop, s32 blend);
    // Completes asynchronous loads and follows the owner's joint.
    void update();

    s32 modelId() const { return m_modelId; }
    s32 itemId() const { return m_itemId; }
    s32 loadState() const { return m_loadState; }
    bool isClipped() const { return m_clipped != 0; }
    bool isWhip() const;

private:
    void startLoad(s32 itemId);
    void applyVisibility();
    void setUp();
    void follow();
    s32 modelNumber() const;

    s32 m_modelId = -1;
    s32 m_ownerModel = -1;
    s32 m_category = -1;
    u8 m_clipped = 0;
    u8 m_visible = 1;
    u16 m_unused = 0;
    s32 m_hand = -1;
    s32 m_loadState = kIdle;
    s32 m_itemId = -1;
};

// Model names by character and form (printf-style names of the staging layer).
void plGetFieldModelName(char* out, s32 characterId);
void plGetModelNameP25(char* out);
void plGetModelNameP41(char* out);
void plGetFrogFieldModelName(char* out);
void plGetPigFieldModelName(char* out);
void plGetCharacterScale(s32 characterId, FixedVec3* out);
void plGetShadowScale(s32 characterId, FixedVec3* out);

}  // namespace pl
