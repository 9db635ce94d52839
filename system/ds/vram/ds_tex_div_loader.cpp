/*
 * Cuts transfer requests into pieces held in a fixed array that serves as a first-in, first-out
 * queue. A request checks for room, takes an id, pushes its pieces and then registers for the
 * vertical blank. Each blank takes one piece off the front, and the last one out ends the
 * registration before its handler is called. A whole texture block goes through the same requests
 * part by part. m_adding keeps a blank from taking pieces while a request is still being pushed.
 */
#include "system/ds/vram/ds_tex_div_loader.h"

#include <cstring>

#include "platform/base/do_nothing.h"
#include "platform/base/panic.h"

namespace {

constexpr const char* kSource = "system/ds/device/ds_tex_div_loader";

// The handheld's debug print channel: nothing on the PC.
template <typename... Args>
void debugPrint(const char* fmt, Args... args)
{
    DoNothing(fmt, args...);
}

constexpr const char* kRefused = "同時転送可能数を超えたので、リクエストを拒否しました(%s)\n";

u16 ReadU16(ByteSpan b, u64 at)
{
    u16 v = 0;
    b.readU16(at, v);
    return v;
}
u32 ReadU32(ByteSpan b, u64 at)
{
    u32 v = 0;
    b.readU32(at, v);
    return v;
}
// Sets bit 0 (loaded) of the u16 flag word at `at` of the block.
void SetLoaded(const G3dTex& tex, u32 at)
{
    // A flag word that does not fit in the block is skipped, so a short or empty block is never
    // written past its end.
    if (!tex.bytes().contains(at, 2)) return;
    u8* p = tex.mutableData() + at;
    // The word is little-endian, so its bit 0 lies in the first byte.
    p[0] |= 1;
}

}  // namespace

TexDivideLoader& TexDivideLoader::instance()
{
    // Never destroyed: textures held by other process-wide managers are released during exit,
    // after function-local statics made later than this one would already be gone.
    static TexDivideLoader* loader = new TexDivideLoader();
    return *loader;
}

TexDivideLoader::TexDivideLoader() = default;

TexDivideLoader::~TexDivideLoader() { unregisterVBlank(); }

const TexDivideLoader::Piece& TexDivideLoader::piece(u32 i) const
{
    if (i >= m_count) OS_PanicHalt(kSource, __LINE__, "vector invalid reference position.");
    return m_pieces[i];
}

u32 TexDivideLoader::piecesFor(s32 size)
{
    // Rounds up: 32,768 bytes make 1 piece, 32,769 make 2 and 70,000 make 3. A size below 1 makes
    // none, matching queueSplit, which then pushes nothing.
    return size < 1 ? 0 : (static_cast<u32>(size) + kPieceBytes - 1) / kPieceBytes;
}

void TexDivideLoader::push(const Piece& p)
{
    if (m_count >= kCapacity) OS_PanicHalt(kSource, __LINE__, "vector size over.");
    m_pieces[m_count++] = p;
}

void TexDivideLoader::queueSplit(u32 kind, std::uintptr_t src, std::uintptr_t vramAddr, s32 size, u32 id,
                                 Handler* handler)
{
    if (size < 1) return;
    u32 remaining = static_cast<u32>(size);
    // With > an exact multiple still leaves a full last piece for the push below the loop, which
    // carries the handler: 65,536 bytes become two pieces of 32,768, not two and an empty one.
    while (remaining > kPieceBytes) {
        push({kind, src, vramAddr, kPieceBytes, id, nullptr});
        src += kPieceBytes;
        vramAddr += kPieceBytes;
        remaining -= kPieceBytes;
    }
    push({kind, src, vramAddr, remaining, id, handler});
}

void TexDivideLoader::ensureRegistered()
{
    // The flag keeps the task from being registered twice, and a request that queued nothing does
    // not register at all.
    if (m_count == 0 || m_registered) return;
    m_registered = 1;
    registerVBlank();
}

s32 TexDivideLoader::tdlLoadTexRequest(const void* src, std::uintptr_t vramAddr, s32 size, Handler* handler)
{
    // Room for the whole request is checked before anything changes, so a refusal uses up no id
    // and leaves no half-queued texture. With 126 pieces waiting, a 70,000-byte texture needs 3
    // more and is refused.
    if (m_count + piecesFor(size) > kCapacity) {
        debugPrint(kRefused, "tdlLoadTexRequest");
        return -1;
    }
    m_adding = 1;
    const u32 id = m_nextId++;
    queueSplit(KIND_TEXTURE, reinterpret_cast<std::uintptr_t>(src), vramAddr, size, id, handler);
    m_adding = 0;
    ensureRegistered();
    return static_cast<s32>(id);
}

s32 TexDivideLoader::tdlLoadPlttRequest(const void* src, std::uintptr_t vramAddr, u32 size, Handler* handler)
{
    // A palette is queued as one piece, so a single free slot is enough.
    if (m_count >= kCapacity) {
        debugPrint(kRefused, "tdlLoadPlttRequest");
        return -1;
    }
    m_adding = 1;
    const u32 id = m_nextId++;
    push({KIND_PALETTE, reinterpret_cast<std::uintptr_t>(src), vramAddr, size, id, handler});
    m_adding = 0;
    ensureRegistered();
    return static_cast<s32>(id);
}

