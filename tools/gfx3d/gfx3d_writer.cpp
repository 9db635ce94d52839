/*
 * Builds binary 3D resource files in memory as little-endian byte vectors, from plain description
 * structs. WriteResFile joins a model set, made by WriteModel for each model, with a texture block
 * from WriteTexBlock. Nearly every named list goes through WriteDict, which stores a search tree,
 * fixed-size entries and 16-byte names. Offsets are usually patched in once the data they point to
 * has been placed, so the order of appends decides the layout. DisplayList, the node records and
 * the animation writers each produce a self-contained byte blob that callers embed or use
 * directly.
 */
#include "tools/gfx3d/gfx3d_writer.h"

#include <array>
#include <cstring>
#include <functional>

namespace gfx3dtool {

namespace {

using orvtool::le::Align4;

using Key = std::array<u8, 16>;

// Names longer than 16 bytes are cut and shorter ones are padded with zeros, so two names that
// agree in their first 16 bytes become the same key. A name of exactly 16 bytes has no terminator.
Key MakeKey(const std::string& s)
{
    Key k{};
    std::memcpy(k.data(), s.data(), std::min<std::size_t>(16, s.size()));
    return k;
}

// Bit r lies in byte r / 8, counted from the least significant bit: r = 126 is bit 6 of the last
// byte.
int Bit(const Key& k, int r) { return (k[r >> 3] >> (r & 7)) & 1; }

// ref is the key bit tested at this node, left and right are the node indices to follow when that
// bit is 0 or 1, and idx is the position of the name in the input. All are bytes, which limits how
// many names one tree can index.
struct TreeNode {
    u8 ref, left, right, idx;
};

// A Patricia tree over the 128 name bits, numbered so that every link to a child goes to a
// higher index and every link back up goes to the same or a lower one.
std::vector<TreeNode> BuildTree(const std::vector<Key>& keys)
{
    // The root holds no name. Its ref of 127 is above every bit a later node can test, so the
    // first link down always counts as going to a child.
    std::vector<TreeNode> nodes{{127, 0, 0, 0}};
    std::vector<Key> nodeKeys{Key{}};
    const auto child = [&](int n, const Key& k) { return Bit(k, nodes[n].ref) ? nodes[n].right : nodes[n].left; };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        int p = 0, x = nodes[0].left;
        // Refs shrink on the way down. A link to an equal or higher ref leads back up and ends the
        // search, and the node it reaches holds the one key worth comparing.
        while (nodes[x].ref < nodes[p].ref) {
            p = x;
            x = child(x, k);
        }
        // Finds the highest bit where the new key and the found key differ. "a" (0x61) and "b"
        // (0x62) differ in bits 0 and 1, so b becomes 1.
        int b = 126;
        while (b >= 0 && Bit(k, b) == Bit(nodeKeys[x], b)) --b;
        // The first of two equal names keeps its node and the later one gets none, which leaves
        // the tree with fewer nodes than names plus one.
        if (b < 0) continue;  // duplicate name
        // The second descent stops at the first link that goes up or reaches a ref not above b.
        // The new node is inserted between p and x there, which keeps refs falling along every
        // path.
        p = 0;
        x = nodes[0].left;
        while (nodes[x].ref < nodes[p].ref && nodes[x].ref > b) {
            p = x;
            x = child(x, k);
        }
        const u8 t = static_cast<u8>(nodes.size());
        TreeNode n{static_cast<u8>(b), 0, 0, static_cast<u8>(i)};
        // The side matching the key's own bit b links back to the new node itself, ending a search
        // for this name there. The other side takes over the subtree or up link that p had.
        if (Bit(k, b)) {
            n.left = static_cast<u8>(x);
            n.right = t;
        } else {
            n.left = t;
            n.right = static_cast<u8>(x);
        }
        nodes.push_back(n);
        nodeKeys.push_back(k);
        // p must be relinked on the side the key takes, the same side the descent followed to x.
        if (Bit(k, nodes[p].ref))
            nodes[p].right = t;
        else
            nodes[p].left = t;
    }
    // Preorder numbering along the links to children.
    std::vector<int> order, newIndex(nodes.size(), -1);
    // Only links to a smaller ref are followed, so up links do not cause revisits and each parent
    // is numbered before its children.
    std::function<void(int)> walk = [&](int n) {
        newIndex[n] = static_cast<int>(order.size());
        order.push_back(n);
        for (int c : {nodes[n].left, nodes[n].right})
            if (nodes[c].ref < nodes[n].ref && newIndex[c] < 0) walk(c);
    };
    walk(0);
    std::vector<TreeNode> out;
    // Nodes are emitted in the new order, and both links have to be translated because they still
    // hold insertion indices.
    for (int old : order) {
        TreeNode n = nodes[old];
        n.left = static_cast<u8>(newIndex[n.left]);
        n.right = static_cast<u8>(newIndex[n.right]);
        out.push_back(n);
    }
    return out;
}

}  // namespace

