// The play rules stored in a sound's header: which playing sounds the new one concerns (the
// filter), which of them meet the condition groups, and what happens to them and to the new
// sound (stop, fade, lower, refuse).
#include <cmath>
#include <cstring>

#include "platform/base/byte_span.h"
#include "sound/file/akb.h"
#include "sound/system/sound_manager.h"
#include "sound/system/voice.h"
#include "sound/system/voice_starter.h"

namespace KOVA {
namespace {

struct RuleAction {
    u8 onNew = 0;
    u8 onTargets = 0;
    u32 newValue = 0;
    u32 targetValue = 0;
};

struct RuleTerm {
    u8 code = 0;
    u32 value = 0;
};

struct RuleGroup {
    RuleTerm terms[2];
    u8 combine = 0;
    u8 termCount = 0;
    RuleAction action;
};

struct RuleBlock {
    ByteSpan bytes;
    u16 groupId = 0;
    u16 filterGroupId = 0;
    u8 filter = 0;
    u32 groupCount = 0;
    u32 low = 0;
    u32 high = 0;
    RuleAction defaultAction;
};

enum FilterBits : u8 {
    FILTER_GROUP = 0x01,
    FILTER_NUMBER_RANGE = 0x02,
    FILTER_SAME_NUMBER = 0x04,
    FILTER_SAME_THOUSAND = 0x08,
    FILTER_INSTANCE_GROUP = 0x10,
};

RuleAction ReadAction(ByteSpan b, u64 at)
{
    RuleAction a;
    b.readU8(at + 0, a.onNew);
    b.readU8(at + 1, a.onTargets);
    b.readU32(at + 4, a.newValue);
    b.readU32(at + 8, a.targetValue);
    return a;
}

// The sound header's rule block, or false when it has none (version-0 "AKB " header, or a
// block too short for its fixed part).
bool GetRuleBlock(const void* header, RuleBlock& out)
{
    const u32 offset = AkbGetRuleBlockOffset(header);
    const u16 size = AkbGetRuleBlockSize(header);
    if (offset == 0xFFFFFFFFu || size < 0x1C) return false;
    out.bytes = ByteSpan(static_cast<const u8*>(header) + offset, size);
    u8 count = 0;
    out.bytes.readU16(0x02, out.groupId);
    out.bytes.readU16(0x04, out.filterGroupId);
    out.bytes.readU8(0x06, out.filter);
    out.bytes.readU8(0x07, count);
    out.bytes.readU32(0x08, out.low);
    out.bytes.readU32(0x0C, out.high);
    out.defaultAction = ReadAction(out.bytes, 0x10);
    // Only the groups that lie inside the block are used.
    const u32 room = (size - 0x1Cu) / 24u;
    out.groupCount = count < room ? count : room;
    return true;
}

RuleGroup ReadGroup(const RuleBlock& block, u32 j)
{
    const u64 at = 0x1C + 24ull * j;
    RuleGroup g;
    block.bytes.readU8(at + 0, g.terms[0].code);
    block.bytes.readU8(at + 1, g.terms[1].code);
    block.bytes.readU8(at + 2, g.combine);
    block.bytes.readU8(at + 3, g.termCount);
    block.bytes.readU32(at + 4, g.terms[0].value);
    block.bytes.readU32(at + 8, g.terms[1].value);
    g.action = ReadAction(block.bytes, at + 0x0C);
    return g;
}

bool PassesFilter(const RuleBlock& rules, SoundImpl& self, SoundImpl& other)
{
    const void* otherHeader = other.GetHeader();
    if (rules.filter & FILTER_GROUP) {
        RuleBlock otherRules;
        // Other sounds without rules (version-0 headers) pass.
        if (GetRuleBlock(otherHeader, otherRules) && otherRules.groupId != rules.filterGroupId) return false;
    }
    const u32 otherNumber = AkbGetSoundNumber(otherHeader);
    const u32 selfNumber = AkbGetSoundNumber(self.GetHeader());
    if ((rules.filter & FILTER_NUMBER_RANGE) && (otherNumber < rules.low || otherNumber > rules.high)) return false;
    if ((rules.filter & FILTER_SAME_NUMBER) && otherNumber != selfNumber) return false;
    if ((rules.filter & FILTER_SAME_THOUSAND) && otherNumber / 1000 != selfNumber / 1000) return false;
    if (rules.filter & FILTER_INSTANCE_GROUP) {
        if (!self.HasInstanceGroup() || !other.HasInstanceGroup()) return false;
        if (self.InstanceGroupId() != other.InstanceGroupId()) return false;
    }
    return true;
}

bool EvalTerm(const RuleTerm& t, SoundImpl& self, SoundImpl& other, s32 previousCount)
{
    if ((t.code & 0xF0) > 0x50) return false;
    switch (t.code & 0x0F) {
    case 0: return true;
    case 1: return AkbCompareInt(t.code, static_cast<s32>(other.PlayedMs()), static_cast<s32>(t.value));
    case 2: {
        f32 v;
        std::memcpy(&v, &t.value, sizeof v);
        return AkbCompareFloat(t.code, other.GetEffectiveVolume(), v);
    }
    case 4: return AkbCompareInt(t.code, previousCount, static_cast<s32>(t.value));
    case 5: return AkbCompareInt(t.code, other.GetPriority(), static_cast<s32>(t.value));
    case 6:
        if (!self.HasInstanceGroup() || !other.HasInstanceGroup()) return false;
        return AkbCompareInt(t.code, other.InstanceGroupId(), self.InstanceGroupId());
    default: return false;
    }
}

bool GroupHolds(const RuleGroup& g, SoundImpl& self, SoundImpl& other, s32 previousCount)
{
    if (g.termCount == 0) return false;
    const bool t0 = EvalTerm(g.terms[0], self, other, previousCount);
    if (g.termCount == 1) return t0;
    const bool t1 = EvalTerm(g.terms[1], self, other, previousCount);
    return g.combine == 0 ? (t0 && t1) : t1;
}

template <typename F>
void ForEachTarget(SoundImpl& self, u8 level, F f)
{
    for (auto* n = SoundManager::List().Head(); n; n = n->next) {
        SoundImpl* o = n->value;
        if (o && o != &self && o->RuleMatchCounter() == level) f(*o);
    }
}

void ActOnTargets(SoundImpl& self, u8 level, const RuleAction& a)
{
    switch (a.onTargets) {
    case 1:
        ForEachTarget(self, level, [](SoundImpl& o) {
            const s32 st = o.State();
            if (st <= SOUND_PLAY_WAITING) {
                o.SetState(SOUND_FINISHED);
            } else if (st == SOUND_PLAYING || st == SOUND_FINISH_WAITING) {
                o.PlayStopFade() = FadeValue::At(0.0f);
                if (Voice* v = o.GetVoice()) v->Stop();
                o.SetState(SOUND_FINISH_WAITING);
            }
        });
        break;
    case 3: ForEachTarget(self, level, [&](SoundImpl& o) { o.Stop(a.targetValue); }); break;
    case 5: {
        SoundImpl* lowest = nullptr;
        s32 best = 256;
        ForEachTarget(self, level, [&](SoundImpl& o) {
            if (o.GetPriority() < best) {
                best = o.GetPriority();
                lowest = &o;
            }
        });
        if (lowest) lowest->Stop(0);
        break;
    }
    case 7: {
        const f32 volume = static_cast<f32>(a.targetValue & 0xFF) * 0.01f;
        const s32 ms = static_cast<s32>(a.targetValue) >> 8;
        ForEachTarget(self, level, [&](SoundImpl& o) { o.SetRuleVolume(ms > 0 ? static_cast<u32>(ms) : 0, volume); });
        break;
    }
    case 8: {
        SoundImpl* first = nullptr;
        ForEachTarget(self, level, [&](SoundImpl& o) {
            if (!first) first = &o;
        });
        if (first) first->Stop(0);
        break;
    }
    case 13: {
        SoundImpl* quietest = nullptr;
        f32 best = 1.1f;
        ForEachTarget(self, level, [&](SoundImpl& o) {
            const f32 v = o.GetEffectiveVolume();
            if (v < best) {
                best = v;
                quietest = &o;
            }
        });
        if (quietest) quietest->Stop(0);
        break;
    }
    default: break;
    }
}

// Applies the action on the new sound; false refuses it.
bool ActOnNew(SoundImpl& self, const RuleAction& a)
{
    switch (a.onNew) {
    case 1:
        self.RuleVolumeFade() = FadeValue::At(0.0f);
        self.SetRuleVolume(a.newValue, 1.0f);
        return true;
    case 7: return false;
    case 10: {
        f32 v;
        std::memcpy(&v, &a.newValue, sizeof v);
        // A volume from the file that is no number (or endless) would poison the mix: ignored.
        if (std::isfinite(v)) self.SetRuleVolume(0, v < 0.0f ? 0.0f : v);
        return true;
    }
    default: return true;
    }
}

bool WithinSoundLimit()
{
    if (kSoundLimit <= 0 || SoundManager::List().Count() <= kSoundLimit) return true;
    s32 live = 0;
    for (auto* n = SoundManager::List().Head(); n; n = n->next) {
        const SoundImpl* o = n->value;
        if (!o || o->State() == SOUND_FINISHED) continue;
        if ((o->State() >= SOUND_READY && o->State() <= SOUND_FINISH_WAITING) || o->PauseState() == SOUND_PAUSED) ++live;
    }
    return live <= kSoundLimit;
}

}  // namespace

bool CheckPlayRules(SoundImpl& self)
{
    bool result = true;
    RuleBlock rules;
    if (GetRuleBlock(self.GetHeader(), rules)) {
        s32 passed = 0;
        for (auto* n = SoundManager::List().Head(); n; n = n->next) {
            SoundImpl* o = n->value;
            if (!o) continue;
            o->RuleMatchCounter() = 0;
            if (o == &self || o->State() != SOUND_PLAYING) continue;
            if (PassesFilter(rules, self, *o)) {
                o->RuleMatchCounter() = 1;
                ++passed;
            }
        }
        if (passed > 0) {
            s32 level = 1;
            s32 previous = passed;
            for (u32 j = 0; j < rules.groupCount; ++j) {
                const RuleGroup g = ReadGroup(rules, j);
                s32 count = 0;
                if (g.termCount > 0) {
                    for (auto* n = SoundManager::List().Head(); n; n = n->next) {
                        SoundImpl* o = n->value;
                        if (!o || o == &self || o->RuleMatchCounter() == 0) continue;
                        if (GroupHolds(g, self, *o, previous)) {
                            ++o->RuleMatchCounter();
                            ++count;
                        }
                    }
                }
                if (count > 0) level = static_cast<s32>(j) + 2;
                previous = count;
            }
            if (level >= 1 && level <= 5) {
                const RuleAction action = level == 1 ? rules.defaultAction : ReadGroup(rules, static_cast<u32>(level - 2)).action;
                ActOnTargets(self, static_cast<u8>(level), action);
                result = ActOnNew(self, action);
            }
        }
    }
    if (!WithinSoundLimit()) result = false;
    return result;
}

}  // namespace KOVA
