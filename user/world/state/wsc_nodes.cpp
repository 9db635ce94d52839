/*
 * Manages what several context nodes hold: an event's loaded blocks and messages, the event
 * sprites, the attribute names and destination of a map jump, and the sound handles. Attribute
 * names form a stack, so the last one pushed is the first one popped. The sprites' carried value
 * is also kept in a variable outside the node, so that one node can save it and a later one
 * restore it.
 */
#include "user/world/state/wsc_nodes.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/wsc_nodes";
// The event sprites' value that outlives the world part (see the preparation state).
u32 g_carriedValue = 0;

// Takes the pointer by reference so that the node's own member is nulled, not a copy.
void freeBlock(void*& block)
{
    OS_Free(block);
    block = nullptr;
}
}  // namespace

void WSCEvent::wscReleaseEvent()
{
    freeBlock(castList);
    freeBlock(globalScript);
    freeBlock(mapScript);
    DGSMsdRelease(static_cast<DGSMsd*>(eventMessages));
    eventMessages = nullptr;
    castListSize = globalScriptSize = mapScriptSize = 0;
    // The windows belong to the world part, which releases them when it ends: a map jump
    // keeps them for the next map.
    panel = nullptr;
    wscResetPartner();
}

void WSCEvent::wscClearRecord() { std::memset(pendingReward, 0, sizeof pendingReward); }
void WSCEvent::wscGetRecord(u8 out[kRewardBytes]) const { std::memcpy(out, pendingReward, kRewardBytes); }
void WSCEvent::wscSetRecord(const u8 in[kRewardBytes]) { std::memcpy(pendingReward, in, kRewardBytes); }

sys2d::Sprite3d* WSCEventSprite::wscGetSprite(u32 index)
{
    ORV_ASSERT_INDEX(kSrc, index < kSpriteCount);
    return &sprites[index];
}

void WSCEventSprite::wscRemoveSprites()
{
    for (sys2d::Sprite3d& sprite : sprites) {
        sys2d::Manager::instance().removeSprite(&sprite);
        sprite.release();
    }
    carriedValue = 0;
}

// Must run before wscRemoveSprites if the value is to survive, since that sets it to zero.
void WSCEventSprite::wscSaveCarriedValue() { g_carriedValue = carriedValue; }
void WSCEventSprite::wscRestoreCarriedValue() { carriedValue = g_carriedValue; }

bool WSCMapJump::wscPushAttribute(const char* name)
{
    if (!name) ORV_PANIC(kSrc, "Pointer must not be NULL (attr_name)");
    if (attributeCount >= kAttributeCount) return false;
    char* slot = attributes[attributeCount++];
    std::memset(slot, 0, kAttributeBytes);
    // Copying at most kAttributeBytes - 1 characters into the cleared slot cuts a long name and
    // still leaves it terminated.
    std::strncpy(slot, name, kAttributeBytes - 1);
    return true;
}

bool WSCMapJump::wscPopAttribute(char* buffer)
{
    ORV_ASSERT_PTR(kSrc, buffer);
    if (attributeCount == 0) return false;
    char* slot = attributes[--attributeCount];
    // Copies the whole slot whatever the name's length, so the buffer must hold kAttributeBytes.
    // After two pushes the count is 2; this pop reads slot 1 and leaves the count at 1.
    std::memcpy(buffer, slot, kAttributeBytes);
    std::memset(slot, 0, kAttributeBytes);
    return true;
}

void WSCMapJump::wscClearAttributes()
{
    std::memset(attributes, 0, sizeof attributes);
    attributeCount = 0;
}

void WSCMapJump::wscSetJumpTarget(const char* name, const FixedVec3& position, const s32 direction[3])
{
    std::memset(targetName, 0, sizeof targetName);
    // A null name leaves the target name cleared, while position and direction are still replaced.
    if (name) std::strncpy(targetName, name, sizeof targetName - 1);
    targetPosition = position;
    for (int i = 0; i < 3; ++i) targetDirection[i] = direction[i];
}

void WSCMapJump::wscGetJumpTarget(char* name, FixedVec3* position, s32 direction[3]) const
{
    if (name) std::memcpy(name, targetName, sizeof targetName);
    if (position) *position = targetPosition;
    if (direction)
        for (int i = 0; i < 3; ++i) direction[i] = targetDirection[i];
}

ds::snd::SeHandle* WSCSound::wscGetSeHandle(u32 index)
{
    ORV_ASSERT_INDEX(kSrc, index < kHandleCount);
    return &se[index];
}

}  // namespace world
