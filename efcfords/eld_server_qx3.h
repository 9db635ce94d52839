// The game's effect server: the server with the factories of the effect kinds.
#pragma once

#include "efcfords/eld_server.h"
#include "efcfords/particle/eld_imp_particle.h"
#include "efcfords/model/eld_imp_model.h"
#include "efcfords/sequence/eld_imp_sequence.h"

namespace eld {

class ServerQX3 : public Server {
public:
    ServerQX3() = default;
    ~ServerQX3() override;

    ImpModelDSFactory& modelFactory() { return model_; }

protected:
    void addKinds() override;
    void removeKinds() override;

private:
    ImpParticleDSFactory particle_;
    ImpParticleLargeDSFactory particleLarge_;
    ImpParticleGatherDSFactory particleGather_;
    ImpModelDSFactory model_;
    ImpSequenceDSFactory sequence_;
};

}  // namespace eld