// Header 8, tree nodes 4 each with one extra for the root, entry table header 4, then entry and
// name per item. Two names with 4-byte entries give 8 + 12 + 4 + 40 = 64. It must stay in step
// with WriteDict, since callers reserve space and compute offsets from it.
std::size_t DictSize(std::size_t count, u16 entrySize) { return 8 + 4 * (count + 1) + 4 + count * (entrySize + 16); }

std::vector<u8> WriteDict(const std::vector<std::string>& names, const std::vector<std::vector<u8>>& entries,
                          u16 entrySize)
{
    std::vector<Key> keys;
    for (const std::string& n : names) keys.push_back(MakeKey(n));
    std::vector<TreeNode> tree = BuildTree(keys);
    const std::size_t n = names.size();
    std::vector<u8> out;
    PutU8(out, 0);
    PutU8(out, static_cast<u8>(n));
    PutU16(out, static_cast<u16>(DictSize(n, entrySize)));
    // The tree starts at 8 and the entry table right after its n + 1 nodes; for two names that is
    // 20.
    PutU16(out, 8);
    PutU16(out, static_cast<u16>(8 + 4 * (n + 1)));
    // Nodes missing because of duplicate names are filled with zeros so the size still matches
    // DictSize.
    for (std::size_t i = 0; i < n + 1; ++i) {
        const TreeNode t = i < tree.size() ? tree[i] : TreeNode{0, 0, 0, 0};
        out.insert(out.end(), {t.ref, t.left, t.right, t.idx});
    }
    PutU16(out, entrySize);
    // Distance from the entry table header to the names: its own 4 bytes plus the entries.
    PutU16(out, static_cast<u16>(4 + n * entrySize));
    for (std::size_t i = 0; i < n; ++i) {
        // A missing entry becomes zeros, and an entry of another length is padded or cut to
        // entrySize, so the names stay at the announced place.
        std::vector<u8> e = i < entries.size() ? entries[i] : std::vector<u8>{};
        e.resize(entrySize, 0);
        out.insert(out.end(), e.begin(), e.end());
    }
    // Names keep input order, the same order as the entries, so a node's idx selects both.
    for (const Key& k : keys) out.insert(out.end(), k.begin(), k.end());
    return out;
}

// Returns the list itself so calls can be chained. The parameter count is not checked against the
// opcode.
DisplayList& DisplayList::cmd(u8 op, std::vector<u32> params)
{
    cmds_.push_back({op, std::move(params)});
    return *this;
}

