// A server set up over the engine adapters and a scene, and a test kind whose objects do
// what each test tells them (start result, activity) and count the calls made on them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "efcfords/eld_ds_wrapper.h"
#include "efcfords/eld_factory.h"
#include "efcfords/eld_manager.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_object.h"
#include "efcfords/eld_server.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tools/efp/efp_writer.h"

namespace eldtest {

// Gives a test a kind it can steer and a server to run it in. ServerTest::add packs records into a
// heap block and registers it; the server then calls TestFactory, which logs the calls and makes
// TestObjects that count into the factory's Calls. The key bytes join the two sides: TestRecord
// writes them into a record and the factory is registered under the key read from them. The heap
// must be initialized before ToHeap, which ServerTest does for its suite.
inline efptool::KeyBytes TestKeyBytes()
{
    return {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x01};
}
inline eld::Key TestKey() { return eld::keyAt(TestKeyBytes().data()); }

struct Calls {
    int starts = 0, updates = 0, finishes = 0, deletes = 0;
};

class TestObject : public eld::IObject {
public:
    // The counters must outlive the object, since the destructor still writes to them.
    explicit TestObject(Calls* calls, bool startResult) : calls_(calls), startResult_(startResult) {}
    ~TestObject() override { ++calls_->deletes; }
    bool onStart(eld::IGL*) override
    {
        ++calls_->starts;
        return startResult_;
    }
    bool update() override
    {
        ++calls_->updates;
        return active;
    }
    void onFinish() override { ++calls_->finishes; }
    bool isActive() override { return active; }
    bool isLoop() override { return false; }

    // Answers both update and isActive, so a test that clears it changes both at once.
    bool active = true;

private:
    Calls* calls_;
    bool startResult_;
};

class TestFactory : public eld::Factory {
public:
    TestFactory() : eld::Factory(TestKey()) {}
    eld::IObject* create(const eld::Record& record, u32) override
    {
        // Logged before the refusal, so a test can see the record of an object that was never
        // made.
        created.push_back(record);
        if (refuse) return nullptr;
        // The start result is copied here: changing it later affects new objects only.
        return eld::newOne<TestObject>(&calls, startResult);
    }
    void prepare(const eld::Record& r) override { log.push_back({'P', r.id(), 0}); }
    void release(const eld::Record& r) override { log.push_back({'R', r.id(), 0}); }
    void link(const eld::Record& a, const eld::Record& b) override { log.push_back({'L', a.id(), b.id()}); }
    // The test kind's body is one word that must be 0x7E57.
    bool validate(const eld::Record& r) const override
    {
        // The size is tested first because the word at 32 takes up bytes 32 to 35.
        return r.size() >= 36 && r.word(32) == 0x7E57;
    }

    struct Entry {
        char what;
        u32 a, b;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> log;
    std::vector<eld::Record> created;
    Calls calls;
    bool startResult = true;
    bool refuse = false;
};

inline efptool::RecordDesc TestRecord(u32 id)
{
    efptool::RecordDesc r;
    r.key = TestKeyBytes();
    r.id = id;
    // Read as a little-endian word this is 0x7E57, the value validate asks for.
    r.body = {0x57, 0x7E, 0, 0};
    return r;
}

// A package copied into an application-heap block (as the effect manager holds them).
struct HeapPackage {
    u8* data = nullptr;
    u32 size = 0;
};
inline HeapPackage ToHeap(const std::vector<u8>& bytes)
{
    HeapPackage p;
    p.size = static_cast<u32>(bytes.size());
    // The caller owns the block: HeapPackage has no destructor and its copies point to the same
    // memory.
    p.data = static_cast<u8*>(ds::CHeap::alloc_app(p.size));
    std::memcpy(p.data, bytes.data(), bytes.size());
    return p;
}

inline void InitHeapOnce()
{
    static bool heap = false;
    if (!heap) ds::CHeap::initialize(0x10000);
    heap = true;
}

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitHeapOnce(); }
    void SetUp() override
    {
        ASSERT_TRUE(server.setup(&gl, &alloc, &vram, &scene));
        ASSERT_TRUE(server.addFactory(&factory));
    }
    void TearDown() override
    {
        // Must come before the packages are freed and while the factory still exists: it is
        // declared after the server, so it is destroyed first.
        server.cleanup();
        for (HeapPackage& p : owned) ds::CHeap::free_app(p.data);
    }
    // A package registered from records; kept by the fixture.
    HeapPackage add(const std::vector<efptool::RecordDesc>& records, bool expect = true)
    {
        HeapPackage p = ToHeap(efptool::WritePackage(records));
        // Kept before the result is checked, so a refused package is freed in TearDown too.
        owned.push_back(p);
        EXPECT_EQ(server.registerEfp(p.data, p.size), expect);
        return p;
    }
    eld::IObject* objectAt(u32 i) { return static_cast<eld::IObject*>(server.manager()->objects().at(i)); }

    eld::DSGL gl;
    eld::DSAllocator alloc;
    eld::DSVramManager vram;
    ds::sys3d::Scene scene;
    eld::Server server;
    TestFactory factory;
    std::vector<HeapPackage> owned;
};

}  // namespace eldtest
