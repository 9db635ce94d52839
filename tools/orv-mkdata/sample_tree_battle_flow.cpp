// The battle flow's texts of the sample tree: the opening's banners, the game-over line, the
// result lines of a won battle and the level-up display's labels. Our own wording; the
// numbers are those the battle asks for.
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

// Only queues the texts; the message file is written later by the tree's finish(), which sorts
// them by number, so their order here is free. Other parts add to the same file, so a new number
// must be unused in all of them, not just in this list. Message 208 is one such shared text: the
// command selection's item list shows it too and relies on it being added here.
void AddBattleFlowSample(SampleTree& tree)
{
    // The level-up display's numbers run in parallel: label 200 + k goes with value texts 210 + k
    // and 220 + k, for k from 0 to 7. The values take slots 2k and 2k + 1, so HP (k = 1) has 211
    // with slot 2 and 221 with slot 3, and Mind (k = 7) has slots 14 and 15. Level is the
    // exception: its 210 uses slot 16, because slot 0 already carries the text of messages 109 and
    // 113.
    tree.addMessages("morvo_battle.msd", {
                                             {109, {u"Level up! %SCC0%"}},
                                             {110, {u"An unknown item"}},
                                             {112, {u"The party has fallen..."}},
                                             {113, {u"%SCC0%"}},
                                             {200, {u"Level"}},
                                             {201, {u"HP"}},
                                             {202, {u"MP"}},
                                             {203, {u"Strength"}},
                                             {204, {u"Agility"}},
                                             {205, {u"Vitality"}},
                                             {206, {u"Intellect"}},
                                             {207, {u"Mind"}},
                                             {208, {u">"}},
                                             {210, {u"%SCC16%"}},
                                             {211, {u"%SCC2%"}},
                                             {212, {u"%SCC4%"}},
                                             {213, {u"%SCC6%"}},
                                             {214, {u"%SCC8%"}},
                                             {215, {u"%SCC10%"}},
                                             {216, {u"%SCC12%"}},
                                             {217, {u"%SCC14%"}},
                                             {220, {u"%SCC1%"}},
                                             {221, {u"%SCC3%"}},
                                             {222, {u"%SCC5%"}},
                                             {223, {u"%SCC7%"}},
                                             {224, {u"%SCC9%"}},
                                             {225, {u"%SCC11%"}},
                                             {226, {u"%SCC13%"}},
                                             {227, {u"%SCC15%"}},
                                             {1180, {u"Two foes stand as one!"}},
                                             {70190, {u"The party strikes first!"}},
                                             {70191, {u"Surprise attack!"}},
                                             {70192, {u"Attacked from behind!"}},
                                             {70400, {u"A foe from beyond!"}},
                                             {70502, {u"Abilities learned"}},
                                             {70503, {u"Support abilities learned"}},
                                             {70504, {u"Skills learned"}},
                                             {70540, {u"A mighty foe appears!"}},
                                         });
}

}  // namespace orvtool