DisplayList& DisplayList::normal(s32 x, s32 y, s32 z)
{
    // Each component keeps its low 10 bits in two's complement, so values out of range wrap.
    // (-512, 0, 511) packs to 0x1FF00200.
    return cmd(0x21, {(static_cast<u32>(x) & 0x3FF) | ((static_cast<u32>(y) & 0x3FF) << 10) |
                      ((static_cast<u32>(z) & 0x3FF) << 20)});
}
DisplayList& DisplayList::texCoord(s16 s, s16 t)
{
    // The cast to 16 bits comes before widening; otherwise the sign bits of a negative s would
    // overwrite t.
    return cmd(0x22, {static_cast<u16>(s) | (static_cast<u32>(static_cast<u16>(t)) << 16)});
}
DisplayList& DisplayList::vertex(s16 x, s16 y, s16 z)
{
    // Takes two parameter words: x and y share the first, z sits alone in the low half of the
    // second.
    return cmd(0x23, {static_cast<u16>(x) | (static_cast<u32>(static_cast<u16>(y)) << 16), static_cast<u16>(z)});
}
DisplayList& DisplayList::vertex10(s32 x, s32 y, s32 z)
{
    return cmd(0x24, {(static_cast<u32>(x) & 0x3FF) | ((static_cast<u32>(y) & 0x3FF) << 10) |
                      ((static_cast<u32>(z) & 0x3FF) << 20)});
}
DisplayList& DisplayList::vertexDiff(s32 dx, s32 dy, s32 dz)
{
    return cmd(0x28, {(static_cast<u32>(dx) & 0x3FF) | ((static_cast<u32>(dy) & 0x3FF) << 10) |
                      ((static_cast<u32>(dz) & 0x3FF) << 20)});
}

std::vector<u8> DisplayList::bytes() const
{
    std::vector<u8> out;
    // Each group of four opcodes fills one word, first opcode in the lowest byte, and is followed
    // by the parameters of all four in order. begin(0).end() gives the word 0x00004140 and then
    // one zero parameter. Unused opcode bytes in the last group stay 0.
    for (std::size_t i = 0; i < cmds_.size(); i += 4) {
        u32 word = 0;
        for (std::size_t j = 0; j < 4 && i + j < cmds_.size(); ++j) word |= static_cast<u32>(cmds_[i + j].first) << (8 * j);
        PutU32(out, word);
        for (std::size_t j = 0; j < 4 && i + j < cmds_.size(); ++j)
            for (u32 p : cmds_[i + j].second) PutU32(out, p);
    }
    return out;
}

// Flag bits 0, 1 and 2 leave out translation, rotation and scale, and bit 3 replaces the eight
// rotation values with the pivot pair. m00 is written in every case, so flags of 7 give a record
// of just 4 bytes.
std::vector<u8> NodeRecord(const NodeDesc& n)
{
    std::vector<u8> out;
    PutU16(out, n.flags);
    PutU16(out, static_cast<u16>(n.m00));
    if (!(n.flags & 1))
        for (Fixed32 v : n.t) PutU32(out, static_cast<u32>(v));
    if (!(n.flags & 2)) {
        if (n.flags & 8) {
            PutU16(out, static_cast<u16>(n.pivotA));
            PutU16(out, static_cast<u16>(n.pivotB));
        } else {
            for (s16 v : n.rot) PutU16(out, static_cast<u16>(v));
        }
    }
    if (!(n.flags & 4)) {
        for (Fixed32 v : n.scale) PutU32(out, static_cast<u32>(v));
        // The reciprocals follow the scales in the same 12-bit fixed point: 8192 (2.0) gives 2048
        // (0.5). A zero scale gives 0 instead of dividing by zero.
        for (Fixed32 v : n.scale) PutU32(out, static_cast<u32>(v ? (s64{4096} * 4096) / v : 0));
    }
    Align4(out);
    return out;
}

