/*
 * Keeps the list of sprites on the 2D planes, steps their animations and draws them between the
 * background layers, callbacks and text. Sprites sit in nodes from a fixed pool, linked so that
 * those of one 2D plane run from high to low priority; the manager holds pointers and does not own
 * them. Each frame update() advances or retires sprites and draw() paints from back to front. Load
 * requests wait in a ring until runAsyncLoader() works through them.
 */
#include "system/ds/sys2d/ds_sys2d_manager.h"

#include <algorithm>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"

namespace sys2d {

namespace {

constexpr const char* kSrc = "system/ds/sys2d/ds_sys2d_manager";

void DebugReport(const char*, ...) {}  // the handheld's debug print channel: silent here

bool IsPlane2d(u32 plane) { return plane == DS2D_OBJ_PLANE_MAIN2D || plane == DS2D_OBJ_PLANE_SUB2D; }

}  // namespace

// This hook and the three after it only reject null and report 0. resetPlane() installs them, the
// sub pair for plane 2 and the main pair for the others.
s32 Main2dObjectHook(void* pOam)
{
    if (!pOam) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (pOam)");
    return 0;
}

s32 Main2dMatrixHook(void* pMtx)
{
    if (!pMtx) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (pMtx)");
    return 0;
}

s32 Sub2dObjectHook(void* pOam)
{
    if (!pOam) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (pOam)");
    return 0;
}

s32 Sub2dMatrixHook(void* pMtx)
{
    if (!pMtx) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (pMtx)");
    return 0;
}

Manager& Manager::instance()
{
    static Manager manager;
    return manager;
}

Manager::Manager()
{
    for (u32 p = 0; p < 3; ++p) resetPlane(p);
}

PlaneRecord& Manager::planeRecord(u32 plane)
{
    ORV_ASSERT_INDEX(kSrc, plane < 3);
    return m_planes[plane];
}

// Sets the character offsets back to 0, so images loaded next are placed from the start again. The
// view sizes are fixed-point with 4096 as 1.0: 480 * 4096 is 0x1E0000.
void Manager::resetPlane(u32 plane)
{
    PlaneRecord& r = m_planes[plane];
    r.plane = plane;
    r.charOffset = 0;
    r.charOffset2 = 0;
    r.renderer = Emu2dRenderer{};
    r.surface.viewPos[0] = 0;
    r.surface.viewPos[1] = 0;
    r.surface.viewSize[0] = 0x1E0000;  // 480.0
    r.surface.viewSize[1] = 0x140000;  // 320.0
    r.surface.objectCallback = plane == 2 ? Sub2dObjectHook : Main2dObjectHook;
    r.surface.matrixCallback = plane == 2 ? Sub2dMatrixHook : Main2dMatrixHook;
    r.surface.type = plane;
}

// The platform's 2D resources go first, then the plane records and the sprite list that refer to
// them.
void Manager::initialize(bool async)
{
    m_async = async;
    Emu2dReleaseAll();
    for (u32 p = 0; p < 3; ++p) resetPlane(p);
    clearSprites();
    // The loader would be prepared as a handheld thread, which never runs on this platform.
    if (m_async) drainRing();
}

void Manager::terminate()
{
    if (m_async) drainRing();
}

// Forgets the sprites without releasing them. They keep their registered bit, which is why
// setSpritePriority() looks for a node before moving anything.
void Manager::clearSprites()
{
    m_list = SpriteList{};
    for (SpriteNode& n : m_pool) n = SpriteNode{};
}

// Places the node before the first sprite of its plane with the same or a lower priority: adding a
// 20 to 30, 20, 10 gives 30, new 20, old 20, 10. The lowest goes behind the last of its plane. A
// plane's first sprite, or one on no 2D plane, goes to the head. Sprite plane and priority must be
// set before this call.
void Manager::insert(SpriteNode* node)
{
    Sprite* s = node->sprite;
    node->next = nullptr;
    if (IsPlane2d(s->plane)) {
        SpriteNode* prev = nullptr;
        SpriteNode* lastSame = nullptr;
        for (SpriteNode* n = m_list.head; n; prev = n, n = n->next) {
            if (n->sprite->plane != s->plane) continue;
            if (n->sprite->priority <= s->priority) {
                node->next = n;
                // prev is the direct neighbour in the list, whatever its plane, since the loop
                // also moves it past sprites of other planes.
                if (prev) prev->next = node;
                else m_list.head = node;
                ++m_list.count;
                return;
            }
            lastSame = n;
        }
        if (lastSame) {
            node->next = lastSame->next;
            lastSame->next = node;
            if (m_list.tail == lastSame) m_list.tail = node;
            ++m_list.count;
            return;
        }
    }
    node->next = m_list.head;
    m_list.head = node;
    if (!m_list.tail) m_list.tail = node;
    ++m_list.count;
}

// The node stays tied to its sprite, so it can go straight back in through insert(). A node that
// is not listed changes nothing.
void Manager::unlink(SpriteNode* node)
{
    SpriteNode* prev = nullptr;
    for (SpriteNode* n = m_list.head; n; prev = n, n = n->next) {
        if (n != node) continue;
        if (prev) prev->next = n->next;
        else m_list.head = n->next;
        if (m_list.tail == n) m_list.tail = prev;
        n->next = nullptr;
        --m_list.count;
        return;
    }
}

// The list takes one sprite fewer than the pool has nodes. Duplicates are not looked for: a sprite
// added twice uses two nodes.
bool Manager::addSprite(Sprite* sprite)
{
    ORV_ASSERT_PTR(kSrc, sprite);
    if (m_list.count + 1 >= kSpriteNodes) {
        DebugReport("これ以上スプライトは追加できません");
        return false;
    }
    SpriteNode* node = nullptr;
    for (SpriteNode& n : m_pool)
        if (!n.sprite) {
            node = &n;
            break;
        }
    if (!node) return false;  // cannot happen while count stays below the pool size
    node->sprite = sprite;
    sprite->flags |= SPRITE_REGISTERED;
    insert(node);
    return true;
}

bool Manager::removeSprite(Sprite* sprite)
{
    for (SpriteNode* n = m_list.head; n; n = n->next) {
        if (n->sprite != sprite) continue;
        unlink(n);
        // A null sprite marks the node as free for addSprite().
        n->sprite = nullptr;
        sprite->flags &= ~SPRITE_REGISTERED;
        return true;
    }
    DebugReport("無いデータを削除しようとしました");
    return false;
}

void Manager::setSpritePriority(Sprite* sprite, s32 priority)
{
    ORV_ASSERT_PTR(kSrc, sprite);
    // Stored first, because insert() reads it to find the new place.
    sprite->priority = priority;
    if (!(sprite->flags & SPRITE_REGISTERED) || !IsPlane2d(sprite->plane)) return;
    // A copied sprite may carry the registered bit without a node: only a listed one moves.
    for (SpriteNode* n = m_list.head; n; n = n->next) {
        if (n->sprite != sprite) continue;
        unlink(n);
        insert(n);
        // Has to leave the loop here, as the node's next pointer now belongs to its new position.
        return;
    }
}

// The index is the current list position, so adding, removing or changing a priority can shift it.
// spriteAt() is the reverse lookup.
s32 Manager::indexOfSprite(Sprite* sprite) const
{
    s32 i = 0;
    for (const SpriteNode* n = m_list.head; n; n = n->next, ++i)
        if (n->sprite == sprite) return i;
    return -1;
}

Sprite* Manager::spriteAt(u32 index) const
{
    u32 i = 0;
    for (const SpriteNode* n = m_list.head; n; n = n->next, ++i)
        if (i == index) return n->sprite;
    return nullptr;
}

void Manager::update()
{
    for (SpriteNode* n = m_list.head; n;) {
        // Read ahead of the work, because removing the sprite clears its node's next pointer and
        // would end the walk early.
        SpriteNode* next = n->next;
        Sprite* s = n->sprite;
        // A sprite marked for release at its end goes once its animation has stopped running. One
        // without animation data is not retired this way, even with the flag set.
        if (s->animation.view() && (s->flags & SPRITE_RELEASE_AT_END) && !s->animation.controller.active) {
            s->release();
            removeSprite(s);
        } else if (!(s->flags & SPRITE_ANIM_STOPPED)) {
            s->tickAnim();
        }
        n = next;
    }
}

// Looks from the origin along negative z with y up, so a larger z is nearer to the viewer.
void Manager::setup2dCamera()
{
    const FixedVec3 pos{0, 0, 0};
    const FixedVec3 up{0, 4096, 0};
    const FixedVec3 target{0, 0, -4096};
    Geo3dLookAt(&pos, &up, &target, nullptr);
}

void Manager::draw(s32 depthTest)
{
    setup2dCamera();
    std::vector<Sprite*> sorted;
    sorted.reserve(m_list.count);
    for (SpriteNode* n = m_list.head; n; n = n->next) sorted.push_back(n->sprite);
    // Higher priorities are painted first and lower ones over them. The list is only ordered
    // within a plane, hence the sort; being stable, it keeps list order for equal priorities, so
    // within a plane the older sprite covers the newer.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Sprite* a, const Sprite* b) { return a->priority > b->priority; });
    Emu2dSetupProjection(depthTest != 0);
    // From background priority 3 down to 0, so 0 ends on top. In each round layers come first,
    // then callbacks, sprites and text. A sprite whose bgPriority is outside 0-3 is not drawn.
    for (s32 p = 3; p >= 0; --p) {
        Emu2dDrawBgLayers(static_cast<u32>(p));
        Emu2dDrawCallbacks(static_cast<u32>(p));
        for (Sprite* s : sorted)
            if (s->bgPriority == p) drawSprite(s);
        Emu2dDrawTextItems(static_cast<u32>(p));
    }
    Emu2dSetupProjection(false);
}

bool Manager::drawSprite(Sprite* s)
{
    // A zero scale on either axis leaves nothing to see, so the renderer is not started.
    if ((s->flags & SPRITE_HIDDEN) || s->scale[0] == 0 || s->scale[1] == 0) return false;
    // A cell that was never loaded has no plane (0xFF): it has nothing to draw with.
    if (s->plane > DS2D_OBJ_PLANE_SUB2D) return false;
    Emu2dRenderer* r = &m_planes[s->plane].renderer;
    Emu2dSetRendererImageProxy(r, &s->imageProxy, &s->paletteProxy);
    Emu2dBeginRendering(r);
    // Keeps this sprite's transform from reaching the next one; the matching pop is after the
    // drawing. The priority is subtracted in raw fixed-point units, so 4096 steps of priority move
    // z by only 1.0.
    Emu2dPushMtx();
    // z = 1020.0 - priority, wrapping like the handheld for extreme priorities.
    Emu2dTranslate(s->position[0], s->position[1], static_cast<s32>(0x3FC000u - static_cast<u32>(s->priority)));
    // Skipped when the sprite is unrotated and at scale 1.0 (4096) on both axes.
    if (s->rotation != 0 || s->scale[0] != 4096 || s->scale[1] != 4096) {
        Emu2dRotZ(static_cast<u16>(AngleSin(s->rotation)), static_cast<u16>(AngleCos(s->rotation)));
        Emu2dScale(s->scale[0], s->scale[1], 4096);
    }
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, s->polygonId, s->alpha, 0);
    // The colour is split from its lowest byte up: 0x102030 passes 0x30, 0x20, 0x10. Alpha is
    // widened from 0-31 to 0-255, so 31 gives 255 and 16 gives 131.
    Emu2dSetRendererColor(r, static_cast<u8>(s->color & 0xFF), static_cast<u8>((s->color >> 8) & 0xFF),
                          static_cast<u8>((s->color >> 16) & 0xFF), static_cast<u8>(s->alpha * 255 / 31));
    Emu2dSetRendererFlipH(r, s->flipH != 0);
    Emu2dSetRendererFlipV(r, s->flipV != 0);
    // Animation data wins over a fixed cell; a sprite with neither draws nothing.
    if (s->animation.view()) {
        CellAnimation* c = s->getAnimController();
        Emu2dDrawCellAnimation(c);
    } else if (s->currentCell) {
        Emu2dDrawCell(s->currentCell);
    }
    Emu2dPopMtx();
    Emu2dEndRendering();
    return true;
}

