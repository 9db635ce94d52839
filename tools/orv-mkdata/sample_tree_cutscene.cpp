// The sample cut-scene: when its flag is on as the town loads, the town's caller (cast id
// 10) clears it and asks for cut-scene e10_00 with the town as the return place. The scene puts two characters up,
// moves the camera past them, shows a picture layer, plays music, shows a line of text, and
// returns to the town.
#include "tools/orv-mkdata/sample_tree_cutscene.h"

#include "tools/camera/camera_motion_writer.h"
#include "tools/cutscene/cutscene_writer.h"
#include "tools/keychannel/keychannel_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_e2d.h"

namespace orvtool {
namespace {
// Opcodes the scripts use.
enum : u16 {
    kOpEndSection = 5,
    kOpEndSectionIfFlagOff = 7,
    kOpClearFlag = 21,
    kOpEventStart = 34,
    kOpSetCutsceneRequest = 337,
    kOpCeStartEvent = 321,
    kOpCeEndEvent = 322,
    kOpCeSetSkipState = 327,
    kOpCeSetupCharacter = 297,
    kOpCeCleanupCharacter = 298,
    kOpCeSetPosition = 345,
    kOpCeSetupCameraMotion = 306,
    kOpCeCleanupCameraMotion = 307,
    kOpCePlayCameraMotion = 308,
    kOpCeWaitCameraMotion = 309,
    kOpCeSetupPicture = 436,
    kOpCeCleanupPicture = 437,
    kOpCeShowPicture = 438,
    kOpCeSetPicturePosition = 439,
    kOpCePlayBgm1 = 421,
    kOpCeStopAllBgm = 422,
    kOpCeSetReturnMap = 378,
    kOpStartMessage = 100,
    kOpDeleteMessage = 101,
};
// The script holds on the line until it has been typed out and shown for kMessageCloseAfter
// frames, however long the typing takes at the player's message speed (the camera slides on
// meanwhile); a script that went on at once would end the scene with the line half typed.
constexpr u8 kMessageWaits = 0;
constexpr u8 kMessageCloseAfter = 20;  // frames once fully shown
constexpr s32 kUnit = 4096;
constexpr s32 kCameraMotion = 1;
constexpr s32 kCameraStep = kUnit / 32;  // x per frame
constexpr u32 kCutsceneEntry = 1;
constexpr u32 kMapLogic = 1;
constexpr u32 kMusic = 1;
constexpr const char* kCharacter = "p001";
// Where the town takes the player back (x, y, z as the script gives them: z is negated).
constexpr s32 kReturn[3] = {kUnit, 0, kUnit};

std::string baseName() { return CutsceneBaseName(kSampleCutsceneGroup, kSampleCutsceneNumber); }

std::vector<u8> CutsceneScript()
{
    ScriptAssembler a(2, 1);
    const u32 code = a.here();
    a.op(kOpCeStartEvent);
    a.op(kOpCeSetSkipState).u8v(1);
    const s32 places[2] = {-kUnit, 3 * kUnit / 2};
    for (u8 slot = 0; slot < 2; ++slot) {
        a.op(kOpCeSetupCharacter).u8v(slot).str(kCharacter).str(kCharacter);
        a.op(kOpCeSetPosition).u8v(slot).u32v(static_cast<u32>(places[slot])).u32v(0).u32v(0);
    }
    a.op(kOpCeSetupCameraMotion).u32v(0).str(baseName());
    a.op(kOpCePlayCameraMotion).u32v(0).u32v(kCameraMotion).u32v(0).u8v(0);
    a.op(kOpCeSetupPicture).u16v(0);
    for (const char* file : kSamplePictureFiles) a.str(file);
    a.op(kOpCeSetPicturePosition).u16v(0).u32v(static_cast<u32>(kSamplePictureX)).u32v(static_cast<u32>(kSamplePictureY));
    a.op(kOpCeShowPicture).u16v(0).u32v(1);
    a.op(kOpCePlayBgm1).u32v(kMusic);
    a.op(kOpStartMessage).u16v(0).u32v(kSampleCutsceneMessage).u8v(kMessageWaits).u8v(kMessageCloseAfter);
    a.op(kOpCeWaitCameraMotion);
    a.op(kOpCeSetReturnMap).str("t00_00").u32v(kReturn[0]).u32v(kReturn[1]).u32v(kReturn[2]);
    a.op(kOpCeStopAllBgm).u32v(15);
    a.op(kOpDeleteMessage).u16v(0);
    a.op(kOpCeCleanupPicture).u16v(0);
    a.op(kOpCeCleanupCameraMotion).u32v(0);
    for (u8 slot = 0; slot < 2; ++slot) a.op(kOpCeCleanupCharacter).u8v(slot);
    a.op(kOpCeEndEvent);
    a.op(kOpEndSection);
    a.setEntry(0, kCutsceneEntry, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    return a.build();
}

// The camera 8 units in front of the two characters, 1 unit up, sliding to the right.
CameraMotionDesc CameraSlide()
{
    CameraMotionDesc m;
    m.id = kCameraMotion;
    m.frameCount = kSampleCutsceneCameraFrames;
    m.channels[0] = WriteConstantChannel(0);
    m.channels[1] = WriteConstantChannel(0);
    m.channels[2] = WriteConstantChannel(0);
    m.channels[3] = WriteConstantChannel(kUnit);
    m.channels[4] = WriteDeltaChannel(2, {{kSampleCutsceneCameraFrames + 8, kCameraStep}});
    m.channels[5] = WriteConstantChannel(kUnit);
    m.channels[6] = WriteConstantChannel(8 * kUnit);
    m.channels[7] = WriteConstantChannel(kUnit);
    return m;
}
}  // namespace

void AddCutsceneCallerEntries(ScriptAssembler& town, unsigned first)
{
    const u32 code = town.here();
    // Only when the flag is on as the town loads; the request clears it.
    town.op(kOpEndSectionIfFlagOff).u16v(kSampleCutsceneFlagBank).u16v(kSampleCutsceneFlag);
    town.op(kOpClearFlag).u16v(kSampleCutsceneFlagBank).u16v(kSampleCutsceneFlag);
    // As an event of the field: the field's event states see the request and hand over.
    town.op(kOpEventStart).u16v(0);
    town.op(kOpSetCutsceneRequest).u8v(kSampleCutsceneGroup).u8v(kSampleCutsceneNumber).str("t00_00");
    town.u32v(kReturn[0]).u32v(kReturn[1]).u32v(kReturn[2]);
    town.op(kOpEndSection);
    town.setEntry(first, kSampleCutsceneCaster, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

void AddCutsceneCallerCast(std::vector<CastDesc>& town)
{
    CastDesc caller;
    caller.model = "n000_00";
    caller.castId = kSampleCutsceneCaster;
    caller.kind = kMapLogic;
    town.push_back(caller);
}

void AddCutsceneEventFiles(MassWriter& scripts, MassWriter& casts)
{
    CutsceneFiles scene;
    scene.group = kSampleCutsceneGroup;
    scene.number = kSampleCutsceneNumber;
    scene.script = CutsceneScript();
    CastDesc director;
    director.model = kCharacter;
    director.castId = kCutsceneEntry;
    director.kind = kMapLogic;
    scene.cast = {director};
    AddCutscene(scene, scripts, casts);
}

void AddCutsceneSample(SampleTree& tree)
{
    MassWriter cameras;
    AddCameraMotionSet(cameras, baseName(), {CameraSlide()});
    tree.putFile("EVT_CAMERA.dat", cameras.build());
    MassWriter messages;
    messages.add(baseName() + ".msd.lz", LzCompress(msdtool::WriteMsd({{kSampleCutsceneMessage, {u"Hold on."}}})));
    tree.putFile("CAST_EVENT_MSD.dat", messages.build());
}

}  // namespace orvtool
