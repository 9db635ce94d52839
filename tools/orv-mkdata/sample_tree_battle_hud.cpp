// The battle overlay's part of the sample tree: "battle2d_Common.dat" (touch buttons and the
// active-time panels, drawn) and the texts of its lists and buttons. "battle2d.dat" comes with the
// opening demo (the pop-up numbers) and its entries 3-5 are the result banner's.
#include "tools/battle/battle2d_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_art.h"

namespace orvtool {

void AddBattleHudSample(SampleTree& tree)
{
    // The small touch buttons and the active-time panels are drawn (the same in every window
    // colour set); the icons stay solid blocks.
    tree.putFile("battle2d_Common.dat", battle2dtool::WriteBattle2dCommonArchive([](u32 set, u32) {
                     switch (set) {
                     case battle2dtool::kSetButtons: return BattleButtonBitmap();
                     case battle2dtool::kSetPanel: return PanelBitmap();
                     default: return std::vector<u8>{};
                     }
                 }));
    // Our own wording; the numbers are those the overlay asks for.
    tree.addMessages("morvo_battle.msd", {
                                             {125, {u"All"}},
                                             {306, {u"Run"}},
                                             {307, {u"Stay"}},
                                             {70607, {u"%chr10% %percent%"}},
                                             {70637, {u"Steal %chr10% %percent%"}},
                                             {70638, {u"Guards a friend"}},
                                             {70664, {u"Waits a turn"}},
                                         });
}

}  // namespace orvtool
