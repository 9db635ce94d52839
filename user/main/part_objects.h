// The game's part objects: one static instance per part class, entered into the part
// table by one registration function per part. gmRegisterAllParts calls them in the
// order of kRegistrationOrder.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"

namespace part {

// Part ids in the order of registration; ids 5, 10-13, 16-19, 24, 26 and 38 have no part.
inline constexpr s32 kRegistrationOrder[] = {1,  2,  3,  4,  6,  8,  7,  9,  14, 15, 20, 21, 22, 23, 25, 27,
                                             0,  28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 41, 40, 42, 43};
inline constexpr u32 kRegisteredPartCount = sizeof(kRegistrationOrder) / sizeof(kRegistrationOrder[0]);
static_assert(kRegisteredPartCount == 32);

// A part that is built but never registered: no id reaches it.
class PreproInitPart : public sys::MorvoGamePart {
public:
    static PreproInitPart& instance();
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
};

// The registration functions, one per part.
void registerCompanyLogoPart();    // 1
void registerMoviePart();          // 2
void registerTitlePart();          // 3
void registerNewGameInitPart();    // 4
void registerBattlePart();         // 8
void registerContEventPart();      // 7
void mrRegister();                 // 14 monster reference
void etRegister();                 // 15 event theatre
void nepRegister();                // 20 name entry
void registerOpeningDemoPart();    // 21
void mpRegister();                 // 22 music player
void brfRegister();                // 23 backup check and format
void registerErrMessagePart();     // 25
void registerDifficultyPart();     // 27
void registerDebugMenuPart();      // 0
void registerDebugParts();         // 28-37, 39-43
// The world part's own (6) is registerWorldPart in world_part.h, the load display's (9)
// ldpRegister in load_display_part.h.

}  // namespace part