namespace {

std::vector<u8> OffsetEntry(u32 v)
{
    std::vector<u8> e;
    PutU32(e, v);
    return e;
}

// A dictionary whose entries are u32 offsets from `base` to the given parts, laid out after it
// at `at` (the dictionary's own offset from base).
void AppendDictWithParts(std::vector<u8>& out, std::size_t base, const std::vector<std::string>& names,
                         const std::vector<std::vector<u8>>& parts)
{
    const std::size_t dictAt = out.size();
    const std::size_t dictSize = DictSize(names.size(), 4);
    // The dictionary's size depends only on the name count, so its space is reserved first and
    // filled in once the offsets of the parts are known. names and parts must match one to one.
    out.resize(dictAt + dictSize);
    Align4(out);
    std::vector<std::vector<u8>> entries;
    for (const std::vector<u8>& p : parts) {
        entries.push_back(OffsetEntry(static_cast<u32>(out.size() - base)));
        out.insert(out.end(), p.begin(), p.end());
        Align4(out);
    }
    const std::vector<u8> dict = WriteDict(names, entries, 4);
    std::memcpy(out.data() + dictAt, dict.data(), dict.size());
}

// Each entry holds a 16-bit offset to a list of material indices and its length. The lists of
// successive calls collect in the same vector, so offsets from a second call continue after the
// first call's lists.
std::vector<u8> LinkDict(const std::vector<MatLink>& links, std::vector<u8>& lists, std::size_t listsBase)
{
    std::vector<std::string> names;
    std::vector<std::vector<u8>> entries;
    for (const MatLink& l : links) {
        names.push_back(l.name);
        std::vector<u8> e;
        PutU16(e, static_cast<u16>(listsBase + lists.size()));
        PutU8(e, static_cast<u8>(l.materials.size()));
        PutU8(e, 0);
        entries.push_back(e);
        lists.insert(lists.end(), l.materials.begin(), l.materials.end());
    }
    return WriteDict(names, entries, 4);
}

}  // namespace

