/*
 * Checks a binary record tree once and then walks it by index arithmetic. Records lie parent
 * first, each followed by its whole subtree, so a first child is at index + 1 and the next sibling
 * lies behind the subtree. xbnRelocate() has to accept a document before xbnGetRoot() hands out a
 * record; the other functions rely on its checks and do not repeat them. A record refers to its
 * document by pointer, so the document must outlive it.
 */
#include "user/menu/xbn/xbn.h"

#include <cstring>

#include "platform/base/panic.h"

namespace {

const char* g_lastError = "";

XbnRecordData ReadRecord(const XbnDocument& doc, u32 index)
{
    XbnRecordData r{};
    // The offset is computed in 64 bits, since a large index times the record size could wrap in
    // 32.
    doc.image.read(kXbnHeaderSize + u64{index} * kXbnRecordSize, &r, sizeof r);
    return r;
}

// True when offset starts a zero-terminated string inside the pool.
bool IsPoolString(const ByteSpan& pool, u32 offset)
{
    if (offset >= pool.size) return false;
    return std::memchr(pool.data + offset, 0, pool.size - offset) != nullptr;
}

const char* PoolString(const XbnDocument& doc, u32 offset)
{
    return reinterpret_cast<const char*>(doc.pool.data + offset);
}

bool Refuse(const char* why)
{
    g_lastError = why;
    return false;
}

// Checks every record: strings inside the pool, and each record's children, walked by their
// subtree sizes, ending exactly where the record's own subtree ends.
bool CheckRecords(const XbnDocument& doc)
{
    for (u32 i = 0; i < doc.count; ++i) {
        const XbnRecordData r = ReadRecord(doc, i);
        if (!IsPoolString(doc.pool, r.name)) return Refuse("name outside the string pool");
        if (r.type == kXbnTypeString && !IsPoolString(doc.pool, r.value))
            return Refuse("string value outside the string pool");
        const u64 end = u64{i} + 1 + r.descendants;
        if (end > doc.count) return Refuse("subtree runs past the last record");
        if (r.children > r.descendants) return Refuse("more children than descendants");
        // With i = 0, 2 children and 3 descendants, end is 4. If the child at 1 has one
        // descendant, j moves to 3; a childless record there moves it to 4, which equals end.
        // Since j is tested against end, and end against count, each record read here exists.
        u64 j = u64{i} + 1;
        for (u32 c = 0; c < r.children; ++c) {
            if (j >= end) return Refuse("children run past their parent");
            j += 1 + u64{ReadRecord(doc, static_cast<u32>(j)).descendants};
        }
        if (j != end) return Refuse("children do not fill their parent's subtree");
    }
    return true;
}

// The index after a record's subtree (checked documents only).
u32 SubtreeEnd(const XbnRecord& r) { return r.index() + 1 + r.descendantCount(); }

}  // namespace

XbnRecordData XbnRecord::data() const
{
    if (!doc_) return XbnRecordData{};
    return ReadRecord(*doc_, index_);
}

const char* XbnRecord::name() const
{
    if (!doc_) return "";
    return PoolString(*doc_, data().name);
}

// Fills a local document and copies it to *doc only once all checks pass, so a refused image
// leaves *doc empty. A document that was already taken is refused before it is touched and keeps
// its contents.
bool xbnRelocate(XbnDocument* doc, const void* image, std::size_t size)
{
    if (!doc) return Refuse("no handle");
    if (doc->relocated) return Refuse("document already taken");
    *doc = XbnDocument{};
    const ByteSpan span(image, size);
    u32 count = 0;
    if (!span.readU32(kXbnCountOffset, count) || span.size < kXbnHeaderSize) return Refuse("header cut short");
    if (count == 0) return Refuse("no records");
    // Computed in 64 bits so that a huge count cannot wrap round and pass the size test below.
    const u64 poolStart = kXbnHeaderSize + u64{count} * kXbnRecordSize;
    if (poolStart > span.size) return Refuse("records run past the end of the file");
    XbnDocument checked;
    checked.image = span;
    checked.count = count;
    checked.pool = span.sub(poolStart, span.size - poolStart);
    if (!CheckRecords(checked)) return false;
    checked.relocated = true;
    *doc = checked;
    g_lastError = "";
    return true;
}

