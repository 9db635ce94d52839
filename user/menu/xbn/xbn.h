// The xbn document: an element tree stored as 20-byte records in pre-order, followed by a pool
// of zero-terminated names and string values. Menu layouts are authored as such trees.
//
// A document is checked once when it is taken (`xbnRelocate`): every name and string offset
// must land on a terminated string inside the pool, and every record's child and descendant
// counts must describe a subtree that lies inside its parent's. A document that fails is
// refused and has no root. The image is never written: offsets stay offsets and are resolved
// against the pool on each use, so the reader holds no address in a 32-bit word.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

inline constexpr u32 kXbnHeaderSize = 16;
inline constexpr u32 kXbnRecordSize = 20;
inline constexpr u32 kXbnCountOffset = 8;
inline constexpr u32 kXbnBatchSize = 32;

// Record value types.
enum : u32 {
    kXbnTypeString = 1,
    kXbnTypeInt = 2,
};

// One record as stored.
struct XbnRecordData {
    u32 name;        // offset in the pool
    u32 type;        // kXbnTypeString, kXbnTypeInt, other: no value
    u32 value;       // pool offset (string) or signed integer
    u32 children;    // direct children
    u32 descendants; // records in the subtree below
};
static_assert(sizeof(XbnRecordData) == kXbnRecordSize);

struct XbnDocument;

// A record of a checked document: the document and the record's index. A default (null)
// record stands for "none".
class XbnRecord {
public:
    XbnRecord() = default;
    XbnRecord(const XbnDocument* doc, u32 index) : doc_(doc), index_(index) {}

    explicit operator bool() const { return doc_ != nullptr; }
    bool operator==(const XbnRecord& o) const { return doc_ == o.doc_ && index_ == o.index_; }
    const XbnDocument* document() const { return doc_; }
    u32 index() const { return index_; }

    XbnRecordData data() const;
    // The record's name (never null on a record of a checked document; "" on a null record).
    const char* name() const;
    u32 nameOffset() const { return data().name; }
    u32 type() const { return data().type; }
    u32 childCount() const { return data().children; }
    u32 descendantCount() const { return data().descendants; }

private:
    const XbnDocument* doc_ = nullptr;
    u32 index_ = 0;
};

// The document handle: the image and where its records and pool lie. `relocated` is set once
// the image has been checked and taken.
struct XbnDocument {
    ByteSpan image;
    u32 count = 0;
    ByteSpan pool;
    bool relocated = false;
};

// The children of one name, fetched in batches of 32.
struct XbnBatch {
    XbnRecord items[kXbnBatchSize];
    s32 count = 0;
    s32 resume = 0;
};

// Checks the image and takes it into the handle; false (and the handle left empty) for a
// damaged image or a second call on a relocated handle. The image must stay alive and
// unchanged while the handle is used.
bool xbnRelocate(XbnDocument* doc, const void* image, std::size_t size);
// Why the last refused image was refused (tests and fatal messages).
const char* xbnLastError();

XbnRecord xbnGetRoot(const XbnDocument* doc);
XbnRecord xbnFirstChild(XbnRecord record);
XbnRecord xbnFindChild(XbnRecord record, const char* name);
XbnRecord xbnFindDescendant(XbnRecord record, const char* name);
s32 xbnCountByName(XbnRecord record, const char* name);
// True while more children of that name remain (call again with the same batch).
bool xbnGetChildren(XbnRecord record, const char* name, XbnBatch* out);
// The record after this record's subtree, or none past the end of the document.
XbnRecord xbnNextSibling(XbnRecord record);
// Typed values; a record of the other type is fatal (naming the record).
s32 xbnGetInt(XbnRecord record);
const char* xbnGetString(XbnRecord record);

// The source name of this reader's fatal checks.
inline constexpr const char* kXbnSource = "user/menu/xbn";
