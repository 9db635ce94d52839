// Arbitrary bytecode runs for a bounded number of frames in four threads: every thread
// either runs, waits or is stopped, and nothing is read or written outside the image and
// the machine's storage. The rows that stop the program on purpose or need a running
// field are left out.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "tests/user/script/script_rig.h"
#include "tools/common/byte_writer.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_look_commands.h"
#include "user/event/cast/character_motion_commands.h"
#include "user/event/cast/character_move_commands.h"
#include "user/event/cast/event_battle_commands.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/condition_commands.h"
#include "user/event/cast/fog_file_commands.h"
#include "user/event/cast/input_test_commands.h"
#include "user/event/cast/map_jump_commands.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/party_item_commands.h"
#include "user/event/cast/shop_inn_commands.h"
#include "user/event/cast/stage_commands.h"
#include "user/event/cast/vehicle_commands.h"
#include "user/event/cast/pending_rows.h"

namespace {
void stopThread(evt::VMContext& c) { c.fault("left out of the fuzz run"); }

const evt::CommandTable& fuzzTable()
{
    static const evt::CommandTable table = [] {
        evt::CommandTable t = evtest::probeTable();
        for (u16 op : evt::kRejectedOpcodes) t.rows[op] = stopThread;
        for (u16 op : std::initializer_list<u16>{evt::kOpMoveFixedSpeedAbsolute, evt::kOpMoveFixedSpeedRelative}) t.rows[op] = stopThread;
        for (u16 op : std::initializer_list<u16>{evt::kOpEventStart, evt::kOpEventEnd, evt::kOpRequestCutscene,
                       evt::kOpSetAreaChangeShutterFlag, evt::kOpSetEventCameraShakeHold, evt::kOpSaveParty,
                       evt::kOpRestoreParty, evt::kOpBootEventBattle, evt::kOpBattleResultJump}) {
            t.rows[op] = stopThread;
        }
        for (u16 op : evt::kCharacterBootOpcodes) t.rows[op] = stopThread;
        for (u16 op : evt::kCharacterMoveOpcodes) t.rows[op] = stopThread;
        for (u16 op : evt::kCharacterMotionOpcodes) t.rows[op] = stopThread;
        for (u16 op : evt::kCharacterLookOpcodes) t.rows[op] = stopThread;
        // The presentation families work on the field's nodes, windows and sound handles.
        for (const evt::OperandRowList* list : {&evt::kEventCameraRows, &evt::kMessageRows, &evt::kFadeLayerRows,
                                                &evt::kSoundRows, &evt::kGroundAttributeRows, &evt::kEffectRows}) {
            for (u32 i = 0; i < list->count; ++i) t.rows[list->rows[i].opcode] = stopThread;
        }
        for (const auto& family : {std::span<const u16>(evt::kPartyItemOpcodes), std::span<const u16>(evt::kConditionOpcodes),
                                   std::span<const u16>(evt::kMapJumpOpcodes), std::span<const u16>(evt::kVehicleOpcodes),
                                   std::span<const u16>(evt::kShopInnOpcodes), std::span<const u16>(evt::kStageOpcodes),
                                   std::span<const u16>(evt::kInputTestOpcodes), std::span<const u16>(evt::kFogFileOpcodes)}) {
            for (u16 op : family) t.rows[op] = stopThread;
        }
        return t;
    }();
    return table;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is the code of four entries (each starting at a quarter of it) and of a
    // global script; a label table of labels 0-3 points at the same places.
    evtest::ScriptRig rig(fuzzTable());
    const u32 n = static_cast<u32>(size);
    std::vector<u8> local;
    orvtool::ScriptAssembler a(3, 4);
    const u32 code = a.here();
    for (u32 i = 0; i < n; ++i) a.u8v(data[i]);
    for (u32 i = 0; i < 4; ++i) {
        a.setEntry(i, i, i == 3 ? code + n / 2 : orvtool::ScriptAssembler::kNone, code + i * n / 4, code + n - n / 8);
    }
    orvtool::ScriptAssembler g(900, 0);
    for (u32 i = 0; i < n; ++i) g.u8v(data[i]);
    local = a.build();
    std::vector<u8> global = g.build();
    // Labels 0-3 in both scripts, at the quarters of the code.
    for (std::vector<u8>* image : {&local, &global}) {
        const u32 base = image == &local ? code : 16;
        const u32 table = static_cast<u32>(image->size()) - 4;
        orvtool::le::Put(*image, table, 4, 4);
        for (u32 i = 0; i < 4; ++i) {
            orvtool::le::Put(*image, table + 4 + 8 * i, i, 4);
            orvtool::le::Put(*image, table + 8 + 8 * i, base + i * n / 4, 4);
        }
    }
    rig.setup(local, global);
    for (u32 e = 0; e < 4; ++e) rig.start(e);
    for (int frame = 0; frame < 32 && rig.threads().liveCount() != 0; ++frame) rig.frame();
    return 0;
}
