// The global sprite manager: the registered sprites in one list ordered by plane and
// priority, animated once per frame and drawn interleaved with the BG layers by BG priority.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_render.h"

namespace sys2d {

class Sprite;

inline constexpr u32 kSpriteNodes = 512;  // at most 511 sprites are registered

struct SpriteNode {
    SpriteNode* next;
    Sprite* sprite;  // null: the node is free
};

struct SpriteList {
    SpriteNode* head;
    SpriteNode* tail;
    u32 count;
};

// The handheld's object-memory hook: checks its pointer and does nothing else.
using PlaneHook = s32 (*)(void* p);

struct RenderSurface {
    s32 viewPos[2];
    s32 viewSize[2];
    PlaneHook objectCallback;
    PlaneHook matrixCallback;
    u32 type;
};

struct PlaneRecord {
    u32 plane;
    u32 charOffset;   // running position in the plane's character memory (cells)
    u32 charOffset2;  // reset with it
    Emu2dRenderer renderer;
    RenderSurface surface;
};

// One request of the asynchronous loader (never queued in this system).
struct SpriteAsyncLoadRequest {
    Sprite* sprite;  // pointer-sized
    u32 kind;        // 1 = by base name, else by file names
    u32 plane;
    char name1[64];
    char name2[64];
    char name3[64];
    char name4[64];
};

inline constexpr u32 kAsyncRingEntries = 17;

class Manager {
public:
    static Manager& instance();

    void initialize(bool async);
    void terminate();
    bool addSprite(Sprite* sprite);
    bool removeSprite(Sprite* sprite);
    void setSpritePriority(Sprite* sprite, s32 priority);
    void clearSprites();
    s32 indexOfSprite(Sprite* sprite) const;
    void update();
    void preDraw() {}
    void draw(s32 depthTest);
    void setup2dCamera();

    // The sprites in list order (tests, debug pages).
    u32 spriteCount() const { return m_list.count; }
    Sprite* spriteAt(u32 index) const;
    PlaneRecord& planeRecord(u32 plane);
    bool isAsync() const { return m_async; }

    // Draws one sprite with its plane's renderer; false when nothing was drawn.
    bool drawSprite(Sprite* sprite);

    // Asynchronous loading: the ring of requests and the loader's one pass (kept for the
    // interface; nothing queues a request and no thread runs it).
    bool queueRequest(const SpriteAsyncLoadRequest& request);
    u32 pendingRequests() const;
    void runAsyncLoader();

private:
    Manager();
    void insert(SpriteNode* node);
    void unlink(SpriteNode* node);
    void resetPlane(u32 plane);
    void drainRing();

    SpriteList m_list{};
    SpriteNode m_pool[kSpriteNodes]{};
    PlaneRecord m_planes[3]{};
    bool m_async = false;
    SpriteAsyncLoadRequest m_ring[kAsyncRingEntries]{};
    u32 m_ringRead = 0;
    u32 m_ringWrite = 0;
};

// The object and matrix hooks of the planes (0 and 1 share a pair).
s32 Main2dObjectHook(void* pOam);
s32 Main2dMatrixHook(void* pMtx);
s32 Sub2dObjectHook(void* pOam);
s32 Sub2dMatrixHook(void* pMtx);

}  // namespace sys2d
