// The windows' part of the sample tree: the menu archive, the symbol sheet and the common
// messages the windows show.
#include "tools/menu/menu_cells_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_buttons.h"

namespace orvtool {

void AddWindowsSample(SampleTree& tree)
{
    // Our own wording; the numbers are those the windows ask for.
    tree.addMessages("morvo_common.msd",
                     {
                         {1000107, {u"A night at the inn?"}},
                         {1000115, {u"Yes"}},
                         {1000116, {u"No"}},
                         {1000117, {u"Back"}},
                         {1000160, {u"%money% G"}},
                         {1,
                          {u"Welcome to Orvane.", u"This window types one page at a time.",
                           u"Press the decide button to close it."}},
                         {2, {u"Lina"}},
                         {3, {u"Received a %item%!"}},
                         {4, {u"Harbour Town"}},
                         {60000, {u"?"}},
                         {kFieldMapLabel, {u"Map"}},
                         {kFieldMenuLabel, {u"Menu"}},
                     });
    // The button widgets' faces and the hint bubble are drawn; the other frame cells stay
    // solid blocks.
    menutool::MenuArt art;
    art.bitmaps = [](u32 set, u32) { return set == menutool::kSetBar ? ButtonBarBitmap() : std::vector<u8>{}; };
    art.bubble = HintBubbleSheet();
    tree.putFile("MENU_Common.dat", menutool::WriteMenuCommonArchive(art));
    tree.putFile("MORVO_SYMBOL.NFTR", menutool::WriteSymbolSheet(64));
}

}  // namespace orvtool
