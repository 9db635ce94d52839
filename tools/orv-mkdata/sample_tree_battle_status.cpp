// The battle status display's part of the sample tree: the texts of the lower screen (the
// target line, the result labels, the condition names) and ability help texts whose value
// tags (%chr60% to %chr84%: tags 59-83) the status display fills in. Its sprites come from
// "battle2d_Common.dat" (the battle overlay's part).
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddBattleStatusSample(SampleTree& tree)
{
    // Our own wording; the numbers are those the status display asks for. The result panel's
    // labels stand beside the victory's numbers: 106 the money won, 107 the party's money,
    // 111 (with an item) the item won, 108 the experience each member gains (48 points of room
    // before its number).
    tree.addMessages("morvo_battle.msd", {
                                             {106, {u"Gil won"}},
                                             {107, {u"Gil"}},
                                             {108, {u"Exp."}},
                                             {111, {u"Spoils"}},
                                             {141, {u"????"}},
                                             {149, {u"HP %SCC4%"}},
                                             {70300, {u"Dark"}},
                                             {70301, {u"Asleep"}},
                                             {70302, {u"Confused"}},
                                             {70303, {u"Stone"}},
                                             {70304, {u"Toad"}},
                                             {70305, {u"Silent"}},
                                             {70306, {u"Tiny"}},
                                             {70307, {u"Blind"}},
                                             {70308, {u"Poison"}},
                                             {70311, {u"Stiffening"}},
                                             {70312, {u"Pig"}},
                                             {70313, {u"Weak"}},
                                             {70314, {u"Berserk"}},
                                             {70315, {u"Float"}},
                                             {70316, {u"Doomed"}},
                                             {70317, {u"Slow"}},
                                             {70329, {u"Armour broken"}},
                                             {70332, {u"Drained"}},
                                             {70333, {u"Cursed"}},
                                             {70337, {u"Countdown"}},
                                             {70338, {u"Undead"}},
                                             {70618, {u"Small"}},
                                             {70619, {u"Medium"}},
                                             {70620, {u"Large"}},
                                             {70642, {u"Yes"}},
                                             {70643, {u"No"}},
                                             {70644, {u"None"}},
                                             // Help lines of abilities.
                                             {70700, {u"Strikes with %chr61% at %chr60%"}},
                                             {70701, {u"Hits about %chr67% in a hundred"}},
                                             {70702, {u"Power %chr77%, element %chr82%"}},
                                             {70706, {u"Heals with power %chr77%"}},
                                             {70707, {u"Power %chr77%, element %chr82%"}},
                                             {70705, {u"Holds %chr70% potions; level %chr76%"}},
                                         });
}

}  // namespace orvtool
