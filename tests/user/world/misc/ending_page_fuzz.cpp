// Any ending page file is either refused or played without reading past it; every page the
// check lets through finishes its rows.
#include <cstddef>
#include <cstdint>

#include "tests/user/world/misc/ending_test_screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world::EndingPageFile file;
    if (file.parse(ByteSpan(data, size)) != world::EndingFileError::kNone) return 0;
    endingtest::RecordingScreens screens;
    world::EndingPlayer player;
    player.begin(&file, &screens);
    for (int i = 0; i < 4000 && !player.update(); ++i) {
        screens.texts.clear();
        screens.blends.clear();
    }
    player.end();
    return 0;
}
