// The battle's stage of the sample tree: the party's battle models (a figure per character,
// its texture and stone palette, the frog, pig and alternate forms), the motion
// sets the file-name table names ("b_p_common", the body forms, the extra, poise, set, weapon
// and victory motions), the monsters' frog and pig forms, and the four turning layers of the
// final battle's map. The battle backgrounds "b%02d" are in the wayfowl part's archive.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/monster_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {

constexpr s32 kCharacters = 15;
constexpr s16 kMemberHalf = kSampleMemberHalf;
constexpr u16 kStoneGrey = 0x4210;
constexpr u16 kMotionFrames = 20;
// The motions a member plays directly: weak, guarding, down, standing, running away, acting,
// the command poises, turning back to the monsters, the steps forward and back that carry it
// between the rows (a row change waits for them to end), and using an item (an item's action
// waits for it to end).
const std::vector<s32> kCommonMotions = {2001, 2002, 2003, 2004, 1115, 107, 99, 98, 100, 79, 1132, 2005, 2006, 62};

std::string Name(const char* format, s32 n)
{
    char out[32];
    std::snprintf(out, sizeof out, format, n);
    return out;
}

u16 MemberColour(s32 c) { return SampleMemberColour(c); }

// A figure as tall as the square of `half` it replaced, in `colour`.
void Figure(SampleTree& tree, const std::string& name, u16 colour, s16 half)
{
    tree.putFile(name + ".nmdp.lz", LzCompress(stagetool::FigureModel(stagetool::FigureLook{colour}, 2 * half)));
}

void Slime(SampleTree& tree, const std::string& name, u16 colour, s16 half)
{
    tree.putFile(name + ".nmdp.lz",
                 LzCompress(stagetool::MonsterModel(stagetool::MonsterShape::Slime, colour, 2 * half)));
}

// What each member motion shows.
stagetool::FigurePose MemberPose(s32 id)
{
    using stagetool::FigurePose;
    switch (id) {
    case 2001: return FigurePose::Hurt;    // weak
    case 2002: return FigurePose::Cast;    // guarding
    case 2003: return FigurePose::Hurt;    // down
    case 2004: return FigurePose::Idle;    // standing
    case 1115: return FigurePose::Run;     // running away
    case 107: return FigurePose::Attack;   // acting
    case 1132: return FigurePose::Turn;    // turning back to the monsters
    case 2005: return FigurePose::Run;     // a step forward
    case 2006: return FigurePose::Run;     // a step back
    case 62: return FigurePose::Cast;      // using an item
    case 1: return FigurePose::Attack;     // the weapon's swing
    default: return FigurePose::Cast;      // the command poises
    }
}

void Texture(SampleTree& tree, const std::string& name, u16 colour)
{
    tree.putFile(name + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(colour)));
}

void Motions(SampleTree& tree, const std::string& name, const std::vector<s32>& ids)
{
    std::vector<std::pair<s32, stagetool::FigurePose>> motions;
    for (s32 id : ids) motions.emplace_back(id, MemberPose(id));
    tree.putFile(name + ".ncap.lz", LzCompress(stagetool::FigureMotions(motions, kMotionFrames)));
}

// The ending motion of a won battle: a cheer.
void Cheer(SampleTree& tree, const std::string& name)
{
    tree.putFile(name + ".ncap.lz",
                 LzCompress(stagetool::FigureMotions({{2004, stagetool::FigurePose::Cheer}}, kMotionFrames)));
}

void SlimeMotions(SampleTree& tree, const std::string& name)
{
    using stagetool::MonsterAction;
    tree.putFile(name + ".ncap.lz",
                 LzCompress(stagetool::MonsterMotions(stagetool::MonsterShape::Slime,
                                                      {{kSampleMonsterIdle, MonsterAction::Idle},
                                                       {kSampleMonsterAttack, MonsterAction::Attack}},
                                                      kMotionFrames)));
}

}  // namespace

void AddBattleStageSample(SampleTree& tree)
{
    for (s32 c = 0; c < kCharacters; ++c) {
        const std::string own = Name("p%02d_00", c);
        Figure(tree, own, MemberColour(c), kMemberHalf);
        Texture(tree, own, MemberColour(c));
        Texture(tree, own + "_stone", kStoneGrey);
        // Frog and pig textures of the character, with the frog's stone palette.
        Texture(tree, Name("p%02d_00", c + 25), 0x03E0);
        Texture(tree, Name("p%02d_00_stone", c + 25), kStoneGrey);
        Texture(tree, Name("p%02d_00", c + 41), 0x5EFF);
        Cheer(tree, Name("b_pl%02d_ending", c));
    }
    Figure(tree, "p25_00", 0x03E0, kMemberHalf / 2);  // the frog
    Figure(tree, "p41_00", 0x5EFF, kMemberHalf / 2);  // the pig
    Texture(tree, "p41_00_stone", kStoneGrey);
    Figure(tree, "p22_00", 0x7FE0, kMemberHalf);      // the alternate form
    Texture(tree, "p22_00", 0x7FE0);

    // Motion sets: the sample battle parameters give every character motion set 0, extra
    // motions 0, poise 6 and weapon motion 0; the body forms are 0-3.
    Motions(tree, "b_p_common", kCommonMotions);
    for (s32 form = 0; form < 4; ++form) Motions(tree, Name("b_pc_form_%02d", form), {2004});
    Motions(tree, "b_0000", {2004});
    Motions(tree, "b_poise006", {6});
    Motions(tree, "b_p0000", {2004});
    Motions(tree, "b_w00", {1});
    Motions(tree, "b_pa_008", {85});  // the steal's reach (ability motion 8)
    Cheer(tree, "b_frog_ending");
    Cheer(tree, "b_pig_ending");

    // The monsters' frog and pig forms: a green and a pink slime.
    Slime(tree, "m103_00", 0x03E0, kSampleMonsterHalf / 2);
    Texture(tree, "m103_00", 0x03E0);
    SlimeMotions(tree, "b_m103");
    Slime(tree, "n100_00", 0x5EFF, kSampleMonsterHalf / 2);
    Texture(tree, "n100_00", 0x5EFF);
    SlimeMotions(tree, "b_monster_pig");

    // The final battle's map: four flat rings of growing size, turned by the battle.
    const u16 layerColours[4] = {0x2108, 0x294A, 0x318C, 0x39CE};
    for (s32 layer = 1; layer <= 4; ++layer) {
        const std::string name = Name("b024_%02d", layer);
        tree.putFile(name + ".nmdp.lz",
                     LzCompress(stagetool::FlatQuadModel(layerColours[layer - 1], static_cast<s16>(layer * 6 * 4096),
                                                         static_cast<s16>(-layer * 1024), true)));
        Texture(tree, name, layerColours[layer - 1]);
    }
}

}  // namespace orvtool