std::vector<u8> WriteModel(const ModelDesc& m)
{
    // The 64-byte header is zeroed first; its offset and size fields are set as each section is
    // placed.
    std::vector<u8> out(64, 0);
    out[23] = static_cast<u8>(m.nodes.size());
    out[24] = static_cast<u8>(m.materials.size());
    out[25] = static_cast<u8>(m.shapes.size());
    SetU32(out, 28, static_cast<u32>(m.posScale));
    SetU32(out, 32, static_cast<u32>(m.posScale ? (s64{4096} * 4096) / m.posScale : 0));
    SetU16(out, 36, m.vertexCount);
    SetU16(out, 38, static_cast<u16>(m.triangleCount + m.quadCount));
    SetU16(out, 40, m.triangleCount);
    SetU16(out, 42, m.quadCount);
    for (int i = 0; i < 6; ++i) SetU16(out, static_cast<std::size_t>(44 + 2 * i), static_cast<u16>(m.box[i]));
    SetU32(out, 56, static_cast<u32>(m.boxScale));

    // Node information at +64.
    {
        std::vector<std::string> names;
        std::vector<std::vector<u8>> recs;
        for (const NodeDesc& n : m.nodes) {
            names.push_back(n.name);
            recs.push_back(NodeRecord(n));
        }
        AppendDictWithParts(out, 64, names, recs);
    }
    // The bytecode follows the node records directly, so its offset is the current end.
    SetU32(out, 4, static_cast<u32>(out.size()));
    out.insert(out.end(), m.sbc.begin(), m.sbc.end());
    Align4(out);

    // Material block.
    const std::size_t matBlock = out.size();
    SetU32(out, 8, static_cast<u32>(matBlock));
    {
        // The first 4 bytes are reserved for two 16-bit offsets to the texture and palette link
        // tables.
        std::vector<u8> block(4, 0);
        std::vector<std::string> names;
        std::vector<std::vector<u8>> recs;
        for (const MaterialDesc& d : m.materials) {
            names.push_back(d.name);
            std::vector<u8> r;
            PutU16(r, 0);
            // The record's length in bytes; it has to change along with the fields written below.
            PutU16(r, 44);
            PutU32(r, d.diffAmb);
            PutU32(r, d.specEmi);
            PutU32(r, d.polyAttr);
            PutU32(r, d.polyAttrMask);
            PutU32(r, d.texParam);
            PutU32(r, 0);
            PutU32(r, 0);
            PutU16(r, d.width);
            PutU16(r, d.height);
            PutU32(r, 0);
            PutU32(r, 0);
            recs.push_back(r);
        }
        AppendDictWithParts(block, 0, names, recs);
        // The link tables and their material lists after the materials.
        const std::size_t texDictAt = block.size();
        std::vector<u8> lists;
        const std::size_t texDictSize = DictSize(m.texLinks.size(), 4);
        const std::size_t plttDictSize = DictSize(m.plttLinks.size(), 4);
        // Both link tables have sizes known in advance, so the lists' position can be fixed before
        // either table is built. The insertion order below has to be the same: texture table,
        // palette table, lists.
        const std::size_t listsBase = texDictAt + texDictSize + plttDictSize;
        const std::vector<u8> texDict = LinkDict(m.texLinks, lists, listsBase);
        const std::vector<u8> plttDict = LinkDict(m.plttLinks, lists, listsBase);
        SetU16(block, 0, static_cast<u16>(texDictAt));
        SetU16(block, 2, static_cast<u16>(texDictAt + texDictSize));
        block.insert(block.end(), texDict.begin(), texDict.end());
        block.insert(block.end(), plttDict.begin(), plttDict.end());
        block.insert(block.end(), lists.begin(), lists.end());
        Align4(block);
        out.insert(out.end(), block.begin(), block.end());
    }

    // Shape block.
    const std::size_t shapeBlock = out.size();
    SetU32(out, 12, static_cast<u32>(shapeBlock));
    {
        std::vector<u8> block;
        std::vector<std::string> names;
        std::vector<std::vector<u8>> recs;
        for (const ShapeDesc& s : m.shapes) {
            names.push_back(s.name);
            std::vector<u8> r;
            PutU16(r, 0);
            // The shape header is 16 bytes, so the display list starts 16 bytes into the record,
            // as the offset field below states.
            PutU16(r, 16);
            PutU32(r, 0);
            PutU32(r, 16);
            PutU32(r, static_cast<u32>(s.displayList.size()));
            r.insert(r.end(), s.displayList.begin(), s.displayList.end());
            recs.push_back(r);
        }
        AppendDictWithParts(block, 0, names, recs);
        out.insert(out.end(), block.begin(), block.end());
    }

    // With no envelopes this offset equals the model's total size.
    SetU32(out, 16, static_cast<u32>(out.size()));
    // Each envelope takes 21 words (84 bytes): the full 4x3 matrix, then its first three rows
    // again.
    for (const FixedMatrix43& e : m.envelopes) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) PutU32(out, static_cast<u32>(e.m[r][c]));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) PutU32(out, static_cast<u32>(e.m[r][c]));
    }
    SetU32(out, 0, static_cast<u32>(out.size()));
    return out;
}

std::vector<u8> WriteTexBlock(const TexDesc& t)
{
    std::vector<u8> texels, palettes;
    std::vector<std::string> texNames, plttNames;
    std::vector<std::vector<u8>> texEntries, plttEntries;
    for (const TexImage& img : t.textures) {
        texNames.push_back(img.name);
        std::vector<u8> e;
        // The low half of param is replaced by the texel offset in 8-byte units. If the first
        // image has 20 bytes, it is padded to 24 and the second gets offset 3.
        PutU32(e, (img.param & 0xFFFF0000u) | static_cast<u32>(texels.size() / 8));
        PutU32(e, 0);
        texEntries.push_back(e);
        texels.insert(texels.end(), img.texels.begin(), img.texels.end());
        while (texels.size() % 8) texels.push_back(0);
    }
    for (const Palette& p : t.palettes) {
        plttNames.push_back(p.name);
        std::vector<u8> e;
        // Palette offsets use 8-byte units too, four colours each: after a palette of 5 colours
        // the next one starts at 2.
        PutU16(e, static_cast<u16>(palettes.size() / 8));
        PutU16(e, 0);
        plttEntries.push_back(e);
        for (u16 c : p.colours) PutU16(palettes, c);
        while (palettes.size() % 8) palettes.push_back(0);
    }
    std::vector<u8> out(60, 0);
    std::memcpy(out.data(), "TEX0", 4);
    const std::vector<u8> texDict = WriteDict(texNames, texEntries, 8);
    const std::vector<u8> plttDict = WriteDict(plttNames, plttEntries, 4);
    SetU16(out, 14, 60);
    out.insert(out.end(), texDict.begin(), texDict.end());
    SetU16(out, 52, static_cast<u16>(out.size()));
    out.insert(out.end(), plttDict.begin(), plttDict.end());
    while (out.size() % 8) out.push_back(0);
    // Sizes are stored in 8-byte units, which the padding after each image and palette makes
    // exact. The zeros added just before align the texel data to 8 bytes from the block's start.
    SetU16(out, 12, static_cast<u16>(texels.size() / 8));
    SetU32(out, 20, static_cast<u32>(out.size()));
    out.insert(out.end(), texels.begin(), texels.end());
    SetU16(out, 48, static_cast<u16>(palettes.size() / 8));
    SetU32(out, 56, static_cast<u32>(out.size()));
    out.insert(out.end(), palettes.begin(), palettes.end());
    Align4(out);
    SetU32(out, 4, static_cast<u32>(out.size()));
    return out;
}

