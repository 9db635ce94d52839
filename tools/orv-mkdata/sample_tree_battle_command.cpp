// The command selection's part of the sample tree: the texts its item list shows (the leading
// entry that opens the weapon page, the hand headings and the compare line's labels).
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddBattleCommandSample(SampleTree& tree)
{
    // Our own wording; the numbers are those the item list asks for (its marker 208 is written
    // with the level-up display's labels, sample_tree_battle_flow.cpp).
    tree.addMessages("morvo_battle.msd", {
                                             {158, {u"Attack"}},
                                             {159, {u"Accuracy"}},
                                             {1167, {u"Right hand"}},
                                             {1168, {u"Left hand"}},
                                             {3035, {u"Equipment"}},
                                         });
}

}  // namespace orvtool
