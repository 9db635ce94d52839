/*
 * Turns the player's contact with a box into a map change, carried out through messages to the
 * world part. moContact decides whether to fire; startJump sends the destination and the schedule,
 * and parks the attribute and flag pairs in module storage. The take functions hand these out and
 * empty them, so a second jump started before that replaces the first one's values. The enable
 * switch is shared by all jump objects.
 */
#include "user/world/map_jump/map_jump_object.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/panic.h"
#include "user/character/player/player_party.h"
#include "user/egs/stage_mng.h"
#include "user/egs/utility/egs_utility.h"
#include "user/menu/menu_sound.h"
#include "user/framework/part/part_api.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/state/world_state_context.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/map_jump/map_jump_object";

// The world part and the messages a jump sends it.
constexpr s32 kWorldPartId = 6;
constexpr u32 kMsgMapName = 0;
constexpr u32 kMsgPosition = 1;
constexpr u32 kMsgDirection = 3;
constexpr u32 kMsgEntryArgument = 4;
constexpr u32 kMsgSchedule = 5;
constexpr u32 kMsgFinishState = 6;
// The condition every member loses when the party leaves the map.
constexpr s32 kMapLeaveCondition = 15;

u8 g_jumpsEnabled = 1;
char g_pendingAttribute[world::MapJumpRecord::kMaterialBytes] = {};
JumpFlagPairs g_pendingFlags;

void send(u32 message, const void* p1)
{
    // The pointer travels as an integer, so the message number alone tells the receiver what it
    // points to.
    gmSendPartMessage(kWorldPartId, message, reinterpret_cast<uintptr_t>(p1), 0);
}
}  // namespace

JumpArea JumpArea::fromCorners(const FixedVec3& a, const FixedVec3& b)
{
    // Sums and differences are taken in 64 bits because two large coordinates could overflow 32.
    // The absolute value makes the order of the corners irrelevant: -4096 and 12288 give centre
    // 4096 and half extent 8192.
    auto mid = [](s32 p, s32 q) { return static_cast<s32>((static_cast<s64>(p) + q) / 2); };
    auto half = [](s32 p, s32 q) { return static_cast<s32>(std::llabs(static_cast<s64>(p) - q) / 2); };
    return JumpArea{{mid(a.x, b.x), mid(a.y, b.y), mid(a.z, b.z)}, {half(a.x, b.x), half(a.y, b.y), half(a.z, b.z)}};
}

MapJumpObject::MapJumpObject(const world::MapJumpRecord& record, const JumpArea& area, const char* name,
                             u8 fireInside)
    : MapObject(name, kNoId), m_record(record), m_area(area), m_fireInside(fireInside)
{
}

s32 MapJumpObject::addFlagPair(u32 bank, u32 index)
{
    if (m_flags.count >= JumpFlagPairs::kMax) return 1;
    m_flags.pairs[m_flags.count++] = {bank, index};
    return 0;
}

bool MapJumpObject::moContact(MapObject* actor)
{
    if (!g_jumpsEnabled || !actor) return false;
    world::WorldStateContext* root = world::wscGetRoot();
    if (!root || actor != root->player) return false;
    const FixedVec3& p = actor->moGetPosition();
    // The sphere is laid out as centre then radius, the box as centre then half extents.
    const s32 sphere[4] = {p.x, p.y, p.z, kTouchRadius};
    const s32 box[6] = {m_area.centre.x, m_area.centre.y, m_area.centre.z,
                        m_area.halfExtents.x, m_area.halfExtents.y, m_area.halfExtents.z};
    const bool inside = egsIsInBoxRange(sphere, box);
    // Any non-zero fireInside counts as true. The jump goes ahead when the sphere touches the box
    // and fireInside is set, or when neither holds.
    if (inside != (m_fireInside != 0)) return false;
    startJump();
    send(kMsgEntryArgument, this);

    CStageMng& stage = CStageMng::instance();
    // A door whose alpha is already 0 is skipped together with its sound, so the sound goes with
    // the moment it vanishes.
    if (m_record.doorMaterial[0] != '\0' && stage.getMaterialAlpha(m_record.doorMaterial) != 0) {
        stage.setMaterialAlpha(m_record.doorMaterial, 0);
        if (m_record.soundArchive != -1 && m_record.soundNumber != -1) {
            menuPlaySE(static_cast<u32>(m_record.soundArchive), static_cast<u32>(m_record.soundNumber));
        }
    }
    return true;
}

void MapJumpObject::startJump()
{
    // The destination goes out before the schedule names, and the finish message follows them all.
    send(kMsgMapName, m_record.mapName);
    send(kMsgPosition, &m_record.position);
    send(kMsgDirection, m_record.direction);
    send(kMsgSchedule, "world mapjump direction");
    send(kMsgSchedule, "world mapjump");
    send(kMsgSchedule, "world prepare");
    send(kMsgFinishState, nullptr);
    std::memcpy(g_pendingAttribute, m_record.jumpAttribute, sizeof g_pendingAttribute);
    // The field is copied whole, so the last byte is forced to zero: at most three characters
    // survive.
    g_pendingAttribute[sizeof g_pendingAttribute - 1] = '\0';
    g_pendingFlags = m_flags;
    // Only destinations starting with 'd' are recorded. The history stores a copy, so later
    // changes through getRecord do not reach it.
    if (m_record.mapName[0] == 'd') world::MapJumpHistory::instance().push(m_record);
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* member = party.getMember(order);
        // An empty place can show up as null or as the shared null player; both are passed over so
        // that the placeholder is not modified.
        if (member && member != pl::PlayerParty::nullPlayer()) member->getConditions().clear(kMapLeaveCondition);
    }
}

// A plain switch, not a counter: one enable undoes any number of disables.
void disableMapJumps() { g_jumpsEnabled = 0; }
void enableMapJumps() { g_jumpsEnabled = 1; }

void takePendingJumpAttribute(char out[world::MapJumpRecord::kMaterialBytes])
{
    if (!out) ORV_PANIC(kSrc, "Pointer must not be NULL (attribute)");
    std::memcpy(out, g_pendingAttribute, sizeof g_pendingAttribute);
    // A second take without a new jump in between yields an empty string.
    std::memset(g_pendingAttribute, 0, sizeof g_pendingAttribute);
}

void takePendingFlagPairs(JumpFlagPairs* out)
{
    if (!out) ORV_PANIC(kSrc, "Pointer must not be NULL (pairs)");
    *out = g_pendingFlags;
    // The old pairs stay in the array, but a count of 0 puts them out of use.
    g_pendingFlags.count = 0;
}

}  // namespace object