std::vector<u8> WriteResFile(const std::vector<ModelDesc>& models, const TexDesc* tex)
{
    std::vector<std::vector<u8>> blocks;
    if (!models.empty()) {
        // Tag and size take 8 bytes and the dictionary follows. Model offsets count from the start
        // of the set, and the size is set last because the models extend it.
        std::vector<u8> set(8, 0);
        std::memcpy(set.data(), "MDL0", 4);
        std::vector<std::string> names;
        std::vector<std::vector<u8>> parts;
        for (const ModelDesc& m : models) {
            names.push_back(m.name);
            parts.push_back(WriteModel(m));
        }
        AppendDictWithParts(set, 0, names, parts);
        SetU32(set, 4, static_cast<u32>(set.size()));
        blocks.push_back(set);
    }
    // A null tex leaves the texture block out.
    if (tex) blocks.push_back(WriteTexBlock(*tex));
    std::vector<u8> out;
    out.insert(out.end(), {'B', 'M', 'D', '0'});
    PutU16(out, 0xFEFF);
    PutU16(out, 2);
    PutU32(out, 0);
    PutU16(out, 16);
    PutU16(out, static_cast<u16>(blocks.size()));
    // The offset table is reserved here, right after the 16-byte header, and filled as the blocks
    // are appended.
    const std::size_t table = out.size();
    out.resize(out.size() + 4 * blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Align4(out);
        SetU32(out, table + 4 * i, static_cast<u32>(out.size()));
        out.insert(out.end(), blocks[i].begin(), blocks[i].end());
    }
    SetU32(out, 8, static_cast<u32>(out.size()));
    return out;
}

JointAnim::JointAnim(u16 frames, u16 nodes) : frames_(frames), nodes_(nodes), nodeWords_(nodes) {}

// 20 fixed bytes plus a 16-bit offset per node, rounded up to 4: three nodes need 26 and get 28.
std::size_t JointAnim::headerSize() const { return (20 + 2 * nodes_ + 3) & ~std::size_t{3}; }

void JointAnim::addPivot(u16 info, s16 a, s16 b)
{
    PutU16(pivots_, info);
    PutU16(pivots_, static_cast<u16>(a));
    PutU16(pivots_, static_cast<u16>(b));
}

void JointAnim::addFullRot(s16 s0, s16 s1, s16 s2, s16 s3, s16 s4)
{
    for (s16 v : {s0, s1, s2, s3, s4}) PutU16(fullRots_, static_cast<u16>(v));
}

