// Writers of the handheld's 3D resource format as this platform reads it: resource files with
// a model set and a texture block ("TEX0"), models with nodes, materials, shapes, display
// lists and envelopes, name dictionaries with their search trees, and joint, visibility and
// material animations. Used to build test fixtures.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "tools/common/byte_writer.h"

namespace gfx3dtool {

// Put appends, Set stores at an offset (the buffer grows to hold it).
inline void PutU8(std::vector<u8>& out, u8 v) { out.push_back(v); }
inline void PutU16(std::vector<u8>& out, u16 v) { orvtool::le::AppendU16(out, v); }
inline void PutU32(std::vector<u8>& out, u32 v) { orvtool::le::AppendU32(out, v); }
inline void SetU16(std::vector<u8>& out, std::size_t at, u16 v) { orvtool::le::PutU16(out, at, v); }
inline void SetU32(std::vector<u8>& out, std::size_t at, u32 v) { orvtool::le::PutU32(out, at, v); }

// A name dictionary: search tree, entry data of entrySize bytes each, 16-byte names.
std::vector<u8> WriteDict(const std::vector<std::string>& names, const std::vector<std::vector<u8>>& entries,
                          u16 entrySize);
// Its size, known before the entries' contents.
std::size_t DictSize(std::size_t count, u16 entrySize);

// Packs display-list commands four to a word, each word followed by their parameters.
class DisplayList {
public:
    DisplayList& cmd(u8 op, std::vector<u32> params = {});
    // Convenience forms.
    DisplayList& begin(u32 kind) { return cmd(0x40, {kind}); }
    DisplayList& end() { return cmd(0x41); }
    DisplayList& colour(u16 rgb) { return cmd(0x20, {rgb}); }
    DisplayList& normal(s32 x, s32 y, s32 z);  // 1.9 fixed components (-512..511)
    DisplayList& texCoord(s16 s, s16 t);       // 12.4 texels
    DisplayList& vertex(s16 x, s16 y, s16 z);  // 4.12
    DisplayList& vertex10(s32 x, s32 y, s32 z);
    DisplayList& vertexDiff(s32 dx, s32 dy, s32 dz);
    DisplayList& restore(u32 slot) { return cmd(0x14, {slot}); }
    std::vector<u8> bytes() const;

private:
    std::vector<std::pair<u8, std::vector<u32>>> cmds_;
};

// A node's rest pose record.
struct NodeDesc {
    std::string name;
    u16 flags = 0x0007;  // translation zero, rotation identity, scale one
    s16 m00 = 4096;
    Fixed32 t[3] = {0, 0, 0};
    s16 rot[8] = {0, 0, 0, 4096, 0, 0, 0, 4096};  // m01, m02, m10, m11, m12, m20, m21, m22
    s16 pivotA = 0, pivotB = 0;
    Fixed32 scale[3] = {4096, 4096, 4096};
};
std::vector<u8> NodeRecord(const NodeDesc& n);

struct MaterialDesc {
    std::string name;
    u32 diffAmb = 0x7FFF | (0x4210u << 16);
    u32 specEmi = 0;
    u32 polyAttr = 31u << 16 | (2u << 6);
    u32 polyAttrMask = 0xFFFFFFFF;
    u32 texParam = 0;
    u16 width = 0, height = 0;
};

struct ShapeDesc {
    std::string name;
    std::vector<u8> displayList;
};

// Texture or palette name with the materials that use it.
struct MatLink {
    std::string name;
    std::vector<u8> materials;
};

struct ModelDesc {
    std::string name;
    std::vector<u8> sbc;  // structure bytecode
    std::vector<NodeDesc> nodes;
    std::vector<MaterialDesc> materials;
    std::vector<ShapeDesc> shapes;
    std::vector<MatLink> texLinks, plttLinks;
    std::vector<FixedMatrix43> envelopes;
    Fixed32 posScale = 4096;
    u16 vertexCount = 0, triangleCount = 0, quadCount = 0;
    // The bounding box: corner x, y, z and width, height, depth, all times boxScale.
    s16 box[6] = {};
    Fixed32 boxScale = 0;
};
std::vector<u8> WriteModel(const ModelDesc& m);

struct TexImage {
    std::string name;
    u32 param = 0;  // format, size codes and colour-0 bit; the texel offset is filled in
    std::vector<u8> texels;
};
struct Palette {
    std::string name;
    std::vector<u16> colours;
};
struct TexDesc {
    std::vector<TexImage> textures;
    std::vector<Palette> palettes;
};
std::vector<u8> WriteTexBlock(const TexDesc& t);

// A resource file: the model set ("MDL0") first when there are models, then the texture block.
std::vector<u8> WriteResFile(const std::vector<ModelDesc>& models, const TexDesc* tex);

// Joint animation ('J', kind 0x4341). Data blobs are placed after the tables; node records
// refer to them by their returned offsets.
class JointAnim {
public:
    JointAnim(u16 frames, u16 nodes);
    void addPivot(u16 info, s16 a, s16 b);
    void addFullRot(s16 s0, s16 s1, s16 s2, s16 s3, s16 s4);
    // Appends data and returns its offset from the resource start.
    u32 addData(const std::vector<u8>& data);
    void setNode(u16 node, std::vector<u32> words);
    std::vector<u8> bytes() const;

private:
    std::size_t headerSize() const;
    u16 frames_, nodes_;
    std::vector<u8> pivots_, fullRots_, data_;
    std::vector<std::vector<u32>> nodeWords_;
};

// Visibility animation ('V', kind 0x5641): visible[frame][node].
std::vector<u8> WriteVisAnim(const std::vector<std::vector<bool>>& visible);
// Material alpha animation ('M', kind 0x4D41): one constant alpha per named material.
std::vector<u8> WriteMatAlphaAnim(u16 frames, const std::vector<std::pair<std::string, u32>>& alphas);

// Structure bytecode helpers.
namespace sbc {
inline std::vector<u8> Node(u8 node, u8 flags) { return {2, node, flags}; }
inline std::vector<u8> Mat(u8 mat) { return {4, mat}; }
inline std::vector<u8> Shape(u8 shape) { return {5, shape}; }
inline std::vector<u8> End() { return {1}; }
}  // namespace sbc
std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts);

}  // namespace gfx3dtool
