// What the effect library hangs into a scene: scene objects, each drawing its own list of
// scene elements (particle batches), binding each element's texture only when it changes.
#pragma once

#include "platform/base/types.h"
#include "system/ds/utility/ds_linklist.h"

namespace ds {
class TextureObject;
}

namespace ds::sys3d {

class Scene;

class SceneElement {
public:
    SceneElement();
    SceneElement(const SceneElement&) = delete;
    SceneElement& operator=(const SceneElement&) = delete;
    virtual ~SceneElement() = default;

    // Nothing in the base.
    virtual void draw(void* owner);
    virtual bool isVisible() { return true; }
    // The base gives one shared texture object without a texture.
    virtual TextureObject* getTextureObject();

    // The element's node in its parent's list (data = the element).
    SLNode node;
};

class SceneObject {
public:
    SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Unlinks every child (the children are not owned).
    virtual ~SceneObject();

    // Each visible child in list order: its texture bound when it differs from the last one
    // bound in this walk, then its draw.
    virtual void draw(void* owner);
    virtual bool isEnabled() { return enabled != 0; }
    virtual void setEnabled(u8 on) { enabled = on; }

    void addChild(SceneElement* element);
    void removeChild(SceneElement* element);

    Scene* scene = nullptr;  // set by Scene::addElement
    SLNode node;              // the object's node in the scene's list (data = the object)
    SLList<SceneElement> children;
    u8 enabled = 1;
};

}  // namespace ds::sys3d
