// The monster view's battle model of the sample monster (monster 1, model number 1): a red
// hornet as tall as the square it replaced, with its texture set, the idle motion (101), the attack (201, also the
// boss's second arm), the second attack (202, also the boss's first arm) and the boss's body (203).
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/monster_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

void AddViewerSample(SampleTree& tree)
{
    using namespace stagetool;
    tree.putFile(kSampleMonsterModel + std::string(".nmdp.lz"),
                 LzCompress(MonsterModel(MonsterShape::Hornet, kSampleMonsterColour, 2 * kSampleMonsterHalf)));
    tree.putFile(kSampleMonsterModel + std::string(".ntxp.lz"), LzCompress(SolidTextureSet(kSampleMonsterColour)));
    tree.putFile(kSampleMonsterMotions + std::string(".ncap.lz"),
                 LzCompress(MonsterMotions(MonsterShape::Hornet,
                                           {{kSampleMonsterIdle, MonsterAction::Idle},
                                            {kSampleMonsterAttack, MonsterAction::Attack},
                                            {kSampleMonsterSecondAttack, MonsterAction::Attack},
                                            {kSampleBossBodyAttack, MonsterAction::Attack}},
                                           kSampleMonsterAttackFrames)));
}

}  // namespace orvtool