// Tables are fixed once data is added: pivots and full rotations come first.
u32 JointAnim::addData(const std::vector<u8>& data)
{
    // Has to mirror the layout in bytes(). With 2 nodes, one pivot (6 bytes) and no full rotation,
    // the first data lands at 24 + 8 + 0 = 32. A pivot or rotation added later could move the data
    // and make returned offsets stale.
    const std::size_t base = headerSize() + ((pivots_.size() + 3) & ~std::size_t{3}) + ((fullRots_.size() + 3) & ~std::size_t{3});
    const u32 at = static_cast<u32>(base + data_.size());
    data_.insert(data_.end(), data.begin(), data.end());
    Align4(data_);
    return at;
}

// Replaces earlier words for the node; an index outside the node count throws std::out_of_range.
void JointAnim::setNode(u16 node, std::vector<u32> words) { nodeWords_.at(node) = std::move(words); }

std::vector<u8> JointAnim::bytes() const
{
    std::vector<u8> out(headerSize(), 0);
    out[0] = 'J';
    out[1] = 0;
    SetU16(out, 2, 0x4341);
    SetU16(out, 4, frames_);
    SetU16(out, 6, nodes_);
    SetU32(out, 12, static_cast<u32>(out.size()));
    out.insert(out.end(), pivots_.begin(), pivots_.end());
    Align4(out);
    SetU32(out, 16, static_cast<u32>(out.size()));
    out.insert(out.end(), fullRots_.begin(), fullRots_.end());
    Align4(out);
    out.insert(out.end(), data_.begin(), data_.end());
    for (u16 n = 0; n < nodes_; ++n) {
        // Node records come last and their offsets are 16 bits wide, so tables and data together
        // must leave them below 65536.
        SetU16(out, 20 + 2 * n, static_cast<u16>(out.size()));
        for (u32 w : nodeWords_[n]) PutU32(out, w);
    }
    return out;
}

std::vector<u8> WriteVisAnim(const std::vector<std::vector<bool>>& visible)
{
    const u16 frames = static_cast<u16>(visible.size());
    // The first frame sets the node count, and every other frame must have at least that many
    // values because they are read unchecked.
    const u16 nodes = frames ? static_cast<u16>(visible[0].size()) : 0;
    std::vector<u8> out(12, 0);
    out[0] = 'V';
    SetU16(out, 2, 0x5641);
    SetU16(out, 4, frames);
    SetU16(out, 6, nodes);
    // Rounded up to whole words, plus one extra word that stays zero.
    std::vector<u32> words((frames * nodes + 31) / 32 + 1, 0);
    for (u16 f = 0; f < frames; ++f)
        for (u16 n = 0; n < nodes; ++n)
            if (visible[f][n]) {
                // Bits run node by node within a frame, lowest bit first. With 3 nodes, frame 11
                // and node 2 give bit 35, which is bit 3 of word 1.
                const u32 b = f * nodes + n;
                words[b / 32] |= 1u << (b % 32);
            }
    for (u32 w : words) PutU32(out, w);
    return out;
}

std::vector<u8> WriteMatAlphaAnim(u16 frames, const std::vector<std::pair<std::string, u32>>& alphas)
{
    std::vector<u8> out(8, 0);
    out[0] = 'M';
    SetU16(out, 2, 0x4D41);
    SetU16(out, 4, frames);
    std::vector<std::string> names;
    std::vector<std::vector<u8>> entries;
    for (const auto& [name, alpha] : alphas) {
        names.push_back(name);
        std::vector<u8> e;
        for (int i = 0; i < 4; ++i) PutU32(e, 0);
        // Bit 29 goes with the constant in the low 16 bits; higher bits of alpha are dropped. The
        // four zero words before it make up the 20-byte entry.
        PutU32(e, (1u << 29) | (alpha & 0xFFFF));
        entries.push_back(e);
    }
    const std::vector<u8> dict = WriteDict(names, entries, 20);
    out.insert(out.end(), dict.begin(), dict.end());
    return out;
}

// Joins parts in argument order: Cat({sbc::Node(0, 1), sbc::Shape(0), sbc::End()}) gives 2, 0, 1,
// 5, 0, 1.
std::vector<u8> Cat(std::initializer_list<std::vector<u8>> parts)
{
    std::vector<u8> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace gfx3dtool
