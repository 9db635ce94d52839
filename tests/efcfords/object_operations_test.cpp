// What a sequence hands its children (view clipping at once and at spawn; its rotation and
// scale with every placement), the operations the sequence takes from the object base
// (loop setting, kept value), the value a particle keeps, and the tag every object carries.
#include <gtest/gtest.h>

#include <cstring>

#include "efcfords/particle/eld_imp_particle.h"
#include "efcfords/sequence/eld_imp_sequence.h"
#include "system/ds/math/ds_math_rotation.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;

// What the sequence last told a child.
struct Told {
    std::vector<bool> viewClip;
    FixedVec3 position{};
    FixedMatrix43 rotation{};
    FixedVec3 scale{};
    int rotations = 0, scales = 0;
};

class RecordingChild : public eld::IObject {
public:
    explicit RecordingChild(Told* told) : told_(told) {}
    bool onStart(eld::IGL*) override { return true; }
    bool update() override { return true; }
    void onFinish() override {}
    bool isActive() override { return true; }
    bool isLoop() override { return false; }
    void setViewClip(bool on) override { told_->viewClip.push_back(on); }
    void setPosition(const FixedVec3* p) override { told_->position = *p; }
    void setRotation(const FixedMatrix43* m) override
    {
        told_->rotation = *m;
        ++told_->rotations;
    }
    void setScale(const FixedVec3* s) override
    {
        told_->scale = *s;
        ++told_->scales;
    }

private:
    Told* told_;
};

// Serves the test key; each object it makes reports to the next Told of its list.
class RecordingFactory : public eld::Factory {
public:
    RecordingFactory() : eld::Factory(TestKey()) {}
    eld::IObject* create(const eld::Record&, u32) override
    {
        told.emplace_back(std::make_unique<Told>());
        return eld::newOne<RecordingChild>(told.back().get());
    }
    bool validate(const eld::Record&) const override { return true; }

    std::vector<std::unique_ptr<Told>> told;
};

constexpr u32 kUnit = 4096;

efptool::RecordDesc SequenceRecord(u32 id, bool loop, const std::vector<efptool::SeqInstr>& program,
                                   const std::vector<efptool::PathDesc>& paths)
{
    efptool::RecordDesc r;
    r.key = efptool::SequenceKey();
    r.id = id;
    r.body = efptool::WriteSequenceBody(loop, program);
    r.selfRelativeAt = 0;
    r.selfRelativeBlock = efptool::WritePathTable(paths);
    return r;
}

// One point at (1, 2, 3): the child sits there, turned and scaled with the sequence, every frame.
efptool::PathDesc OnePoint()
{
    return {0, 0x10, {{1 * kUnit, 2 * kUnit, 3 * kUnit, 0}}, {}};
}

class SequenceChildrenTest : public KindsTest {
protected:
    // Effect 0 is the recording child, effect 1 the sequence (records `first` and `first` + 1).
    void load(bool loop, const std::vector<efptool::SeqInstr>& program, u32 first = 10)
    {
        ASSERT_TRUE(server.addFactory(&children));
        add({TestRecord(first), SequenceRecord(first + 1, loop, program, {OnePoint()})});
        table = efptool::WriteIdTable({{first}, {first + 1}});
        ASSERT_TRUE(server.setResidentTable(table.data(), static_cast<u32>(table.size())));
        seq = dynamic_cast<eld::ImpSequenceDS*>(server.createObject(1, 0));
        ASSERT_NE(seq, nullptr);
    }

    RecordingFactory children;
    std::vector<u8> table;
    eld::ImpSequenceDS* seq = nullptr;
};

TEST_F(SequenceChildrenTest, ViewClippingReachesPresentChildrenAndIsGivenToLaterOnes)
{
    load(false, {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 0), efptool::SeqWait(2), efptool::SeqSpawn(0, 0, 0, 0, 0, 2, 0),
                 efptool::SeqWait(100), efptool::SeqEnd()});
    frame();
    ASSERT_EQ(children.told.size(), 1u);
    // A new sequence clips its children.
    EXPECT_EQ(children.told[0]->viewClip, std::vector<bool>{true});
    seq->setViewClip(false);
    EXPECT_EQ(children.told[0]->viewClip, (std::vector<bool>{true, false}));
    frame();
    frame();
    ASSERT_EQ(children.told.size(), 2u);
    EXPECT_EQ(children.told[1]->viewClip, std::vector<bool>{false});
    seq->setViewClip(true);
    EXPECT_EQ(children.told[0]->viewClip, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(children.told[1]->viewClip, (std::vector<bool>{false, true}));
}

