/*
 * Runs a sequence effect: a small program that spawns child effects, sends them along paths and
 * stops them by tag. check walks the program and the paths it names beforehand; run, spawn and
 * pathAt rely on that and test no bounds themselves. Each update drops ended children, steps the
 * remaining tracks and, once the wait has run out, calls run, whose spawns add tracks. tags_ and
 * tracks_ are parallel lists, so an entry must enter or leave both together. Position, rotation,
 * scale and visibility are stored here as well, because later spawns and steps read them.
 */
#include "efcfords/sequence/eld_imp_sequence.h"

#include <cmath>
#include <cstdint>

#include "efcfords/eld_manager.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_server_iface.h"
#include "system/ds/math/ds_math_rotation.h"

namespace eld {
namespace {

// f32 x 4096 rounded half away from zero; values the 32 bits cannot hold are clamped and a
// value that is not a number gives 0.
Fixed32 toFixed(float v)
{
    // The product is exact in a double, so the only rounding is the one at the end.
    const double d = static_cast<double>(v) * 4096.0;
    if (!(d == d)) return 0;
    // Clamped before the cast, since converting an out-of-range value to an integer is undefined.
    if (d >= 2147483647.0) return 0x7FFFFFFF;
    if (d <= -2147483648.0) return static_cast<Fixed32>(0x80000000u);
    return static_cast<Fixed32>(std::round(d));
}

// The Hermite basis, rows [f^3, f^2, f, 1] against columns P0, P1, T0, T1.
constexpr s32 kHermite[4][4] = {{2, -2, 1, 1}, {-3, 3, -2, -1}, {0, 0, 1, 0}, {1, 0, 0, 0}};

// A path is either one fixed point (one row) or segments of four rows each: P0, P1, T0, T1.
// Between the rows and the key times lie keys + 1 further entries of 16 bytes, which count towards
// the size. Eight rows make 2 keys and need 16 + 128 + 48 + 8 = 200 bytes.
bool checkPath(const u8* pkg, u64 size, u64 at)
{
    if ((at & 3) != 0 || at + seq::kPathHeader > size) return false;
    const u32 rows = rd32(pkg + at);
    if (rows == 0 || (rows != 1 && (rows & 3) != 0)) return false;
    const u64 keys = rows >> 2;
    const u64 need = seq::kPathHeader + 16ull * rows + 16ull * (keys + 1) + 4ull * keys;
    return at + need <= size;
}

}  // namespace

// Out-of-range rows read as zero, as do out-of-range times below. spawn depends on this when it
// asks a single-point path, which has no keys, for time(0).
FixedVec3 SequencePath::row(u32 i) const
{
    if (i >= rows) return {};
    const u8* p = points + 16 * i;
    return {rds32(p), rds32(p + 4), rds32(p + 8)};
}

u32 SequencePath::time(u32 i) const { return i < keys ? rd32(times + 4 * i) : 0; }

// A straight segment uses just P0 and P1. A Hermite one weights all four rows: at f = 2048, f2 is
// 1024 and f3 is 512, so the weights are 2048, 2048, 512 and -512, which is the midpoint plus an
// eighth of T0 - T1.
FixedVec3 pathPoint(const SequencePath& path, u32 segment, s32 f)
{
    const FixedVec3 p0 = path.row(4 * segment), p1 = path.row(4 * segment + 1);
    if (!path.hermite()) {
        return {addw(p0.x, FixedMul(subw(p1.x, p0.x), f)), addw(p0.y, FixedMul(subw(p1.y, p0.y), f)),
                addw(p0.z, FixedMul(subw(p1.z, p0.z), f))};
    }
    // The end points are returned as stored, without going through the fixed-point weights.
    if (f == 0) return p0;
    if (f == 4096) return p1;
    const FixedVec3 t0 = path.row(4 * segment + 2), t1 = path.row(4 * segment + 3);
    const s64 f2 = (s64{f} * f + 2048) >> 12;
    const s64 f3 = (f2 * f + 2048) >> 12;
    const s64 v[4] = {f3, f2, f, 4096};
    s64 h[4];
    for (int c = 0; c < 4; ++c) {
        s64 sum = 0;
        for (int r = 0; r < 4; ++r) sum += v[r] * (s64{kHermite[r][c]} * 4096);
        h[c] = sum >> 12;
    }
    auto comb = [&](s32 a, s32 b, s32 c, s32 d) {
        return static_cast<s32>((h[0] * a + h[1] * b + h[2] * c + h[3] * d) >> 12);
    };
    return {comb(p0.x, p1.x, t0.x, t1.x), comb(p0.y, p1.y, t0.y, t1.y), comb(p0.z, p1.z, t0.z, t1.z)};
}

ImpSequenceDS::ImpSequenceDS() { Matrix43Identity(&rotation_); }

// Children go with the sequence, but one that its manager no longer lists must not be touched. The
// release at the end pairs with the retain in the factory's create.
ImpSequenceDS::~ImpSequenceDS()
{
    tags_.clear();
    while (!tracks_.empty()) {
        auto* t = static_cast<Track*>(tracks_.head()->item);
        tracks_.remove(t);
        if (t->child && t->manager && t->manager->isListed(t->child)) t->manager->destroyObject(t->child, true);
        deleteArray(t);
    }
    if (currentServer() && record()) currentServer()->releaseBlock(record().data());
}

// Follows the program as run would, but without executing it, and accepts it only on reaching
// OP_END; running off the package or meeting an unknown opcode fails. Offsets are kept in 64 bits
// so that adding file values cannot wrap.
bool ImpSequenceDS::check(const Record& record)
{
    const u8* pkg = record.package;
    const u64 size = record.packageSize;
    const u64 start = record.offset;
    if (start + seq::kProgram > size) return false;
    const u64 table = start + seq::kPathTableField + rd32(record.data() + seq::kPathTableField);
    u64 pc = start + seq::kProgram;
    while (pc + seq::kInstr <= size) {
        const u32 op = rd32(pkg + pc);
        switch (op) {
        case seq::OP_WAIT:
        case seq::OP_OFFSET:
        case seq::OP_STOP_CHILD:
        case seq::OP_NOP:
            pc += seq::kInstr;
            break;
        case seq::OP_SPAWN: {
            if (pc + seq::kSpawnInstr > size) return false;
            // Spawn word 44 picks an entry of the offset table behind the 16-byte table header,
            // and that entry is itself relative to the table. pathAt resolves it the same way.
            const u64 entry = table + seq::kPathHeader + 4ull * rd32(pkg + pc + 44);
            if (entry + 4 > size) return false;
            if (!checkPath(pkg, size, table + rd32(pkg + entry))) return false;
            pc += seq::kSpawnInstr;
            break;
        }
        case seq::OP_END:
            return true;
        default:
            return false;
        }
    }
    return false;
}

SequencePath ImpSequenceDS::pathAt(u32 index) const
{
    const Record& r = record();
    const u8* table = r.data() + seq::kPathTableField + r.word(seq::kPathTableField);
    SequencePath p;
    p.base = table + rd32(table + seq::kPathHeader + 4 * index);
    p.rows = rd32(p.base);
    p.keys = p.rows >> 2;
    p.totalLength = rd32(p.base + 4);
    p.flags = rd32(p.base + 8);
    p.points = p.base + seq::kPathHeader;
    p.times = p.points + 16 * p.rows + 16 * (p.keys + 1);
    return p;
}

bool ImpSequenceDS::isLoop() { return (record().data()[seq::kLoop] & 1) != 0; }

bool ImpSequenceDS::onStart(IGL*)
{
    // The first update counts this down to 0 and so starts the program in that same call.
    wait_ = 1;
    active_ = 1;
    visible_ = 1;
    return true;
}

// Tags may repeat; the earliest spawned track still listed wins.
ImpSequenceDS::Track* ImpSequenceDS::findTrack(u32 tag, u32* index) const
{
    for (u32 i = 0; i < tags_.count(); ++i)
        if (tagAt(i) == tag) {
            if (index) *index = i;
            return track(i);
        }
    return nullptr;
}

void ImpSequenceDS::removeTrack(u32 index)
{
    Track* t = track(index);
    // The two lists stay index-aligned: the tag at the same index goes with the track.
    tags_.removeAt(index);
    tracks_.removeAt(index);
    deleteArray(t);
}

// Returns true while the program still has something to run. After OP_END it returns false, yet
// further updates are needed: they step the remaining tracks, and the one that finds none left
// queues the end and clears active_.
bool ImpSequenceDS::update()
{
    // Children that ended are deleted; one their manager no longer lists is only forgotten.
    for (ListNode* n = tracks_.head(); n; n = n->next) {
        auto* t = static_cast<Track*>(n->item);
        if (!t->child) continue;
        if (!t->manager->isListed(t->child)) {
            t->child = nullptr;
        } else if (!t->child->isActive()) {
            t->manager->destroyObject(t->child, true);
            t->child = nullptr;
        }
    }
    if (state() & STATE_STOPPING) setState(STATE_ENDING);
    // The index moves on only when the track is kept, because a removal shifts the next one into
    // its place.
    for (u32 i = 0; i < tracks_.count();) {
        Track* t = track(i);
        if (t->child) stepTrack(*t);
        if (t->child && t->child->isActive()) {
            ++i;
        } else {
            removeTrack(i);
        }
    }
    if (wait_ != seq::kEnded) {
        // A wait of 3 set in one update is counted down by the next two, and the third runs the
        // program again.
        --wait_;
        if (wait_ == 0) {
            run();
            if (wait_ == seq::kEnded) return false;
        }
    }
    if (wait_ == seq::kEnded) {
        // A program that ends without looping sets this state itself, so children still running
        // are told to stop from the following update on.
        if (state() == STATE_ENDING)
            for (ListNode* n = tracks_.head(); n; n = n->next) {
                auto* t = static_cast<Track*>(n->item);
                if (t->child && t->child->state() == STATE_RUNNING) {
                    t->child->pushCommand(CMD_STOP);
                    t->child->pushCommand(CMD_FINISH);
                }
            }
        if (tracks_.empty()) {
            queueEnd();
            active_ = 0;
            return false;
        }
    }
    return wait_ != seq::kEnded;
}

void ImpSequenceDS::run()
{
    const Record& r = record();
    // A wait of 0 does not leave the loop, so the next instruction runs in the same update.
    while (wait_ == 0) {
        const u8* in = r.data() + pc_;
        switch (rd32(in)) {
        case seq::OP_WAIT:
            wait_ = rd32(in + 4);
            pc_ += seq::kInstr;
            break;
        case seq::OP_OFFSET:
            // Replaces the former offset rather than adding to it, and rebases the tracks that
            // already exist.
            offset_ = {toFixed(rdf32(in + 4)), toFixed(rdf32(in + 8)), toFixed(rdf32(in + 12))};
            for (ListNode* n = tracks_.head(); n; n = n->next)
                static_cast<Track*>(n->item)->base = {addw(position_.x, offset_.x), addw(position_.y, offset_.y),
                                                      addw(position_.z, offset_.z)};
            pc_ += seq::kInstr;
            break;
        case seq::OP_SPAWN:
            spawn(in);
            pc_ += seq::kSpawnInstr;
            break;
        case seq::OP_STOP_CHILD:
            stopChild(rd32(in + 8));
            pc_ += seq::kInstr;
            break;
        case seq::OP_END:
            // A sequence told to stop still runs its program up to here, but does not loop again.
            if (state() == STATE_ENDING) {
                wait_ = seq::kEnded;
            } else if (isLoop()) {
                // The wait of 1 puts the restart off to the next update; without it a looping
                // program that has no waits would never leave this loop.
                wait_ = 1;
                pc_ = seq::kProgram;
                restarted_ = 1;
            } else {
                wait_ = seq::kEnded;
                setState(STATE_ENDING);
            }
            break;
        default:  // registration refuses other opcodes
            pc_ += seq::kInstr;
            break;
        }
    }
}

void ImpSequenceDS::spawn(const u8* in)
{
    const u32 tag = rd32(in + 36);
    // On a repeated pass a looping child from an earlier one is kept, not doubled.
    if (restarted_) {
        Track* t = findTrack(tag, nullptr);
        if (t && t->child && t->child->isLoop()) return;
    }
    Manager* m = manager();
    if (!m) return;
    IObject* child = m->createObject(rd32(in + 4), static_cast<s32>(rd32(in + 8)));
    if (!child) return;
    // The tag goes in first and the track last, so each failure below has to undo what was already
    // added.
    if (!tags_.pushBack(reinterpret_cast<void*>(std::uintptr_t{tag}))) {
        m->destroyObject(child, true);
        return;
    }
    child->start(0);
    const FixedVec3 at{addw(position_.x, toFixed(rdf32(in + 12))), addw(position_.y, toFixed(rdf32(in + 16))),
                       addw(position_.z, toFixed(rdf32(in + 20)))};
    child->setPosition(&at);
    child->setVisible(visible_ != 0);
    child->setViewClip(viewClip_ != 0);
    auto* t = newOne<Track>();
    if (t) {
        t->path = pathAt(rd32(in + 44));
        t->base = position_;
        t->child = child;
        t->manager = m;
        // The first segment lasts until the second key's time, or until the total length if there
        // is just one key.
        t->duration = static_cast<float>(static_cast<s64>(t->path.keys > 1 ? t->path.time(1) : t->path.totalLength) -
                                         t->path.time(0));
    }
    if (!t || !tracks_.pushBack(t)) {
        // Without its track the tag would pair with the wrong child: both go.
        deleteArray(t);
        tags_.removeAt(tags_.count() - 1);
        m->destroyObject(child, true);
        return;
    }
    // Places the child at once, so it starts on its path and not at the spawn position set above.
    if (t->path.rows == 1) placeSingle(*t);
    else place(*t, 0);
}

// Only queues the commands. The track stays until update finds the child inactive or no longer
// listed.
void ImpSequenceDS::stopChild(u32 tag)
{
    Track* t = findTrack(tag, nullptr);
    if (!t || !t->child) return;
    t->child->pushCommand(CMD_STOP);
    t->child->pushCommand(CMD_FINISH);
}

// Needs a live child, which update tests first. The fraction is frame / duration in 4096ths: frame
// 5 of 10 gives 2048. The last frame lands exactly on the segment's end, and only then is the next
// segment chosen.
void ImpSequenceDS::stepTrack(Track& t)
{
    if (t.path.rows == 1) {
        placeSingle(t);
        return;
    }
    if (t.direction != seq::DIR_HOLD) ++t.frame;
    const s32 d = toFixed(t.duration);
    // A zero-length segment goes straight to its end instead of dividing by zero.
    const s32 f = d ? FixedDiv(static_cast<s32>(t.frame << 12), d) : 4096;
    place(t, f);
    if (static_cast<float>(t.frame) >= t.duration) stepSegment(t);
}

// Forward, keyIndex names the segment's start; backward, its end. With times 0, 10, 25 and a total
// of 40, forward durations are 10, 15, 15. Going back, keyIndex runs 3, 2, 1 with durations 15,
// 15, 10.
void ImpSequenceDS::stepSegment(Track& t)
{
    const SequencePath& p = t.path;
    const u32 k = p.keys;
    bool end = false;
    if (t.direction == seq::DIR_BACKWARD) {
        if (t.keyIndex <= 1) end = true;
        else --t.keyIndex;
    } else if (t.direction == seq::DIR_FORWARD) {
        if (t.keyIndex + 1 >= k) end = true;
        else ++t.keyIndex;
    } else {
        end = true;  // holding: stays
    }
    if (end) {
        switch (p.playMode()) {
        case seq::PLAY_ONCE:
            t.direction = seq::DIR_HOLD;
            // Frame 1 of 1 gives a fraction of 4096, and a held track no longer counts frames, so
            // each later step puts the child at the end of the last segment.
            t.frame = 1;
            t.duration = 1.0f;
            t.keyIndex = k ? k - 1 : 0;
            return;
        case seq::PLAY_BACK_AND_FORTH:
            if (t.direction == seq::DIR_FORWARD) {
                t.direction = seq::DIR_BACKWARD;
                t.keyIndex = k;
            } else {
                t.direction = seq::DIR_FORWARD;
                t.keyIndex = 0;
            }
            break;
        // Other play modes start again from the first segment.
        default:
            t.keyIndex = 0;
            t.direction = seq::DIR_FORWARD;
            break;
        }
    }
    const u32 i = t.keyIndex;
    s64 d;
    if (t.direction == seq::DIR_BACKWARD) {
        // The end of the last segment is the path's total length in both directions.
        const s64 endTime = i < k ? p.time(i) : p.totalLength;
        d = endTime - (i ? p.time(i - 1) : 0);
    } else {
        d = static_cast<s64>(i + 1 < k ? p.time(i + 1) : p.totalLength) - p.time(i);
    }
    t.duration = static_cast<float>(d);
    t.frame = 0;
}

void ImpSequenceDS::place(Track& t, s32 fraction)
{
    u32 segment = t.keyIndex;
    s32 f = fraction;
    if (t.direction == seq::DIR_BACKWARD) {
        if (t.keyIndex == 0) return;
        segment = t.keyIndex - 1;
        // Backward, the segment is walked from its end: a quarter of the time, 1024, becomes 3072.
        f = 4096 - fraction;
    }
    if (segment >= t.path.keys) return;
    placeChild(t, pathPoint(t.path, segment, f), t.path.relative());
}

// A single point is taken relative to the base whatever the path's flags say.
void ImpSequenceDS::placeSingle(Track& t) { placeChild(t, t.path.row(0), true); }

// The order matters: scaling after the rotation acts along the outer axes, and the base comes last
// so that it is neither rotated nor scaled. Absolute paths skip the base but are still rotated and
// scaled.
void ImpSequenceDS::placeChild(Track& t, FixedVec3 point, bool addBase)
{
    Matrix43MultVec(&point, &rotation_, &point);
    point = {FixedMul(point.x, scale_.x), FixedMul(point.y, scale_.y), FixedMul(point.z, scale_.z)};
    if (addBase) point = {addw(point.x, t.base.x), addw(point.y, t.base.y), addw(point.z, t.base.z)};
    t.child->setPosition(&point);
    t.child->setRotation(&rotation_);
    t.child->setScale(&scale_);
}

void ImpSequenceDS::setVisible(bool v)
{
    // Remembered so that children spawned later start with the same setting; setViewClip does
    // likewise.
    visible_ = v ? 1 : 0;
    for (ListNode* n = tracks_.head(); n; n = n->next)
        if (auto* t = static_cast<Track*>(n->item); t->child) t->child->setVisible(v);
}

void ImpSequenceDS::setViewClip(bool on)
{
    viewClip_ = on ? 1 : 0;
    for (ListNode* n = tracks_.head(); n; n = n->next)
        if (auto* t = static_cast<Track*>(n->item); t->child) t->child->setViewClip(on);
}

void ImpSequenceDS::setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    const FixedVec3 p{*x, *y, *z};
    setPosition(&p);
}

