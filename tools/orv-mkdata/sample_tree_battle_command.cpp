// The command selection's part of the sample tree: the texts its item list shows (the leading
// entry that opens the weapon page, the hand headings and the compare line's labels).
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddBattleCommandSample(SampleTree& tree)
{
    // Our own wording; the numbers are those the item list asks for.
    tree.addMessages("morvo_battle.msd", {
                                             {158, {u"Attack"}},
                                             {159, {u"Accuracy"}},
                                             {208, {u">"}},
                                             {1167, {u"Right hand"}},
                                             {1168, {u"Left hand"}},
                                             {3035, {u"Equipment"}},
                                         });
}

}  // namespace orvtool
