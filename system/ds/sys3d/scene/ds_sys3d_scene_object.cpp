/*
 * Draws a scene object's elements in list order, skipping invisible ones and rebinding a texture
 * only when its identity differs from the last one bound. The list links live inside the elements,
 * so adding, removing and destroying only relink nodes.
 */
#include "system/ds/sys3d/scene/ds_sys3d_scene_object.h"

#include "system/ds/sys3d/texture/ds_texture_object.h"

namespace ds::sys3d {

SceneElement::SceneElement() { node.data = this; }

void SceneElement::draw(void*) {}

TextureObject* SceneElement::getTextureObject()
{
    static BasicTextureObject noTexture;
    return &noTexture;
}

SceneObject::SceneObject() { node.data = this; }

SceneObject::~SceneObject() { children.clear(); }

void SceneObject::addChild(SceneElement* element)
{
    if (element == nullptr) return;
    children.insert(nullptr, &element->node, 1);
}

void SceneObject::removeChild(SceneElement* element)
{
    if (element == nullptr) return;
    children.erase(&element->node);
}

void SceneObject::draw(void* owner)
{
    const void* lastBound = nullptr;
    for (SLNode* n = children.head(); n != nullptr;) {
        // The next node is taken first: a child's draw must not see a half-walked list.
        SLNode* next = n->next;
        SceneElement* child = SLList<SceneElement>::dataOf(n);
        if (child->isVisible()) {
            TextureObject* tex = child->getTextureObject();
            // A null identity binds nothing and leaves lastBound alone, so visible children with
            // textures A, none, A bind A once, and the middle one draws with A still bound.
            const void* id = tex ? tex->getTexture() : nullptr;
            if (id != nullptr && id != lastBound) {
                tex->bind();
                lastBound = id;
            }
            child->draw(owner);
        }
        n = next;
    }
}

}  // namespace ds::sys3d
