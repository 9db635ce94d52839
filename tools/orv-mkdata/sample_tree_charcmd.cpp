// The walker's model, texture and motions, and its part of the town's script.
#include "tools/orv-mkdata/sample_tree_charcmd.h"

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {
namespace {
constexpr unsigned kWalkerLogic = 20;  // the cast id whose map logic boots the walker
constexpr u16 kFlagBank = 1;
constexpr u16 kOpEndSection = 5;
constexpr u16 kOpEndSectionIfFlagOff = 7;
constexpr u16 kOpSetFlag = 20;
constexpr u16 kOpBootCharacter = 40;
constexpr u16 kOpMoveEndAutoIdle = 50;
constexpr u16 kOpTurnEndWait = 60;
constexpr u16 kOpTurnAbsolute = 159;
constexpr u16 kOpMoveAbsolute = 261;
constexpr u16 kOpBindMotion = 267;
constexpr u16 kOpPaletteFadeCharacter = 53;
constexpr u16 kGreyFrames = 10;
constexpr u16 kGreyPercent = 100;
constexpr u32 kOne = 4096;
constexpr u16 kLegFrames = 8;
constexpr u16 kTurnFrames = 4;

void Walk(ScriptAssembler& a, int x, int z)
{
    a.op(kOpMoveAbsolute).u16v(kSampleNpcCastId).u32v(static_cast<u32>(x) * kOne).u32v(0);
    a.u32v(static_cast<u32>(z) * kOne).u16v(kLegFrames);
    a.op(kOpMoveEndAutoIdle).u16v(kSampleNpcCastId);
}
}  // namespace

void AddCharcmdTownEntries(ScriptAssembler& a, unsigned first)
{
    const u32 code = a.here();
    a.op(kOpEndSectionIfFlagOff).u16v(kFlagBank).u16v(kSampleNpcWalkFlag);
    a.op(kOpBootCharacter).u16v(kSampleNpcCastId).u8v(0);
    a.op(kOpBindMotion).u16v(kSampleNpcCastId).str("f_n021");
    a.op(kOpPaletteFadeCharacter).u16v(kSampleNpcCastId).u16v(kGreyFrames).u16v(0).u16v(kGreyPercent);
    Walk(a, 6, 2);
    Walk(a, kSampleNpcEnd[0], kSampleNpcEnd[2]);
    a.op(kOpTurnAbsolute).u16v(kSampleNpcCastId).u32v(180u << 12).u16v(kTurnFrames).u32v(0).u8v(0);
    a.op(kOpTurnEndWait).u16v(kSampleNpcCastId);
    a.op(kOpSetFlag).u16v(kFlagBank).u16v(kSampleNpcDoneFlag);
    a.op(kOpEndSection);
    a.setEntry(first, kWalkerLogic, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

void AddCharcmdTownCast(std::vector<CastDesc>& cast)
{
    CastDesc logic;
    logic.model = "n000_00";
    logic.castId = kWalkerLogic;
    logic.kind = 1;  // map logic: starts when the town loads
    CastDesc walker;
    walker.model = "n021";
    walker.castId = kSampleNpcCastId;
    walker.kind = 0;
    walker.position[0] = 2;
    walker.position[2] = 2;
    walker.rotation[1] = 90;
    cast.push_back(logic);
    cast.push_back(walker);
}

void AddCharcmdSample(SampleTree& tree)
{
    using namespace stagetool;
    // The walker: a figure in blue with a green cap, its texture and the stand, walk and turn
    // motions (the townspeople's too).
    FigureLook look{0x7C00};
    look.hair = 0x0200;
    tree.putFile("n021.nmdp.lz", LzCompress(FigureModel(look, 2 * 4096)));
    tree.putFile("n021.ntxp.lz", LzCompress(SolidTextureSet(0x001F)));
    tree.putFile("f_n021.ncap.lz", LzCompress(FieldFigureMotions({1000, 1001, 1005}, 30)));
}

}  // namespace orvtool
