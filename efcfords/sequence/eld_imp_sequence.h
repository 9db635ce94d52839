// Sequence effects: a small program in the record that waits, creates child effects by id
// and variant, moves their base point and stops them by tag; each child follows a path of
// straight or Hermite segments relative to the sequence, carrying its rotation and scale.
#pragma once

#include "efcfords/eld_factory.h"
#include "efcfords/eld_list.h"
#include "efcfords/eld_object.h"

namespace eld {

namespace seq {
inline constexpr u32 kPathTableField = 32;  // offset relative to this field
inline constexpr u32 kLoop = 40;
inline constexpr u32 kProgram = 48;
inline constexpr u32 kInstr = 16;
inline constexpr u32 kSpawnInstr = 48;
enum Opcode : u32 { OP_WAIT = 0, OP_OFFSET = 1, OP_SPAWN = 2, OP_STOP_CHILD = 3, OP_NOP = 4, OP_END = 5 };
inline constexpr u32 kEnded = 0xFFFFFFFF;
inline constexpr u32 kPathHeader = 16;
enum PlayMode : u32 { PLAY_ONCE = 2, PLAY_BACK_AND_FORTH = 4 };
enum Direction : u32 { DIR_FORWARD = 0, DIR_HOLD = 1, DIR_BACKWARD = 2 };
}  // namespace seq

// A checked path of a sequence record.
struct SequencePath {
    const u8* base = nullptr;
    u32 rows = 0;  // R
    u32 keys = 0;  // K
    u32 totalLength = 0;
    u32 flags = 0;
    const u8* points = nullptr;
    const u8* times = nullptr;  // K entries

    u32 playMode() const { return (flags >> 1) & 7; }
    bool hermite() const { return (flags & 1) != 0; }
    bool relative() const { return ((flags >> 4) & 3) == 1; }
    FixedVec3 row(u32 i) const;
    u32 time(u32 i) const;
};

// The point of segment `segment` at fraction f (0-4096).
FixedVec3 pathPoint(const SequencePath& path, u32 segment, s32 f);

class ImpSequenceDS : public IObject {
public:
    struct Track {
        SequencePath path;
        FixedVec3 base{};
        IObject* child = nullptr;
        Manager* manager = nullptr;
        u32 keyIndex = 0;
        u32 frame = 0;
        float duration = 0;
        u32 direction = seq::DIR_FORWARD;
    };

    ImpSequenceDS();
    ~ImpSequenceDS() override;

    bool onStart(IGL* gl) override;
    bool update() override;
    void onFinish() override {}
    void setVisible(bool v) override;
    bool isVisible() override { return visible_ != 0; }
    void setViewClip(bool on) override;
    bool isActive() override { return active_ != 0; }
    bool isLoop() override;
    void setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setPosition(const FixedVec3* p) override;
    void getPosition(Fixed32* x, Fixed32* y, Fixed32* z) override;
    void setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z) override;
    void setRotation(const FixedMatrix43* m) override;
    void setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setScale(const FixedVec3* s) override;

    u32 trackCount() const { return tracks_.count(); }
    Track* track(u32 i) const { return static_cast<Track*>(tracks_.at(i)); }
    u32 tagAt(u32 i) const { return static_cast<u32>(reinterpret_cast<std::uintptr_t>(tags_.at(i))); }

    // Whether the record's program, path table and every path a spawn names fit the package.
    static bool check(const Record& record);

private:
    void run();
    void spawn(const u8* instr);
    void stopChild(u32 tag);
    void stepTrack(Track& t);
    void stepSegment(Track& t);
    void place(Track& t, s32 fraction);
    void placeSingle(Track& t);
    void placeChild(Track& t, FixedVec3 point, bool addBase);
    Track* findTrack(u32 tag, u32* index) const;
    void removeTrack(u32 index);
    SequencePath pathAt(u32 index) const;

    List tags_;
    List tracks_;
    FixedVec3 position_{};
    FixedVec3 offset_{};
    FixedMatrix43 rotation_{};
    FixedVec3 scale_{kFixedOne, kFixedOne, kFixedOne};
    u32 pc_ = seq::kProgram;
    u32 wait_ = 0;
    u8 active_ = 0, visible_ = 0, viewClip_ = 1, restarted_ = 0;
};

class ImpSequenceDSFactory : public Factory {
public:
    ImpSequenceDSFactory();
    IObject* create(const Record& record, u32 unused) override;
    bool validate(const Record& record) const override { return ImpSequenceDS::check(record); }
};

}  // namespace eld