s32 TexDivideLoader::tdlLoad4x4TexRequests(const void* texelSrc, const void* indexSrc, std::uintptr_t vramAddr,
                                           s32 size, Handler* handler)
{
    const s32 indexSize = size / 2;
    // The index data is half as long as the texels. Both are counted together, so the pair is
    // taken whole or refused whole.
    if (m_count + piecesFor(size) + piecesFor(indexSize) > kCapacity) {
        debugPrint(kRefused, "tdlLoad4x4TexRequests");
        return -1;
    }
    // Halves the address within its 0x20000 block and adds 0x20000, or 0x30000 when bit 18 is set:
    // 0x8000 gives 0x24000 and 0x48000 gives 0x34000.
    const std::uintptr_t indexAddr = ((vramAddr >> 1) & 0xFFFF) + 0x20000 + ((vramAddr >> 2) & 0x10000);
    m_adding = 1;
    const u32 texelId = m_nextId++;
    // The texels go in first and without a handler; the queue keeps its order, so when the index
    // request reports, both are through.
    queueSplit(KIND_TEXTURE, reinterpret_cast<std::uintptr_t>(texelSrc), vramAddr, size, texelId, nullptr);
    const u32 indexId = m_nextId++;
    queueSplit(KIND_TEXTURE, reinterpret_cast<std::uintptr_t>(indexSrc), indexAddr, indexSize, indexId, handler);
    m_adding = 0;
    ensureRegistered();
    return static_cast<s32>(indexId);
}

s32 TexDivideLoader::tdlLoadTexResourceRequest(const G3dTex& tex, Handler* handler)
{
    const ByteSpan b = tex.bytes();
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(b.data);
    // The keys stand for the VRAM addresses (this platform keeps them beside the block).
    std::uintptr_t texKey = 0, tex4x4Key = 0;
    if (tex) {
        auto it = tex.file->texKeys.find(tex.offset);
        if (it != tex.file->texKeys.end()) {
            texKey = reinterpret_cast<std::uintptr_t>(it->second.first);
            tex4x4Key = reinterpret_cast<std::uintptr_t>(it->second.second);
        }
    }
    // The size words count units of 8 bytes: 0x1000 stands for 32,768 bytes.
    const s32 texSize = static_cast<s32>(ReadU16(b, 0x0C) * 8u);
    const s32 tex4x4Size = static_cast<s32>(ReadU16(b, 0x1C) * 8u);
    const u32 plttSize = ReadU16(b, 0x30) * 8u;
    const bool hasTex = tex && texSize != 0;
    const bool has4x4 = tex && tex4x4Size != 0;
    const bool hasPltt = tex && plttSize != 0;

    // Each part is its own request, refused on its own as the queue fills. The handler rides
    // on the last part present; when that part is absent or refused the handler would never
    // hear back (and a model texture would wait for ever), so it is told at once, with the id
    // of no request.
    Handler* texHandler = (!has4x4 && !hasPltt) ? handler : nullptr;
    Handler* plttHandler = (!has4x4 && hasPltt) ? handler : nullptr;
    s32 handlerRequest = -1;
    if (hasTex) {
        const s32 id = tdlLoadTexRequest(reinterpret_cast<const void*>(base + ReadU32(b, 0x14)), texKey, texSize,
                                         texHandler);
        if (texHandler) handlerRequest = id;
    }
    SetLoaded(tex, 0x10);
    if (hasPltt) {
        const s32 id = tdlLoadPlttRequest(reinterpret_cast<const void*>(base + ReadU32(b, 0x38)), ReadU32(b, 0x2C),
                                          plttSize, plttHandler);
        if (plttHandler) handlerRequest = id;
    }
    SetLoaded(tex, 0x32);
    if (has4x4) {
        // This part is queued last, so when it is present it takes the caller's handler itself.
        handlerRequest = tdlLoad4x4TexRequests(reinterpret_cast<const void*>(base + ReadU32(b, 0x24)),
                                               reinterpret_cast<const void*>(base + ReadU32(b, 0x28)), tex4x4Key,
                                               tex4x4Size, handler);
        SetLoaded(tex, 0x20);
    }
    if (handler && handlerRequest < 0) handler->onTransferred(kNoRequestId);
    return -1;
}

// The queue must hold at least one piece; with m_count at 0 the length of the move would wrap
// round.
void TexDivideLoader::completeFirst()
{
    // Copied out first, because the move overwrites slot 0 and the handler is needed afterwards.
    const Piece p = m_pieces[0];
    std::memmove(&m_pieces[0], &m_pieces[1], sizeof(Piece) * (m_count - 1));
    --m_count;
    if (m_count == 0) {
        // Cleared before the handler runs, so a handler that queues a new request finds the loader
        // unregistered and registers it again.
        m_registered = 0;
        unregisterVBlank();
    }
    // The copy into texture or palette memory is empty on this platform.
    if (p.handler) p.handler->onTransferred(p.requestId);
}

void TexDivideLoader::tdlCancelAll()
{
    m_registered = 0;
    unregisterVBlank();
    m_count = 0;
}

// The loop tests the live count, so requests that a handler queues during the flush are completed
// as well.
void TexDivideLoader::tdlFlush()
{
    m_registered = 0;
    unregisterVBlank();
    while (m_count) completeFirst();
}

// The pieces stay queued and complete in their turn; only the call at the end is dropped.
void TexDivideLoader::tdlForgetHandler(const Handler* handler)
{
    for (u32 i = 0; i < m_count; ++i)
        if (m_pieces[i].handler == handler) m_pieces[i].handler = nullptr;
}

void TexDivideLoader::onVBlank()
{
    if (m_adding || m_count == 0) return;
    completeFirst();
}
