// The battle's stage of the sample tree: the party's battle models (a standing square per
// character, its texture and stone palette, the frog, pig and alternate forms), the motion
// sets the file-name table names ("b_p_common", the body forms, the extra, poise, set, weapon
// and victory motions), the monsters' frog and pig forms, and the four turning layers of the
// final battle's map. The battle backgrounds "b%02d" are in the wayfowl part's archive.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {

constexpr s32 kCharacters = 15;
constexpr s16 kMemberHalf = 6 * 4096;
constexpr u16 kStoneGrey = 0x4210;
constexpr u16 kMotionFrames = 20;
// The motions a member plays directly: weak, guarding, down, standing, running away, acting,
// the command poises, turning back to the monsters.
const std::vector<s32> kCommonMotions = {2001, 2002, 2003, 2004, 1115, 107, 99, 98, 100, 79, 1132};

std::string Name(const char* format, s32 n)
{
    char out[32];
    std::snprintf(out, sizeof out, format, n);
    return out;
}

// Character colours: a different hue for each of the 15 members.
u16 MemberColour(s32 c) { return static_cast<u16>(((c * 7) % 31 + 1) | ((c * 13 % 31) << 5) | ((31 - c) << 10)); }

void Square(SampleTree& tree, const std::string& name, u16 colour, s16 half)
{
    tree.putFile(name + ".nmdp.lz", LzCompress(stagetool::FlatQuadModel(colour, half, 0, false)));
}

void Texture(SampleTree& tree, const std::string& name, u16 colour)
{
    tree.putFile(name + ".ntxp.lz", LzCompress(stagetool::SolidTextureSet(colour)));
}

void Motions(SampleTree& tree, const std::string& name, const std::vector<s32>& ids)
{
    tree.putFile(name + ".ncap.lz", LzCompress(stagetool::WriteStillMotions(ids, kMotionFrames)));
}

}  // namespace

void AddBattleStageSample(SampleTree& tree)
{
    for (s32 c = 0; c < kCharacters; ++c) {
        const std::string own = Name("p%02d_00", c);
        Square(tree, own, MemberColour(c), kMemberHalf);
        Texture(tree, own, MemberColour(c));
        Texture(tree, own + "_stone", kStoneGrey);
        // Frog and pig textures of the character, with the frog's stone palette.
        Texture(tree, Name("p%02d_00", c + 25), 0x03E0);
        Texture(tree, Name("p%02d_00_stone", c + 25), kStoneGrey);
        Texture(tree, Name("p%02d_00", c + 41), 0x5EFF);
        Motions(tree, Name("b_pl%02d_ending", c), {2004});
    }
    Square(tree, "p25_00", 0x03E0, kMemberHalf / 2);  // the frog
    Square(tree, "p41_00", 0x5EFF, kMemberHalf / 2);  // the pig
    Texture(tree, "p41_00_stone", kStoneGrey);
    Square(tree, "p22_00", 0x7FE0, kMemberHalf);      // the alternate form
    Texture(tree, "p22_00", 0x7FE0);

    // Motion sets: the sample battle parameters give every character motion set 0, extra
    // motions 0, poise 6 and weapon motion 0; the body forms are 0-3.
    Motions(tree, "b_p_common", kCommonMotions);
    for (s32 form = 0; form < 4; ++form) Motions(tree, Name("b_pc_form_%02d", form), {2004});
    Motions(tree, "b_0000", {2004});
    Motions(tree, "b_poise006", {6});
    Motions(tree, "b_p0000", {2004});
    Motions(tree, "b_w00", {1});
    Motions(tree, "b_frog_ending", {2004});
    Motions(tree, "b_pig_ending", {2004});

    // The monsters' frog and pig forms.
    Square(tree, "m103_00", 0x03E0, kSampleMonsterHalf / 2);
    Texture(tree, "m103_00", 0x03E0);
    Motions(tree, "b_m103", {kSampleMonsterIdle, kSampleMonsterAttack});
    Square(tree, "n100_00", 0x5EFF, kSampleMonsterHalf / 2);
    Texture(tree, "n100_00", 0x5EFF);
    Motions(tree, "b_monster_pig", {kSampleMonsterIdle, kSampleMonsterAttack});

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
