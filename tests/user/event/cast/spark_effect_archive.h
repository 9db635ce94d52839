// A scratch /EFFECT.dat for the effect command tests: the resident id table's row 0 names
// record 10, and the package "spark.efp" holds it: a looping particle, one head living 4
// frames, drawn as a solid white square.
#pragma once

#include <vector>

#include "tests/efcfords/kinds_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace evtest {

inline std::vector<u8> SparkEffectArchive()
{
    efptool::ParticleParams loop;
    loop.flags = 1;
    loop.groups = 1;
    loop.heads = 1;
    loop.duration = 1;
    loop.life = 4;
    loop.interval = 1;
    orvtool::MassWriter mass;
    mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable({{10}})));
    mass.add("spark.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                 {eldtest::ParticleRecord(10, loop, eldtest::SolidAnim(31, 0, 0, 31))})));
    return mass.build();
}

}  // namespace evtest
