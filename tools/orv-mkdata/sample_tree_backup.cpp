// The backup check's part of the sample tree: its message texts (our own wording), in the
// menu message file that other parts may add to.
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddBackupSample(SampleTree& tree)
{
    tree.addMessages("morvo_menu.msd",
                     {{50825, {u"The save data cannot be used."}},
                      {50833, {u"The save data could not be read."}},
                      {50834, {u"The save data could not be prepared."}},
                      {50839, {u"The shared save data was damaged", u"and has been recreated."}}});
}

}  // namespace orvtool
