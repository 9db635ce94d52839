/*
 * Groups sound ids into numbered categories, caps how many each may hold and gives the members a
 * shared volume and pause. Initialize builds the table that Find and Update read, and Release
 * frees it. AddSound makes room in a full category, then brings the newcomer to the current volume
 * and pause state; Update moves the fades on. Members are kept as ids and looked up again at each
 * use, so a sound may vanish between calls.
 */
#include "sound/system/category.h"

#include <new>

#include "sound/mixer/sound_impl.h"
#include "sound/system/sound_impl_access.h"
#include "sound/system/sound_log.h"
#include "sound/system/sound_manager.h"

namespace KOVA {
namespace {

CategoryImpl** g_categories = nullptr;
s32 g_count = 0;
bool g_registered = false;

// Gives the sound the category's volume; the voice hears of it only when it changed.
void ApplyCategoryVolume(SoundImpl& s, f32 value)
{
    if (SoundCategoryVolume(s) != value) SoundSetCategoryVolume(s, value);
}

bool IsGoneOrFinished(u32 id)
{
    SoundImpl* s = SoundManager::Find(id);
    return !s || SoundState(*s) == SOUND_FINISHED;
}

}  // namespace

CategoryImpl::CategoryImpl(s32 number, s32 maxSounds) : m_number(number), m_maxSounds(maxSounds)
{
    m_valid = m_members.Initialize(maxSounds);
}

s8 CategoryImpl::AddSound(u32 soundId)
{
    SoundImpl* sound = SoundManager::Find(soundId);
    if (!sound) return 0;

    if (m_members.Count() >= m_maxSounds) {
        bool freed = false;
        for (auto* n = m_members.Head(); n; n = n->next) {
            if (IsGoneOrFinished(n->value)) {
                // Remove relinks the node into the free list, so its next pointer no longer leads
                // to members and the walk has to end here.
                m_members.Remove(n->index);
                freed = true;
                break;
            }
        }
        if (!freed) {
            SoundImpl* lowest = nullptr;
            for (auto* n = m_members.Head(); n; n = n->next) {
                SoundImpl* m = SoundManager::Find(n->value);
                if (m && (!lowest || SoundPriority(*m) < SoundPriority(*lowest))) lowest = m;
            }
            if (lowest) {
                // On equal priority the member yields: a newcomer of 5 against a lowest of 5 stops
                // the member, one of 4 is stopped itself. Either way the stopped sound keeps its
                // slot for now, so the append below can grow the list past the limit.
                if (SoundPriority(*sound) < SoundPriority(*lowest)) SoundStop(*sound, 0);
                else SoundStop(*lowest, 0);
            }
            Warn("CategoryImpl::AddSound category over maxsounds!! System stopped a low priority sound.[%d]",
                 static_cast<int>(m_number));
        }
    }

    if (m_members.Append(soundId, nullptr) < 0) {
        Warn("CategoryImpl::AddSound category list append failed!!");
        return -1;
    }
    ApplyCategoryVolume(*sound, m_volume.Value());
    if (m_pauseCount > 0) SoundPause(*sound, static_cast<u32>(m_pauseFadeMs));
    return 0;
}

void CategoryImpl::Update(f32 elapsedMs)
{
    if (m_volume.flags & 1u) {
        m_volume.elapsed += static_cast<s32>(elapsedMs);
        if (m_volume.elapsed >= m_volume.duration) {
            m_volume.elapsed = m_volume.duration;
            m_volume.flags &= ~1u;
        }
    }
    // What is left of the pause fade, handed to a sound that joins a paused category; the floor at
    // zero keeps the cast to u32 in AddSound valid.
    m_pauseFadeMs -= elapsedMs;
    if (m_pauseFadeMs < 0.0f) m_pauseFadeMs = 0.0f;

    const f32 value = m_volume.Value();
    auto* n = m_members.Head();
    while (n) {
        auto* next = n->next;
        if (SoundImpl* s = SoundManager::Find(n->value)) ApplyCategoryVolume(*s, value);
        else m_members.Remove(n->index);
        n = next;
    }
}

s8 CategoryManager::Initialize(const CategoryConfig& config)
{
    if (config.count < 1) return 0;
    // More than eight categories have no limits to read.
    const s32 count = config.count > 8 ? 8 : config.count;
    // The trailing parentheses null every slot, so a category with limit 0 or a failed allocation
    // reads as absent in Find and Update.
    CategoryImpl** array = new (std::nothrow) CategoryImpl*[static_cast<std::size_t>(count)]();
    if (!array) return -1;
    for (s32 i = 0; i < count; ++i) {
        if (config.maxSounds[i] == 0) continue;
        array[i] = new (std::nothrow) CategoryImpl(i, static_cast<s32>(config.maxSounds[i]));
    }
    g_categories = array;
    g_count = count;
    g_registered = true;
    return 0;
}

s8 CategoryManager::Release()
{
    for (s32 i = 0; i < g_count; ++i) delete g_categories[i];
    delete[] g_categories;
    g_categories = nullptr;
    g_count = 0;
    g_registered = false;
    return 0;
}

void CategoryManager::Update(f32 elapsedMs)
{
    if (!g_categories) return;
    for (s32 i = 0; i < g_count; ++i)
        if (g_categories[i]) g_categories[i]->Update(elapsedMs);  // slots of limit 0 stay empty
}

CategoryImpl* CategoryManager::Find(u32 number)
{
    // Number 1 is slot 0; refusing 0 first keeps number - 1 from wrapping.
    if (!g_categories || number < 1 || number > static_cast<u32>(g_count)) return nullptr;
    return g_categories[number - 1];
}

bool CategoryManager::Registered() { return g_registered; }

}  // namespace KOVA
