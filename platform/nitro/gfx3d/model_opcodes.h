// The commands of a model's two bytecodes and the values they carry. The structure bytecode
// walks the nodes, materials and shapes; each shape's display list sends the vertices.
#pragma once

#include "platform/base/types.h"

// Structure bytecode: the low five bits of a command byte name the command.
enum ModelCommand : u8 {
    MODEL_CMD_NOP = 0,
    MODEL_CMD_END = 1,           // end of the structure: the collected shapes are drawn
    MODEL_CMD_NODE = 2,          // node, visibility flags
    MODEL_CMD_MATRIX = 3,        // restores the matrices of a slot
    MODEL_CMD_MATERIAL = 4,      // material
    MODEL_CMD_SHAPE = 5,         // shape (its display list)
    MODEL_CMD_NODE_DESC = 6,     // node, parent, flags [, store slot] [, load slot]
    MODEL_CMD_BILLBOARD = 7,     // node [, store slot] [, load slot]
    MODEL_CMD_BILLBOARD_Y = 8,   // the same, turning about y only
    MODEL_CMD_NODE_MIX = 9,      // store slot, count, count x (slot, envelope, weight)
    MODEL_CMD_POS_SCALE = 11,    // (no operands; the walker scales positions itself)
};
enum : u8 {
    MODEL_CMD_MASK = 0x1F,
    MODEL_CMD_STORE = 0x20,  // the command stores its matrices in the slot of an extra operand
    MODEL_CMD_LOAD = 0x40,   // the command starts from the slot of an extra operand
};

// Display-list commands, packed four to a word, each word followed by their parameters.
enum DisplayListCommand : u8 {
    DL_NOP = 0x00,
    DL_RESTORE_MATRIX = 0x14,  // slot
    DL_SCALE = 0x1B,           // x, y, z (not applied)
    DL_COLOUR = 0x20,          // 15-bit colour
    DL_NORMAL = 0x21,          // three 10-bit components
    DL_TEXCOORD = 0x22,        // s, t in 16 bits each
    DL_TEXCOORD_WIDE = 0x2C,   // s, t in a word each
    DL_VERTEX_16 = 0x23,       // x, y | z in 16 bits each
    DL_VERTEX_10 = 0x24,       // x, y, z in 10 bits each
    DL_VERTEX_XY = 0x25,       // x, y; z as before
    DL_VERTEX_XZ = 0x26,       // x, z; y as before
    DL_VERTEX_YZ = 0x27,       // y, z; x as before
    DL_VERTEX_DIFF = 0x28,     // 10-bit steps from the last vertex
    DL_BEGIN = 0x40,           // primitive type
    DL_END = 0x41,
};

// DL_BEGIN's parameter.
enum PrimitiveType : u32 {
    PRIM_TRIANGLES = 0,
    PRIM_QUADS = 1,
    PRIM_TRIANGLE_STRIP = 2,
    PRIM_QUAD_STRIP = 3,
};

// Bits 4-5 of a polygon attribute.
enum PolygonMode : u32 {
    POLY_MODE_MODULATE = 0,
    POLY_MODE_DECAL = 1,
    POLY_MODE_TOON = 2,
    POLY_MODE_SHADOW = 3,
};
inline constexpr u32 PolygonModeOf(u32 attr) { return (attr >> 4) & 3; }
inline constexpr u32 PolygonAlphaOf(u32 attr) { return (attr >> 16) & 31; }
inline constexpr u32 PolygonLightsOf(u32 attr) { return attr & 15; }

// The kind field of an animation resource.
enum AnimationKind : u16 {
    ANIM_KIND_JOINT = 0x4341,
    ANIM_KIND_TEXTURE = 0x5441,
    ANIM_KIND_MATERIAL = 0x4D41,
    ANIM_KIND_VISIBILITY = 0x5641,
};
