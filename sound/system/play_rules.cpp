// The play rules stored in a sound's header: which playing sounds the new one concerns (the
// filter), which of them meet the condition groups, and what happens to them and to the new
// sound (stop, fade, lower, refuse).
#include <cmath>
#include <cstring>

#include "platform/base/byte_span.h"
#include "sound/file/akb.h"
#include "sound/file/akb_rules.h"
#include "sound/system/sound_manager.h"
#include "sound/system/voice.h"
#include "sound/system/voice_starter.h"

namespace KOVA {
namespace {

// One code and one value for each side. How a value is read depends on its code: a fade time, the
// bits of a float, or a volume and a time packed together.
struct RuleAction {
    u8 onNew = 0;
    u8 onTargets = 0;
    u32 newValue = 0;
    u32 targetValue = 0;
};

// The code packs a comparison and a kind under two masks; the kind decides whether the value is
// compared as a signed integer, taken as float bits or ignored.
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

// The decoded fixed part of a rule block. The span points into the sound's header and owns
// nothing, so the header must outlive this struct; the groups are decoded from it later, one at a
// time.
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

RuleAction ReadAction(ByteSpan b, u64 at)
{
    RuleAction a;
    b.readU8(at + ACTION_ON_NEW, a.onNew);
    b.readU8(at + ACTION_ON_TARGETS, a.onTargets);
    b.readU32(at + ACTION_NEW_VALUE, a.newValue);
    b.readU32(at + ACTION_TARGET_VALUE, a.targetValue);
    return a;
}

// The sound header's rule block, or false when it has none (version-0 "AKB " header, or a
// block too short for its fixed part).
bool GetRuleBlock(const void* header, RuleBlock& out)
{
    const u32 offset = AkbGetRuleBlockOffset(header);
    const u16 size = AkbGetRuleBlockSize(header);
    if (offset == kAkbNoRuleBlock || size < kAkbRuleBlockFixedSize) return false;
    out.bytes = ByteSpan(static_cast<const u8*>(header) + offset, size);
    u8 count = 0;
    out.bytes.readU16(RULE_GROUP_ID, out.groupId);
    out.bytes.readU16(RULE_FILTER_GROUP_ID, out.filterGroupId);
    out.bytes.readU8(RULE_FILTER_FLAGS, out.filter);
    out.bytes.readU8(RULE_GROUP_COUNT, count);
    out.bytes.readU32(RULE_NUMBER_LOW, out.low);
    out.bytes.readU32(RULE_NUMBER_HIGH, out.high);
    out.defaultAction = ReadAction(out.bytes, RULE_DEFAULT_ACTION);
    // Only the groups that lie inside the block are used.
    const u32 room = (size - kAkbRuleBlockFixedSize) / kAkbRuleGroupSize;
    // The division above rounds down, so a partial group at the end is dropped: a count of 5 in a
    // block with room for 3 gives 3.
    out.groupCount = count < room ? count : room;
    return true;
}

// Groups lie back to back after the fixed part. The index must be below groupCount, which was cut
// to what the block can hold.
RuleGroup ReadGroup(const RuleBlock& block, u32 j)
{
    const u64 at = kAkbRuleBlockFixedSize + static_cast<u64>(kAkbRuleGroupSize) * j;
    RuleGroup g;
    block.bytes.readU8(at + GROUP_TERM0_CODE, g.terms[0].code);
    block.bytes.readU8(at + GROUP_TERM1_CODE, g.terms[1].code);
    block.bytes.readU8(at + GROUP_COMBINE, g.combine);
    block.bytes.readU8(at + GROUP_TERM_COUNT, g.termCount);
    block.bytes.readU32(at + GROUP_TERM0_VALUE, g.terms[0].value);
    block.bytes.readU32(at + GROUP_TERM1_VALUE, g.terms[1].value);
    g.action = ReadAction(block.bytes, at + GROUP_ACTION);
    return g;
}

// Each flag that is set adds one more test, and the other sound must pass them all; with no flag
// set it passes at once.
bool PassesFilter(const RuleBlock& rules, SoundImpl& self, SoundImpl& other)
{
    const void* otherHeader = other.GetHeader();
    if (rules.filter & RULE_FILTER_GROUP) {
        RuleBlock otherRules;
        // Other sounds without rules (version-0 headers) pass.
        if (GetRuleBlock(otherHeader, otherRules) && otherRules.groupId != rules.filterGroupId) return false;
    }
    const u32 otherNumber = AkbGetSoundNumber(otherHeader);
    const u32 selfNumber = AkbGetSoundNumber(self.GetHeader());
    if ((rules.filter & RULE_FILTER_NUMBER_RANGE) && (otherNumber < rules.low || otherNumber > rules.high)) return false;
    if ((rules.filter & RULE_FILTER_SAME_NUMBER) && otherNumber != selfNumber) return false;
    // Integer division compares the thousands: 12034 and 12999 both give 12 and match, 13000 gives
    // 13 and does not.
    if ((rules.filter & RULE_FILTER_SAME_THOUSAND) && otherNumber / 1000 != selfNumber / 1000) return false;
    if (rules.filter & RULE_FILTER_INSTANCE_GROUP) {
        if (!self.HasInstanceGroup() || !other.HasInstanceGroup()) return false;
        if (self.InstanceGroupId() != other.InstanceGroupId()) return false;
    }
    return true;
}

bool EvalTerm(const RuleTerm& t, SoundImpl& self, SoundImpl& other, s32 previousCount)
{
    // Checked before the kind, so an unknown comparison fails even a term that would otherwise
    // hold for every sound.
    if ((t.code & kRuleTermCompareMask) > kRuleTermLastCompare) return false;
    switch (t.code & kRuleTermKindMask) {
    case TERM_ALWAYS: return true;
    case TERM_PLAYED_MS: return AkbCompareInt(t.code, static_cast<s32>(other.PlayedMs()), static_cast<s32>(t.value));
    case TERM_EFFECTIVE_VOLUME: {
        f32 v;
        // The file stores the float's bits in an integer field; copying the bytes recovers it
        // without a numeric conversion.
        std::memcpy(&v, &t.value, sizeof v);
        return AkbCompareFloat(t.code, other.GetEffectiveVolume(), v);
    }
    case TERM_PREVIOUS_COUNT: return AkbCompareInt(t.code, previousCount, static_cast<s32>(t.value));
    case TERM_PRIORITY: return AkbCompareInt(t.code, other.GetPriority(), static_cast<s32>(t.value));
    // The term's own value is not used here: the two instance group ids are compared with each
    // other, and both sounds must have one.
    case TERM_INSTANCE_GROUP:
        if (!self.HasInstanceGroup() || !other.HasInstanceGroup()) return false;
        return AkbCompareInt(t.code, other.InstanceGroupId(), self.InstanceGroupId());
    default: return false;  // TERM_NEVER and the unused kinds
    }
}

bool GroupHolds(const RuleGroup& g, SoundImpl& self, SoundImpl& other, s32 previousCount)
{
    // A group without terms never matches, so it cannot raise the level that CheckPlayRules picks
    // its action from.
    if (g.termCount == 0) return false;
    const bool t0 = EvalTerm(g.terms[0], self, other, previousCount);
    if (g.termCount == 1) return t0;
    const bool t1 = EvalTerm(g.terms[1], self, other, previousCount);
    return g.combine == 0 ? (t0 && t1) : t1;
}

template <typename F>
void ForEachTarget(SoundImpl& self, u8 level, F f)
{
    // The counter must equal the level exactly. It starts at 1 for passing the filter and gains 1
    // for each group met, so after group 1 only a sound that met groups 0 and 1 stands at 3.
    for (auto* n = SoundManager::List().Head(); n; n = n->next) {
        SoundImpl* o = n->value;
        if (o && o != &self && o->RuleMatchCounter() == level) f(*o);
    }
}

void ActOnTargets(SoundImpl& self, u8 level, const RuleAction& a)
{
    switch (a.onTargets) {
    case TARGET_END_AT_ONCE:
        ForEachTarget(self, level, [](SoundImpl& o) {
            const s32 st = o.State();
            // Relies on the order of the state values: a sound not yet past waiting to play goes
            // straight to finished, while a playing one has its voice stopped and passes through
            // the finish-waiting state.
            if (st <= SOUND_PLAY_WAITING) {
                o.SetState(SOUND_FINISHED);
            } else if (st == SOUND_PLAYING || st == SOUND_FINISH_WAITING) {
                o.PlayStopFade() = FadeValue::At(0.0f);
                if (Voice* v = o.GetVoice()) v->Stop();
                o.SetState(SOUND_FINISH_WAITING);
            }
        });
        break;
    case TARGET_STOP_FADING: ForEachTarget(self, level, [&](SoundImpl& o) { o.Stop(a.targetValue); }); break;
    case TARGET_STOP_LOWEST_PRIORITY: {
        SoundImpl* lowest = nullptr;
        // Only priorities below 256 can be chosen. The strict comparison lets the first in list
        // order win a tie.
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
    case TARGET_LOWER_RULE_VOLUME: {
        // The low byte is a volume in percent and the upper 24 bits are milliseconds: 0x0001F432
        // gives 0x32 = 50, so 0.5, over 0x1F4 = 500 ms. A value with the top bit set turns
        // negative and counts as 0 ms.
        const f32 volume = static_cast<f32>(a.targetValue & 0xFF) * 0.01f;
        const s32 ms = static_cast<s32>(a.targetValue) >> 8;
        ForEachTarget(self, level, [&](SoundImpl& o) { o.SetRuleVolume(ms > 0 ? static_cast<u32>(ms) : 0, volume); });
        break;
    }
    case TARGET_STOP_FIRST: {
        SoundImpl* first = nullptr;
        ForEachTarget(self, level, [&](SoundImpl& o) {
            if (!first) first = &o;
        });
        if (first) first->Stop(0);
        break;
    }
    case TARGET_STOP_QUIETEST: {
        SoundImpl* quietest = nullptr;
        // Starts just above full volume, so a target at 1.0 can still be picked; one at 1.1 or
        // louder is passed over.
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
    case NEW_FADE_IN:
        // The rule volume has to be at zero before the ramp to 1.0 is requested, or the sound
        // would not start silent.
        self.RuleVolumeFade() = FadeValue::At(0.0f);
        self.SetRuleVolume(a.newValue, 1.0f);
        return true;
    case NEW_REFUSE: return false;
    case NEW_SET_RULE_VOLUME: {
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
    // A limit of zero or less switches the check off. The list's size bounds the live count, so
    // the walk is needed only when the whole list exceeds the limit; exactly the limit still
    // passes.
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

// Decides whether a sound may start, false meaning refused. The filter marks the playing sounds
// concerned, the groups narrow them down in file order, and the last group that matched anything
// supplies the action for both the targets and the new sound. If nothing passes the filter, no
// action is taken.
bool CheckPlayRules(SoundImpl& self)
{
    bool result = true;
    RuleBlock rules;
    if (GetRuleBlock(self.GetHeader(), rules)) {
        s32 passed = 0;
        for (auto* n = SoundManager::List().Head(); n; n = n->next) {
            SoundImpl* o = n->value;
            if (!o) continue;
            // Cleared for every sound before the state test, so that a mark left by an earlier
            // check cannot make a sound a target now.
            o->RuleMatchCounter() = 0;
            if (o == &self || o->State() != SOUND_PLAYING) continue;
            if (PassesFilter(rules, self, *o)) {
                o->RuleMatchCounter() = 1;
                ++passed;
            }
        }
        if (passed > 0) {
            s32 level = 1;
            // The first group sees the number that passed the filter, each later one the matches
            // of the group just before it, which may be 0.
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
                // Level 1 stands for the default action and group j for level j + 2. With 3 sounds
                // past the filter, 2 meeting group 0 and none meeting group 1, the level stays 2
                // and group 0's action is used.
                if (count > 0) level = static_cast<s32>(j) + 2;
                previous = count;
            }
            if (level >= 1 && level <= kRuleMaxLevel) {
                const RuleAction action = level == 1 ? rules.defaultAction : ReadGroup(rules, static_cast<u32>(level - 2)).action;
                ActOnTargets(self, static_cast<u8>(level), action);
                result = ActOnNew(self, action);
            }
        }
    }
    // Applies to sounds without rules too, and comes after the targets were acted on: a refusal
    // here does not undo what happened to them, and those still waiting to finish count as live.
    if (!WithinSoundLimit()) result = false;
    return result;
}

}  // namespace KOVA
