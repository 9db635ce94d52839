/*
 * Builds the file paths of a stage from its name. Field paths hold just the two-digit map number,
 * while town and dungeon paths carry the name itself. Names are checked first, then cut to 15
 * characters by the copy, and the paths come from that copy.
 */
#include "user/egs/stage_desc.h"

#include <cstdio>

#include "platform/base/panic.h"

namespace stg {

namespace {
constexpr const char* kSrc = "user\\egs\\stage_mng";

void CheckName(const char* name)
{
    if (!name) ORV_PANIC(kSrc, "map_name is NULL!!");
    if (!name[0]) ORV_PANIC(kSrc, "setupDesc is not performed.");
}
}  // namespace

s32 MapNumberOf(const char* name)
{
    // Tested left to right, so a short name is not read past its end. "f05" gives 5, "f5" gives
    // -1.
    if (!name || !name[0] || !name[1] || !name[2]) return -1;
    if (name[1] < '0' || name[1] > '9' || name[2] < '0' || name[2] > '9') return -1;
    return (name[1] - '0') * 10 + (name[2] - '0');
}

void FieldDesc::setup(const char* mapName)
{
    CheckName(mapName);
    std::snprintf(name, sizeof name, "%s", mapName);
    mapNumber = MapNumberOf(name);
    std::snprintf(texturePath, sizeof texturePath, "/MAP/TEXTURE/f%02d_.ntxp.lz", mapNumber);
    std::snprintf(profilePath, sizeof profilePath, "/MAP/STAGEPROFILE/f%02d.stgprf", mapNumber);
}

void FieldDesc::setupWithPosition(const char* mapName, const FixedVec3& start, u32 bufferSize)
{
    startPosition = start;
    chipBufferSize = bufferSize;
    setup(mapName);
}

void TownDungeonDesc::setup(const char* stageName)
{
    CheckName(stageName);
    std::snprintf(name, sizeof name, "%s", stageName);
    std::snprintf(modelPath, sizeof modelPath, "%s.nmdp.lz", name);
    std::snprintf(animPath, sizeof animPath, "%s.namp.lz", name);
    std::snprintf(collisionPath, sizeof collisionPath, "%s_col.mcl.lz", name);
}

}  // namespace stg
