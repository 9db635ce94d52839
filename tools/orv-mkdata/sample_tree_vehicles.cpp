// The vehicles part of the sample tree: the six vehicles' models, textures and riding
// motion sets. The second airship stays on the field map f01 by default (at the origin), so
// it stands there once its flag (904) is set.
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/vehicle/vehicle_model_writer.h"

namespace orvtool {

void AddVehiclesSample(SampleTree& tree)
{
    for (const vehicletool::VehicleFiles& vehicle : vehicletool::VehicleFileTable())
        for (const auto& [name, bytes] : vehicletool::WriteVehicleFiles(vehicle)) tree.putFile(name, bytes);
}

}  // namespace orvtool
