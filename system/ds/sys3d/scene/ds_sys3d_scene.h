// The scene every game part draws once per frame: four layers of at most 32 render objects,
// drawn in a fixed order of passes (opaque first, translucent parts ordered by draw order),
// then the scene objects of the effect library. The scene keeps a camera pointer for its
// owner; it never applies it. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys3d/model/ds_sys3d_scene_render_object.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene_object.h"
#include "system/ds/utility/ds_linklist.h"

namespace ds::sys3d {

class CCamera;

class Scene {
public:
    static constexpr u32 kLayerCount = 4;
    static constexpr u32 kLayerCapacity = 32;

    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Unlinks the scene objects (they are not owned).
    ~Scene();

    // A layer of 4 or more is printed and ignored; a 33rd object in a layer is fatal.
    void addRenderObject(SceneRenderObject* obj, u8 layer);
    // The layer's last entry takes the removed one's place. An object in no layer is fatal.
    void removeRenderObject(SceneRenderObject* obj);
    void clearRenderObjects();
    void addElement(SceneObject* object);
    void removeElement(SceneObject* object);
    void clearElements();
    // Null is ignored.
    void setCamera(CCamera* cam);
    CCamera* getCamera() const { return camera; }

    // The passes, then the scene objects; with `pace`, the frame start is marked again at
    // the frame rates of 30 and 15.
    void draw(bool pace);
    // Texture matrix reset, then each enabled scene object in list order.
    void drawElements();

    // Ticks of the render objects and scene objects of the last draw (engine-wide).
    static s64 getObjectDrawTicks();
    static s64 getElementDrawTicks();
    static s64 getDrawTicks() { return getObjectDrawTicks() + getElementDrawTicks(); }

    u32 getLayerSize(u32 layer) const { return layer < kLayerCount ? m_layers[layer].count : 0; }
    SceneRenderObject* getRenderObject(u32 layer, u32 index) const;
    s32 getAddCounter(u32 layer) const { return layer < kLayerCount ? m_addCounters[layer] : 0; }

    void* owner = nullptr;  // handed to every scene object's draw; the scene itself at first
    SLList<SceneObject> objects;
    CCamera* camera = nullptr;

private:
    struct Layer {
        SceneRenderObject* items[kLayerCapacity] = {};
        u32 count = 0;
    };
    void drawLayerWithOrder(u32 layer, s32 order);

    Layer m_layers[kLayerCount];
    s32 m_addCounters[kLayerCount] = {};
};

}  // namespace ds::sys3d