const char* xbnLastError() { return g_lastError; }

XbnRecord xbnGetRoot(const XbnDocument* doc)
{
    if (!doc || !doc->relocated) return {};
    return XbnRecord(doc, 0);
}

XbnRecord xbnFirstChild(XbnRecord record)
{
    if (!record || record.childCount() == 0) return {};
    return XbnRecord(record.document(), record.index() + 1);
}

XbnRecord xbnFindChild(XbnRecord record, const char* name)
{
    XbnRecord child = xbnFirstChild(record);
    for (u32 c = 0; child && c < record.childCount(); ++c) {
        if (std::strcmp(child.name(), name) == 0) return child;
        child = XbnRecord(record.document(), SubtreeEnd(child));
    }
    return {};
}

// Scans the subtree in storage order, so a deep match under an early child is returned before a
// direct child further on. The record itself is not considered.
XbnRecord xbnFindDescendant(XbnRecord record, const char* name)
{
    if (!record || record.childCount() == 0) return {};
    const u32 end = SubtreeEnd(record);
    for (u32 i = record.index() + 1; i < end; ++i) {
        const XbnRecord r(record.document(), i);
        if (std::strcmp(r.name(), name) == 0) return r;
    }
    return {};
}

s32 xbnCountByName(XbnRecord record, const char* name)
{
    if (!record || record.descendantCount() == 0) return 0;
    // Names are stored once, so records of one name share one offset.
    const XbnRecord first = xbnFindDescendant(record, name);
    if (!first) return 0;
    const u32 offset = first.nameOffset();
    s32 n = 0;
    const u32 end = SubtreeEnd(record);
    for (u32 i = record.index() + 1; i < end; ++i)
        if (XbnRecord(record.document(), i).nameOffset() == offset) ++n;
    return n;
}

// Delivers matching children in batches. Set count to 0 for the first call, then pass the same
// batch again as long as the result is true; a non-zero count is what marks a continuation.
bool xbnGetChildren(XbnRecord record, const char* name, XbnBatch* out)
{
    u32 i = 0;
    XbnRecord child = xbnFirstChild(record);
    if (out->count != 0) {
        // Continuation: skip the children delivered before.
        const s32 resume = out->resume;
        out->resume = 0;
        out->count = 0;
        if (resume < 0 || static_cast<u32>(resume) >= record.childCount()) return false;
        for (; i < static_cast<u32>(resume); ++i) child = XbnRecord(record.document(), SubtreeEnd(child));
    }
    for (; child && i < record.childCount(); ++i) {
        if (std::strcmp(child.name(), name) == 0) {
            // The batch is full and one more match exists, so its child position is kept for the
            // next call. Matches that fill the batch exactly end with false instead.
            if (out->count == static_cast<s32>(kXbnBatchSize)) {
                out->resume = static_cast<s32>(i);
                return true;
            }
            out->items[out->count++] = child;
        }
        child = XbnRecord(record.document(), SubtreeEnd(child));
    }
    return false;
}

// Returns whatever record follows the subtree, which for a last child lies outside the parent. If
// A at 1 has its only child at 2 and B is at 3, asking for the sibling of 2 gives B. Callers must
// therefore bound the walk by childCount() or an end index.
XbnRecord xbnNextSibling(XbnRecord record)
{
    if (!record) return {};
    const u32 next = SubtreeEnd(record);
    if (next >= record.document()->count) return {};
    return XbnRecord(record.document(), next);
}

s32 xbnGetInt(XbnRecord record)
{
    // An empty record halts here too; its name() is then an empty string, so the message can still
    // be formatted.
    if (!record || record.type() != kXbnTypeInt)
        OS_PanicHalt(kXbnSource, __LINE__, "<%s>のデータは文字列です。", record.name());
    return static_cast<s32>(record.data().value);
}

const char* xbnGetString(XbnRecord record)
{
    if (!record || record.type() != kXbnTypeString)
        OS_PanicHalt(kXbnSource, __LINE__, "<%s>のデータは数値です。", record.name());
    // The result points into the document's string pool and is valid only as long as that memory
    // is.
    return PoolString(*record.document(), record.data().value);
}
