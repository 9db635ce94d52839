// Map collision files: the walls, floors and slopes of a field map as triangle meshes with
// per-triangle materials and a uniform grid of blocks listing the triangles near each block.
// Ray (nearest hit) and sphere (averaged contact) queries. The file bytes are used in place
// and keep their offsets: every table is resolved against the file on use, after `load` has
// checked each offset, count and index against the bytes held.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

// The 64 attribute flags of a material (flag k is bit k % 32 of word k / 32).
struct MapCollisionAttribute {
    u32 flags[2] = {0, 0};

    // An index of 64 or more is fatal.
    bool isEnableFlag(s32 index) const;
};

// What a query found. The sphere query fills hit, normal, distance and flags only.
struct MapCollisionResult {
    u32 hit = 0;
    FixedVec3 normal{};
    FixedVec3 point{};
    FixedVec3 a{}, b{}, c{};
    Fixed32 distance = 0;
    MapCollisionAttribute attribute{};
};

// One collision set as read from its 128-byte record. Offsets stay offsets into the file.
struct MapCollisionSet {
    u32 triangleOffset = 0;
    u32 triangleCount = 0;
    u32 blockOffset = 0;
    FixedVec3 blockSize{};
    u16 blockCountX = 0, blockCountY = 0, blockCountZ = 0;
    u32 blockCountYZ = 0;
    u32 vertexOffset = 0;
    u32 materialOffset = 0;
    u32 materialCount = 0;
    FixedVec3 gridMin{};
    FixedVec3 gridMax{};
};

// A block of the grid: where its list of u16 triangle indices lies and how long it is.
struct MapCollisionBlock {
    u32 listOffset = 0;
    u16 count = 0;
    u32 index = 0;  // x * (Y * Z) + y * Z + z
};

// One triangle with its vertices resolved.
struct MapCollisionTriangle {
    FixedVec3 a{}, b{}, c{};
    u16 material = 0;
    FixedVec3 normal{};
};

class MapCollisionData {
public:
    // Why a file cannot be used; None for a usable one.
    enum class Error {
        None,
        FileType,      // magic is not "MCL "
        FileVersion,   // version is not 0x500
        GridTooLarge,  // Y count x Z count is 0xFFFF or more
        Layout,        // an offset, count or index lies outside the file or its table, or a
                       // table covers the bytes `load` writes (version, Y x Z)
    };

    // Checks everything `load` relies on against the bytes, never reading outside them.
    // `why` (when given) receives a short description of a layout error.
    static Error validate(ByteSpan file, std::string* why = nullptr);

    // Checks the file, then marks it loaded (bit 31 of the version) and writes Y x Z into
    // each set record, once. A bad file stops the program naming `name`.
    void load(void* file, std::size_t size, const char* name = "MapCollisionData");
    bool isLoaded() const { return m_file.data != nullptr; }

    u32 getSetCount() const;
    const MapCollisionSet* getSet(u32 index) const;
    MapCollisionAttribute getMaterial(const MapCollisionSet* set, u32 index) const;
    MapCollisionBlock getBlock(const MapCollisionSet* set, u16 x, u16 y, u16 z) const;
    // The block of a point inside the grid's box.
    MapCollisionBlock blockAt(const MapCollisionSet* set, const FixedVec3* p) const;
    // Triangle `index` of the set (checked at load) and entry `i` of a block's list.
    MapCollisionTriangle getTriangle(const MapCollisionSet* set, u32 index) const;
    u16 getBlockTriangle(const MapCollisionBlock& block, u32 i) const;

    // Attribute -1 accepts every triangle; otherwise only those whose material has the flag.
    bool rayTest(const MapCollisionSet* set, const FixedVec3* origin, const FixedVec3* unitDir, Fixed32 length,
                 s32 attribute, MapCollisionResult* result) const;
    bool sphereTest(const MapCollisionSet* set, const FixedVec3* center, const FixedVec3* moveDir, Fixed32 radius,
                    s32 attribute, MapCollisionResult* result) const;

    // True when every triangle's material index lies inside its set's material table
    // (a query that meets one outside it stops the program).
    bool materialsInRange() const;

private:
    bool accepts(const MapCollisionSet* set, const MapCollisionTriangle& tri, s32 attribute) const;
    bool insideGrid(const MapCollisionSet* set, const FixedVec3& p) const;
    bool sphereBlockTest(const MapCollisionSet* set, const MapCollisionBlock* block, const FixedVec3* center,
                         const FixedVec3* moveDir, Fixed32 radius, s32 attribute, MapCollisionResult* result) const;

    ByteSpan m_file;
    std::string m_name;
    std::vector<MapCollisionSet> m_sets;
};