// Asynchronous loading.

void Manager::drainRing() { m_ringRead = m_ringWrite; }

// The ring size is added before subtracting so that the unsigned result cannot wrap: with write at
// 1 and read at the last entry, the count is 2.
u32 Manager::pendingRequests() const { return (m_ringWrite + kAsyncRingEntries - m_ringRead) % kAsyncRingEntries; }

bool Manager::queueRequest(const SpriteAsyncLoadRequest& request)
{
    const u32 next = (m_ringWrite + 1) % kAsyncRingEntries;
    // One entry always stays free, since equal indexes mean an empty ring. A full ring, or a
    // request without a sprite, is refused.
    if (next == m_ringRead || !request.sprite) return false;
    m_ring[m_ringWrite] = request;
    m_ringWrite = next;
    request.sprite->flags |= SPRITE_ASYNC_PENDING;
    return true;
}

void Manager::runAsyncLoader()
{
    DebugReport("SpriteAsyncLoadProcess Wakeup !!!");
    // Ends the 64th character with a terminator whatever was stored, and turns an empty name into
    // null, which the loaders can take as no file.
    auto name = [](char* n) -> const char* {
        n[63] = '\0';
        return n[0] ? n : nullptr;
    };
    while (m_ringRead != m_ringWrite) {
        // Works on a copy, since advancing the read index frees the entry for a new request while
        // this one is still loading.
        SpriteAsyncLoadRequest r = m_ring[m_ringRead];
        m_ringRead = (m_ringRead + 1) % kAsyncRingEntries;
        // Kind 1 uses the first name as a base name; any other kind passes four separate file
        // names.
        if (r.kind == 1)
            r.sprite->loadByName(r.plane, name(r.name1));
        else
            r.sprite->loadFiles(r.plane, name(r.name1), name(r.name2), name(r.name3), name(r.name4));
        // Cleared only after the load returns, so the bit stays set while the sprite is being
        // filled.
        r.sprite->flags &= ~SPRITE_ASYNC_PENDING;
    }
    DebugReport("SpriteAsyncLoadProcess Sleep ...");
}

}  // namespace sys2d
