// Input, random, language and position tests: branches on a button or a touch (waiting for
// it), a random choice among six labels, the interface language, and whether a character
// stands in a box of the map.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/script/command_table.h"

namespace evt {

enum InputTestOpcode : u16 {
    kOpTouchOnJump = 120,
    kOpTouchOffJump = 121,
    kOpButtonOnJump = 122,
    kOpButtonOffJump = 123,
    kOpWaitFramesByLanguage = 132,
    kOpLanguageJump = 170,
    kOpLabelRandomJump = 207,
    kOpCheckCharacterInBoxJump = 291,
    kOpCheckCharacterOutsideAreaJump = 292,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kInputTestOpcodes[] = {kOpTouchOnJump,
                                            kOpTouchOffJump,
                                            kOpButtonOnJump,
                                            kOpButtonOffJump,
                                            kOpWaitFramesByLanguage,
                                            kOpLanguageJump,
                                            kOpLabelRandomJump,
                                            kOpCheckCharacterInBoxJump,
                                            kOpCheckCharacterOutsideAreaJump};

// The buttons the input tests watch: the two main face buttons, X and Y.
inline constexpr u16 kEventButtons = 0x0001 | 0x0002 | 0x0400 | 0x0800;
inline constexpr u32 kRandomTargets = 6;

void registerInputTestCommands(CommandTable& table);

}  // namespace evt
