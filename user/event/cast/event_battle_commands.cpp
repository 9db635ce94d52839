/*
 * Sets up a battle from a field event, branches on how it ended and switches the flags that go
 * with it. Each handler reads its operands first and returns before touching shared state if a
 * read has faulted. What they share is the one BattleOutsideData record, which bootEventBattle
 * fills before it schedules the world states. The result branch works from LastBattleResult
 * instead, so it belongs after the battle in a script.
 */
#include "user/event/cast/event_battle_commands.h"

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/field_nodes.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
using Entry = btl::BattleOutsideData;

void bootEventBattle(VMContext& c)
{
    const u16 party = c.readU16();
    const u8 map = c.readU8();
    const u8 kind = c.readU8();
    const u8 music = c.readU8();
    c.readU8();
    if (c.faulted()) return;
    const s32 magnetic = FlagManager::isOn(kMagneticFlagBank, kMagneticFlagIndex) ? 1 : 0;
    Entry& entry = Entry::instance();
    entry.encounterId = party;
    entry.battleMap = map;
    entry.reserved = 0;
    entry.orSituation(magnetic);
    // A kind of 3 or more leaves openingKind as the record already had it.
    morvoOpeningKindOf(kind, &entry.openingKind);
    // The encounter states fade and pause the field music when this is set.
    morvoSoundNode().battleMusic = music == 0 ? 1 : 0;
    // eventEnd schedules "world move" only while this is 0, so setting it keeps walking from being
    // scheduled on top of the two states below.
    morvoEventNode().leavesField = 1;
    morvoSchedule("world encount2");
    morvoSchedule("event encount set");
    // With this cleared, eventEnd skips its own palette reload.
    morvoPartyPalettes().reloaded = false;
    if (GameParameter* gp = gpGetGameParameter()) gp->setBattleModeFlag(0);
}

void battleResultJump(VMContext& c)
{
    u32 targets[3];
    // All three addresses are read before one is chosen by position: a result of 1 jumps to the
    // second.
    for (u32& t : targets) t = c.readU32();
    if (c.faulted()) return;
    if (LastBattleResult > kBattleResultEscaped) ORV_PANIC(kSrc, "invalid battle result %u", LastBattleResult);
    c.jump(targets[LastBattleResult]);
}

void setRestartAfterBattle(VMContext& c)
{
    const u8 on = c.readU8();
    if (c.faulted()) return;
    if (on != 0) Entry::instance().setFlag(Entry::kFlagRestart);
    else Entry::instance().clearFlag(Entry::kFlagRestart);
}

void setBattleSoundFlags(VMContext& c)
{
    const u8 fanfare = c.readU8();
    const u8 stop = c.readU8();
    if (c.faulted()) return;
    Entry& entry = Entry::instance();
    if (fanfare != 0) entry.setFlag(Entry::kFlagChangeFanfare);
    else entry.clearFlag(Entry::kFlagChangeFanfare);
    if (stop != 0) entry.setFlag(Entry::kFlagStopBgm);
    else entry.clearFlag(Entry::kFlagStopBgm);
}

}  // namespace

bool morvoOpeningKindOf(u32 entryKind, u32* openingKind)
{
    static constexpr u32 kKinds[] = {Entry::kOpeningNormal, Entry::kOpeningBackAttack, Entry::kOpeningSurprise};
    if (entryKind >= 3) return false;
    *openingKind = kKinds[entryKind];
    return true;
}

void registerEventBattleCommands(CommandTable& t)
{
    t.rows[kOpBattleResultJump] = battleResultJump;
    t.rows[kOpBootEventBattle] = bootEventBattle;
    t.rows[kOpSetRestartAfterBattle] = setRestartAfterBattle;
    t.rows[kOpSetBattleSoundFlags] = setBattleSoundFlags;
}

}  // namespace evt
