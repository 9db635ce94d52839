// The encounter scripts of the sample battles ("battle_ai.bbd"). The field's monster parties
// leave their three event ids at 0, so event 0 runs before and after every action and while
// the battle is idle. Once per battle it stages a small scene: event mode, the leader's
// message, a second slime model beside the party, the first slime's scripted attack on the
// first party member, then the message and the model go and the battle carries on.
#include <string>

#include "tools/battle_ai/battle_ai_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

namespace {

// Our own wording and number for the leader's message.
constexpr u32 kLeaderMessage = 70950;

std::string SampleScript()
{
    return R"(
event 0
Start
FlagCheak 0 9 -1         # staged already this battle
FlagOn 0
StartEventMode
ShowMessage )" + std::to_string(kLeaderMessage) + R"(
CreateModel ")" + std::string(kSampleMonsterModel) + R"(" "" var0
SetPosition var0 0 0 -49152
SetRotation var0 737280 0 0
SetShow var0 1
SetAlpha var0 0 0
SetAlpha var0 31 10
Wait 15
SetEventActor 1 1        # the first slime
SetAction 1              # a plain attack
SetTarget 0 0            # on the first party member
StartEventAction
HideMessage
DeleteModel var0
EndEventMode
Label 9
End
)";
}

}  // namespace

void AddBattleAiSample(SampleTree& tree)
{
    BattleAiFile file;
    std::string error;
    if (!AssembleBattleAi(SampleScript(), &file, &error)) tree.fail("battle_ai: " + error);
    tree.putFile("battle_ai.bbd", WriteBattleAi(file));
    tree.addMessages("morvo_battle.msd", {{kLeaderMessage, {u"The slimes close ranks!"}}});
}

}  // namespace orvtool
