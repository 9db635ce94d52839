// The windows' part of the sample tree: the menu archive, the symbol sheet and the common
// messages the windows show.
#include "tools/menu/menu_cells_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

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
                     });
    tree.putFile("MENU_Common.dat", menutool::WriteMenuCommonArchive());
    tree.putFile("MORVO_SYMBOL.NFTR", menutool::WriteSymbolSheet(64));
}

}  // namespace orvtool
