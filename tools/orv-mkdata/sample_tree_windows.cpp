// The windows' part of the sample tree: the menu archive, the symbol sheet and the common
// messages the windows show.
#include "tools/menu/menu_cells_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_buttons.h"
#include "tools/orv-mkdata/sample_tree_frames.h"
#include "tools/orv-mkdata/sample_tree_pointers.h"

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
    // The frames, the button faces, the scroll bar, the pointers and marks and the hint bubble
    // are drawn (the same in every window colour set); the rest stay solid blocks.
    menutool::MenuArt art;
    art.bitmaps = [](u32 set, u32) {
        switch (set) {
        case menutool::kSetWindow: return WindowFrameBitmap();
        case menutool::kSetBar: return ButtonBarBitmap();
        case menutool::kSetPart: return ScrollBarBitmap();
        case menutool::kSetMarker: return BackMarkBitmap();
        case menutool::kSetCursor: return CursorBitmap();
        case menutool::kSetArrow: return PageArrowBitmap();
        case menutool::kSetPageMarker: return PageMarkerBitmap();
        default: return std::vector<u8>{};
        }
    };
    art.bubble = HintBubbleSheet();
    tree.putFile("MENU_Common.dat", menutool::WriteMenuCommonArchive(art));
    tree.putFile("MORVO_SYMBOL.NFTR", menutool::WriteSymbolSheet(64));
}

}  // namespace orvtool
