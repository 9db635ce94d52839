// The cut-scene pictures of the sample tree: "event2d_pack.dat" and "event2d_pack_Localize.dat"
// with every picture the picture modes name, and the loose files of the sample cut-scene's
// picture layer.
#include "tools/orv-mkdata/sample_tree_e2d.h"

#include "tools/event2d/event2d_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {

void AddEvent2dSample(SampleTree& tree)
{
    tree.putFile("event2d_pack.dat", event2dtool::WriteEvent2dPack());
    tree.putFile("event2d_pack_Localize.dat", event2dtool::WriteEvent2dPackLocalize());
    const event2dtool::LayerFiles layer =
        event2dtool::WriteLayerPicture(kSamplePictureW, kSamplePictureH, kSamplePictureColour);
    tree.putFile("e10pic.NCBR", layer.character);
    tree.putFile("e10pic.NCLR", layer.palette);
    tree.putFile("e10pic.NCER", layer.cells);
    tree.putFile("e10pic.NANR", layer.animation);
}

}  // namespace orvtool
