// Shared fixtures of the 2D layer tests: 2D data files built with the gfx2d writers, a scratch
// data tree, and a clean registry and sprite manager for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace sys2dtest {

using Bytes = std::vector<u8>;

inline Bytes Ncer(const std::vector<std::vector<Quad2d>>& cells)
{
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

inline Bytes Nanr(const std::vector<gfx2dtool::AnimSequenceSpec>& sequences)
{
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(sequences)}});
}

inline Bytes NscrWithScreen(const Bytes& screen) { return gfx2dtool::WriteBlockFile("RCSN", {{"SCRN", screen}}); }

inline Bytes NscrWithCells(const std::vector<std::vector<Quad2d>>& cells)
{
    return gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

inline Bytes Nclr(const Bytes& palette) { return gfx2dtool::WriteBlockFile("RLCN", {{"PLTT", palette}}); }

// Character data in a "CHAR" block: words 0-4 as given.
inline Bytes NcgrBlock(u32 imageWord, u32 szByte)
{
    Bytes block;
    for (u32 w : {0u, 0u, imageWord, 0u, szByte}) gfx2dtool::PutU32(block, w);
    return gfx2dtool::WriteBlockFile("RGCN", {{"CHAR", block}});
}

// Sequences of one cell each: sequence n shows cell n for `duration` frames, then cell n + 1.
inline gfx2dtool::AnimSequenceSpec TwoFrames(u16 first, u16 second, u16 duration)
{
    gfx2dtool::AnimSequenceSpec s;
    s.frames = {AnimFrame{duration, first, 0, 0, 0, 0, 0}, AnimFrame{duration, second, 0, 0, 0, 0, 0}};
    return s;
}

// Data registered as a loading holder would leave it, for the set operations.
inline void* Registered(Bytes& bytes)
{
    sys2d::NCDataRegistry::add(bytes.data());
    sys2d::NCDataRegistry::setByteCount(bytes.data(), static_cast<u32>(bytes.size()));
    return bytes.data();
}

class Sys2dTest : public filetest::DataTreeTest {
protected:
    void SetUp() override
    {
        filetest::DataTreeTest::SetUp();
        sys2d::NCDataRegistry::reset();
    }
    void TearDown() override
    {
        sys2d::NCDataRegistry::reset();
        filetest::DataTreeTest::TearDown();
    }
};

}  // namespace sys2dtest
