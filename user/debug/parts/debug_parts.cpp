// The part table's debug entries: the lobby (id 0), the test parts and the viewers (ids 28 to
// 43, but for 38); any other id answers null.
#include "user/debug/debug_parts.h"

#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/sound/sound_player_part.h"
#include "user/debug/sound/sound_debug_part.h"
#include "user/debug/test_parts/cell_animation_test_part.h"
#include "user/debug/test_parts/info_parts.h"
#include "user/debug/test_parts/map_viewer_part.h"
#include "user/debug/test_parts/message_test_part.h"
#include "user/debug/test_parts/party_status_test_part.h"
#include "user/debug/test_parts/simple_test_parts.h"
#include "user/debug/test_parts/test_part_a.h"
#include "user/viewer/chara_viewer/chara_viewer_part.h"
#include "user/viewer/chara_viewer2/chara_viewer2_part.h"
#include "user/viewer/effect_viewer/effect_viewer_part.h"

namespace debug {

// Only the accessor of the requested id is called, so asking for one part does not touch the
// others. The pointer is the address of an object returned by reference: the caller must not
// delete it.
sys::MorvoGamePart* debugPart(s32 id)
{
    switch (id) {
    // This id must stay equal to the one the sound debug part requests when it ends.
    case 0: return &part::DebugMenuPart::instance();
    case 28: return &part::SamplePart::instance();
    case 29: return &part::TestPartB::instance();
    case 30: return &BuildInfoDummyPart::instance();
    case 31: return &CellAnimationTestPart::instance();
    // Reaches a function-local static, built on the first request; later requests get the same
    // object, members included.
    case 32: return &part::soundDebugPart();
    case 33: return &part::SoundPlayerPart::instance();
    case 34: return &part::MessageTestPart::instance();
    case 35: return &testPartA();
    case 36: return &PartyStatusTestPart::instance();
    case 37: return &DisplayTestPart::instance();
    case 39: return &DebugNagPart::instance();
    case 40: return &EffectViewerPart::instance();
    case 41: return &CharaViewerPart::instance();
    case 42: return &view_chr::CharaViewerPart2::instance();
    // Must match kMapViewerPartId, which the lobby's map page returns.
    case 43: return &MapViewerPart::instance();
    // Id 38 ends here too, so callers need to handle null.
    default: return nullptr;
    }
}

}  // namespace debug
