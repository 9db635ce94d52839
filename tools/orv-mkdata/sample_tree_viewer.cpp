// The sample monsters' battle models, each with its texture set and its motion set: the red
// hornet (model 1; the monster view's model of the hornet), the yellow slime (model 2) and the
// purple horned boss (model 3). Every set holds the idle motion (101), the attack (201, also the
// boss's second arm), the second attack (202, also the boss's first arm) and the boss's body's
// blow (203), so any of the sample's monster lists plays on any of them.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/monster_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

namespace {

std::string Numbered(const char* format, s16 number)
{
    char out[32];
    std::snprintf(out, sizeof out, format, number);
    return out;
}

void Monster(SampleTree& tree, s16 number, stagetool::MonsterShape shape, u16 colour, s32 half)
{
    using namespace stagetool;
    const std::string model = Numbered("m%03d_00", number);
    tree.putFile(model + ".nmdp.lz", LzCompress(MonsterModel(shape, colour, 2 * half)));
    tree.putFile(model + ".ntxp.lz", LzCompress(SolidTextureSet(colour)));
    tree.putFile(Numbered("b_m%03d", number) + ".ncap.lz",
                 LzCompress(MonsterMotions(shape,
                                           {{kSampleMonsterIdle, MonsterAction::Idle},
                                            {kSampleMonsterAttack, MonsterAction::Attack},
                                            {kSampleMonsterSecondAttack, MonsterAction::Attack},
                                            {kSampleBossBodyAttack, MonsterAction::Attack}},
                                           kSampleMonsterAttackFrames)));
}

}  // namespace

void AddViewerSample(SampleTree& tree)
{
    using stagetool::MonsterShape;
    Monster(tree, kSampleMonsterNumber, MonsterShape::Hornet, kSampleMonsterColour, kSampleMonsterHalf);
    Monster(tree, kSampleSlimeNumber, MonsterShape::Slime, kSampleSlimeColour, kSampleSlimeHalf);
    Monster(tree, kSampleBossNumber, MonsterShape::Boss, kSampleBossColour, kSampleBossHalf);
}

}  // namespace orvtool
