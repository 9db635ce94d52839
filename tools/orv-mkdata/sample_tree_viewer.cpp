// The monster view's battle model of the sample monster (monster 1, model number 1): a
// standing red square with its texture set, the idle motion (101), the attack (201, also the
// boss's second arm), the second attack (202, also the boss's first arm) and the boss's body (203).
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {

void AddViewerSample(SampleTree& tree)
{
    using namespace stagetool;
    tree.putFile(kSampleMonsterModel + std::string(".nmdp.lz"),
                 LzCompress(FlatQuadModel(kSampleMonsterColour, kSampleMonsterHalf, 0, false)));
    tree.putFile(kSampleMonsterModel + std::string(".ntxp.lz"), LzCompress(SolidTextureSet(kSampleMonsterColour)));
    tree.putFile(kSampleMonsterMotions + std::string(".ncap.lz"),
                 LzCompress(WriteStillMotions({kSampleMonsterIdle, kSampleMonsterAttack, kSampleMonsterSecondAttack, kSampleBossBodyAttack},
                                                    kSampleMonsterAttackFrames)));
}

}  // namespace orvtool
