#include "efcfords/eld_server_qx3.h"

namespace eld {

ServerQX3::~ServerQX3()
{
    // The factories are members: clean up while they still exist.
    if (isSetUp()) cleanup();
}

void ServerQX3::addKinds()
{
    addFactory(&particle_);
    addFactory(&particleLarge_);
    addFactory(&particleGather_);
    addFactory(&model_);
    addFactory(&sequence_);
}

void ServerQX3::removeKinds()
{
    removeFactory(&particle_);
    removeFactory(&particleLarge_);
    removeFactory(&particleGather_);
    removeFactory(&model_);
    removeFactory(&sequence_);
}

}  // namespace eld