TEST_F(SequenceChildrenTest, ChildrenCarryTheSequenceRotationAndScaleEveryFrame)
{
    load(false, {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 0), efptool::SeqWait(100), efptool::SeqEnd()});
    frame();
    ASSERT_EQ(children.told.size(), 1u);
    Told& told = *children.told[0];
    // Untouched: identity and one.
    EXPECT_EQ(told.position.x, 1 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.y, 2 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.z, 3 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.scale.x, static_cast<s32>(kUnit));

    // A half turn about z by angles; scale by three values.
    const AngleIndex none = 0, half = 0x8000;
    seq->setRotation(&none, &none, &half);
    const Fixed32 sx = 2 * kUnit, sy = 3 * kUnit, sz = kUnit / 2;
    seq->setScale(&sx, &sy, &sz);
    const int rotationsBefore = told.rotations, scalesBefore = told.scales;
    frame();
    EXPECT_EQ(told.rotations, rotationsBefore + 1);
    EXPECT_EQ(told.scales, scalesBefore + 1);
    FixedMatrix43 expected{};
    const u16 angles[3] = {0, 0, 0x8000};
    ds::math::mtxRotXYZ(&expected, angles);
    EXPECT_EQ(std::memcmp(&told.rotation, &expected, sizeof expected), 0);
    EXPECT_EQ(told.scale.x, sx);
    EXPECT_EQ(told.scale.y, sy);
    EXPECT_EQ(told.scale.z, sz);
    // (1, 2, 3) turned to (-1, -2, 3), then scaled per axis.
    EXPECT_EQ(told.position.x, -2 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.y, -6 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.z, 3 * static_cast<s32>(kUnit) / 2);

    // The matrix and vector forms replace what the other forms set.
    FixedMatrix43 m{};
    m.m[0][0] = kUnit;
    m.m[1][1] = kUnit;
    m.m[2][2] = kUnit;
    m.m[3][0] = 5 * kUnit;  // the translation row is carried with the matrix
    seq->setRotation(&m);
    const FixedVec3 s{kUnit, kUnit, 4 * kUnit};
    seq->setScale(&s);
    frame();
    EXPECT_EQ(std::memcmp(&told.rotation, &m, sizeof m), 0);
    EXPECT_EQ(told.scale.z, 4 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.x, 6 * static_cast<s32>(kUnit));
    EXPECT_EQ(told.position.z, 12 * static_cast<s32>(kUnit));
}

TEST_F(SequenceChildrenTest, TheLoopSettingAndKeptValueOfASequenceDoNothing)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        load(loop, {efptool::SeqWait(100), efptool::SeqEnd()}, loop ? 30 : 40);
        seq->setLoop(!loop);
        EXPECT_EQ(seq->isLoop(), loop);
        seq->setUserValue(2.5f);
        EXPECT_EQ(seq->getUserValue(), 0.0);
        server.destroyAllObjects();
        ASSERT_TRUE(server.removeFactory(&children));
    }
}

TEST_F(KindsTest, AParticleKeepsItsValueAsASingleFloatAndEveryObjectCarriesItsTag)
{
    add({ParticleRecord(0, MovingParticles(1, 1, 10, 10), SolidAnim(31, 0, 0, 31))});
    auto* e = dynamic_cast<eld::ImpParticleDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getUserValue(), 0.0);
    e->setUserValue(0.1f);
    EXPECT_EQ(e->getUserValue(), static_cast<double>(0.1f));
    EXPECT_NE(e->getUserValue(), 0.1);

    EXPECT_EQ(e->tag(), 0x4A424F45u);
    const u32 tag = e->tag();
    char bytes[4];
    std::memcpy(bytes, &tag, 4);
    EXPECT_EQ(std::string(bytes, 4), "EOBJ");
}

}  // namespace
