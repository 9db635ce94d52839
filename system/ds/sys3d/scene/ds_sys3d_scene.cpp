/*
 * Keeps render objects in fixed-size layers and scene elements in a linked list, and draws both
 * once per frame. draw sends the layers through several passes in a set sequence, then draws the
 * enabled elements, and with pace set it also adjusts the frame start. The scene stores plain
 * pointers and does not delete what they point to, so a render object must be removed before it is
 * destroyed.
 */
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/utility/ds_util.h"

namespace ds::sys3d {

namespace {

constexpr const char* kSource = "ds_sys3d_scene";

StopWatch g_objectWatch;
StopWatch g_elementWatch;

// The handheld's system tick: its timer does not run on this platform and reads 0.
u64 SystemTick() { return 0; }

}  // namespace

Scene::Scene() { owner = this; }

Scene::~Scene() { clearElements(); }

void Scene::addRenderObject(SceneRenderObject* obj, u8 layer)
{
    // A wrong layer number is reported and ignored, while a full layer is an assertion failure.
    if (layer >= kLayerCount) {
        std::printf("[Scene::addRenderObject()] %d is wrong layer no!!\n", layer);
        return;
    }
    Layer& l = m_layers[layer];
    ORV_ASSERT_VECTOR(kSource, l.count < kLayerCapacity);
    l.items[l.count++] = obj;
    ++m_addCounters[layer];
}

void Scene::removeRenderObject(SceneRenderObject* obj)
{
    for (u32 layer = 0; layer < kLayerCount; ++layer) {
        Layer& l = m_layers[layer];
        for (u32 i = 0; i < l.count; ++i) {
            if (l.items[i] != obj) continue;
            // The last entry fills the gap, so removal can change the drawing order among objects
            // of equal draw order. One entry goes per call; an object added twice must be removed
            // twice.
            l.items[i] = l.items[l.count - 1];
            l.items[--l.count] = nullptr;
            --m_addCounters[layer];
            return;
        }
    }
    OS_PanicHalt(kSource, __LINE__, "Failed assertion render object is in the scene");
}

void Scene::clearRenderObjects()
{
    for (u32 layer = 0; layer < kLayerCount; ++layer) {
        m_layers[layer] = Layer();
        m_addCounters[layer] = 0;
    }
}

SceneRenderObject* Scene::getRenderObject(u32 layer, u32 index) const
{
    if (layer >= kLayerCount || index >= m_layers[layer].count) return nullptr;
    return m_layers[layer].items[index];
}

void Scene::addElement(SceneObject* object)
{
    if (object == nullptr) return;
    objects.insert(nullptr, &object->node, 1);
    object->scene = this;
}

void Scene::removeElement(SceneObject* object)
{
    if (object == nullptr) return;
    objects.erase(&object->node);
    object->scene = nullptr;
}

void Scene::clearElements()
{
    // The back pointers are cleared while the list can still be walked; after clear the elements
    // could no longer be reached from here.
    for (SLNode* n = objects.head(); n != nullptr; n = n->next) SLList<SceneObject>::dataOf(n)->scene = nullptr;
    objects.clear();
}

void Scene::setCamera(CCamera* cam)
{
    // The handheld's debug trace "**** Scene::setCamera ****" prints nothing here.
    if (cam == nullptr) return;
    camera = cam;
}

void Scene::drawLayerWithOrder(u32 layer, s32 order)
{
    const Layer& l = m_layers[layer];
    for (u32 i = 0; i < l.count; ++i)
        if (l.items[i]->getDrawOrder() == order) l.items[i]->draw();
}

void Scene::draw(bool pace)
{
    g_objectWatch.start();
    Emu3dGlobalSetPass(1);
    // Layer 0 is drawn here whatever the draw order. Its objects of order -1 are drawn again in
    // pass 2 before the other layers, and those of order 0 after them.
    for (u32 i = 0; i < m_layers[0].count; ++i) m_layers[0].items[i]->draw();
    Emu3dGlobalSetPass(2);
    drawLayerWithOrder(0, -1);
    Emu3dGlobalSetPass(0);
    // Order is the outer loop, so order -1 of all these layers is drawn before order 0 of the
    // first one.
    for (s32 order = -1; order <= 1; ++order)
        for (u32 layer = 1; layer < kLayerCount; ++layer) drawLayerWithOrder(layer, order);
    Emu3dGlobalSetPass(2);
    drawLayerWithOrder(0, 0);
    Emu3dGlobalSetPass(0);
    g_objectWatch.stop();
    g_elementWatch.start();
    drawElements();
    g_elementWatch.stop();

    if (!pace) return;
    CSystem& system = CSystem::instance();
    // The signed difference turns a frame tick ahead of the clock into a negative value, which the
    // range checks below reject.
    const s64 elapsed = static_cast<s64>(SystemTick() - system.getFrameTick());
    if (system.getFrameRate() == 30) {
        if (elapsed >= 0 && elapsed <= 8000) system.markFrameStart();
    } else if (system.getFrameRate() == 15) {
        if (elapsed >= 0 && elapsed <= 16000) system.markFrameStart();
        const s64 again = static_cast<s64>(SystemTick() - system.getFrameTick());
        if (again >= 0 && again <= 24000) system.markFrameStart();
    }
}

void Scene::drawElements()
{
    Geo3dMatrixMode(GEO3D_MTXMODE_TEXTURE);
    Geo3dIdentity();
    for (SLNode* n = objects.head(); n != nullptr;) {
        // The next node is read before drawing, so an element may remove itself from the scene
        // during its own draw.
        SLNode* next = n->next;
        SceneObject* object = SLList<SceneObject>::dataOf(n);
        if (object->isEnabled()) object->draw(owner);
        n = next;
    }
}

s64 Scene::getObjectDrawTicks() { return g_objectWatch.get(); }
s64 Scene::getElementDrawTicks() { return g_elementWatch.get(); }

}  // namespace ds::sys3d
