/*
 * Stores the parameters that the presentation tasks are created with, so that other code can read
 * them back. Sound and effect tasks also thread themselves onto two global singly linked lists
 * through their own nextInList field: the constructor appends and the destructor removes. Walking
 * from either head therefore visits the living tasks, oldest first.
 */
#include "user/world/task/standin/presentation_tasks.h"

namespace world {
namespace {
WTAttrSoundTask* g_soundHead = nullptr;
WTAttrEffectTask* g_effectHead = nullptr;

template <typename T>
void linkTail(T*& head, T* task)
{
    // Walking the address of each link lets an empty list and a filled one be handled alike. The
    // new task's nextInList must already be null, or the list would not end at it.
    T** at = &head;
    while (*at) at = &(*at)->nextInList;
    *at = task;
}

template <typename T>
void unlink(T*& head, T* task)
{
    // Holding the link and not the node means that removing the head needs no special case. A task
    // that is not in the list leaves it unchanged.
    for (T** at = &head; *at; at = &(*at)->nextInList)
        if (*at == task) {
            *at = task->nextInList;
            return;
        }
}
}  // namespace

WTBGAlphaFader::WTBGAlphaFader(const u32 v[6]) : WorldTask(kName)
{
    for (u32 i = 0; i < 6; ++i) values[i] = v[i];
}

WTSpriteAlphaFade::WTSpriteAlphaFade(sys2d::Sprite3d* s, u32 a_, u32 b_, u32 c_)
    : WorldTask(kName), sprite(s), a(a_), b(b_), c(c_)
{
}

WTFollowCharacterEffect::WTFollowCharacterEffect(object::MapObject* chr, s32 eff, const FixedVec3& off)
    : WorldTask(kName), character(chr), effect(eff), offset(off)
{
}

WTAttrSoundTask::WTAttrSoundTask(AttrTaskKind k, const char* name, const AttrSoundParams& p)
    : WorldTask(name), kind(k), params(p)
{
    linkTail(g_soundHead, this);
}

WTAttrSoundTask::~WTAttrSoundTask() { unlink(g_soundHead, this); }

WTAttrEffectTask::WTAttrEffectTask(AttrTaskKind k, const AttrEffectParams& p) : WorldTask("attr se"), kind(k), params(p)
{
    linkTail(g_effectHead, this);
}

WTAttrEffectTask::~WTAttrEffectTask() { unlink(g_effectHead, this); }

WTAttrSoundTask* attrSoundTaskHead() { return g_soundHead; }
WTAttrEffectTask* attrEffectTaskHead() { return g_effectHead; }

static_assert(sizeof(WTBGAlphaFader) <= kWorldTaskUnitSize);
static_assert(sizeof(WTSpriteAlphaFade) <= kWorldTaskUnitSize);
static_assert(sizeof(WTFollowCharacterEffect) <= kWorldTaskUnitSize);
static_assert(sizeof(WTAttrSoundTask) <= kWorldTaskUnitSize);
static_assert(sizeof(WTAttrEffectTask) <= kWorldTaskUnitSize);

}  // namespace world
