// Texture transfers spread over vertical blanks. Callers queue texture, 4x4 texture and
// palette transfers; the loader cuts them into pieces of at most 32,768 bytes and completes
// one piece per vertical-blank call, telling a request's handler when its last piece is
// through. On the PC the copy itself is empty (textures reach the graphics library through
// the texture cache); the queue, the ids and the handler timing remain. Main thread only.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/system/ds_blank_task.h"

class TexDivideLoader : public ds::CBlankTask {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        // Called once, after the last piece of the request that carries requestId.
        virtual void onTransferred(u32 requestId) = 0;
    };

    static constexpr u32 kPieceBytes = 32768;
    static constexpr u32 kCapacity = 128;
    static constexpr u32 kFirstRequestId = 10000;
    // The id a handler receives when the request that would have carried it was not queued.
    static constexpr u32 kNoRequestId = 0xFFFFFFFFu;

    enum Kind : u32 { KIND_TEXTURE = 0, KIND_PALETTE = 1 };

    // Addresses are pointer-sized: a source is a pointer into loaded data, a destination a
    // texture key's address on this platform.
    struct Piece {
        u32 kind;
        std::uintptr_t src;
        std::uintptr_t vramAddr;
        u32 size;  // 1..32,768
        u32 requestId;
        Handler* handler;  // only on a request's last piece
    };

    // The one loader of the program.
    static TexDivideLoader& instance();

    TexDivideLoader();
    ~TexDivideLoader() override;

    // Each returns the request id, or -1 when the queue cannot take the whole request.
    s32 tdlLoadTexRequest(const void* src, std::uintptr_t vramAddr, s32 size, Handler* handler);
    s32 tdlLoadPlttRequest(const void* src, std::uintptr_t vramAddr, u32 size, Handler* handler);
    // The texel request (no handler) and the palette-index request (the handler); returns
    // the index request's id.
    s32 tdlLoad4x4TexRequests(const void* texelSrc, const void* indexSrc, std::uintptr_t vramAddr, s32 size,
                              Handler* handler);
    // Queues the parts a texture block holds, each as its own request, and sets their loaded
    // bits; always -1. The handler is called exactly once: after the last piece of the last
    // part, or at once (with kNoRequestId) when that part is absent or was refused.
    s32 tdlLoadTexResourceRequest(const G3dTex& tex, Handler* handler);

    // Unregisters and empties the queue without calling any handler.
    void tdlCancelAll();
    // Unregisters and completes every queued piece now, in order.
    void tdlFlush();
    bool tdlIsEmpty() const { return m_count == 0; }
    // Drops the handler from every queued piece (for a handler that goes away first).
    void tdlForgetHandler(const Handler* handler);

    void onVBlank() override;
    void onHBlank(u32) override {}

    // Inspection (tests and the debug pages).
    u32 pieceCount() const { return m_count; }
    const Piece& piece(u32 i) const;
    u32 nextRequestId() const { return m_nextId; }
    bool isRegistered() const { return m_registered != 0; }

private:
    static u32 piecesFor(s32 size);
    void queueSplit(u32 kind, std::uintptr_t src, std::uintptr_t vramAddr, s32 size, u32 id, Handler* handler);
    void push(const Piece& p);
    void ensureRegistered();
    void completeFirst();

    Piece m_pieces[kCapacity] = {};
    u32 m_count = 0;
    u32 m_nextId = kFirstRequestId;
    u8 m_registered = 0;
    u8 m_adding = 0;
};