// Moves just the tracks' bases; the children follow when update next steps them.
void ImpSequenceDS::setPosition(const FixedVec3* p)
{
    position_ = *p;
    for (ListNode* n = tracks_.head(); n; n = n->next)
        static_cast<Track*>(n->item)->base = {addw(position_.x, offset_.x), addw(position_.y, offset_.y),
                                              addw(position_.z, offset_.z)};
}

// Gives the position as it was set, without the program's offset.
void ImpSequenceDS::getPosition(Fixed32* x, Fixed32* y, Fixed32* z)
{
    *x = position_.x;
    *y = position_.y;
    *z = position_.z;
}

void ImpSequenceDS::setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z)
{
    const u16 a[3] = {*x, *y, *z};
    ds::math::mtxRotXYZ(&rotation_, a);
}

// Stored only; children receive rotation and scale the next time they are placed.
void ImpSequenceDS::setRotation(const FixedMatrix43* m) { rotation_ = *m; }

void ImpSequenceDS::setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z) { scale_ = {*x, *y, *z}; }
void ImpSequenceDS::setScale(const FixedVec3* s) { scale_ = *s; }

ImpSequenceDSFactory::ImpSequenceDSFactory() : Factory(sequenceKey()) {}

IObject* ImpSequenceDSFactory::create(const Record& record, u32)
{
    auto* o = newOne<ImpSequenceDS>();
    if (!o) return nullptr;
    o->setRecord(record);
    // Holds the block for the object's lifetime, since the program and paths are read from it in
    // place.
    currentServer()->retainBlock(record.data(), 1);
    return o;
}

}  // namespace eld
