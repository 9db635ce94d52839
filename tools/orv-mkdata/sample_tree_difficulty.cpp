// The difficulty screen's texts: the question above its two buttons, their labels and the
// hint below them, in the menu messages the screen loads.
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddDifficultySample(SampleTree& tree)
{
    tree.addMessages("morvo_menu.msd", {{50765, {u"Choose the difficulty"}},
                                        {50766, {u"Normal"}},
                                        {50767, {u"Hard"}},
                                        {50768, {u"Normal eases every battle; Hard does not."}}});
}

}  // namespace orvtool
