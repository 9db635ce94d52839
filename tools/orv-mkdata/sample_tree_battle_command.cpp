// The command selection's part of the sample tree: the texts its item list shows (the leading
// entry that opens the weapon page, the hand headings and the compare line's labels), and the
// names and help lines of the party's commands and spells (sample_tree_battle_commands.h).
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"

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
    tree.addMessages("morvo_ability.msd", {
                                              {kSampleDefendName, {u"Defend"}},
                                              {kSampleItemName, {u"Item"}},
                                              {kSampleRowName, {u"Row"}},
                                              {kSampleBlackMagicName, {u"Black Magic"}},
                                              {kSampleCureName, {u"Cure"}},
                                              {kSampleFireName, {u"Fire"}},
                                              {kSampleCureHelp, {u"Heals one member's wounds. 4 MP."}},
                                              {kSampleFireHelp, {u"Burns one foe with flame. 5 MP."}},
                                              {kSampleDefendHelp, {u"Braces against blows until the next turn."}},
                                              {kSampleRowHelp, {u"Moves the party between front and back row."}},
                                              {kSampleItemHelp, {u"Uses an item from the bag."}},
                                          });
}

}  // namespace orvtool
