// The library's own package reads: a loose package read through the divided file loader,
// registered on arrival, ready once textures are in; missing and broken files; handler-owned
// packages whose records' blocks free nothing; the resident table read from a loose file.
#include <gtest/gtest.h>

#include "efcfords/eld_async_load.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/lz/lz_writer.h"

namespace {

using namespace eldtest;

// Gives each test a scratch tree with a good package (record 7), a damaged one (record 8) and an
// id table, plus a server already set up. The divided loader outlives the server: it is started
// before the set-up and destroyed after the cleanup.
class AsyncLoadTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        efptool::ParticleParams p;
        p.flags = 1;
        p.duration = 4;
        p.life = 4;
        put("fx.efp.lz", orvtool::LzCompress(efptool::WritePackage({ParticleRecord(7, p, SolidAnim(31, 0, 0, 31))})));
        std::vector<u8> broken = orvtool::LzCompress(efptool::WritePackage({ParticleRecord(8, p, SolidAnim(31, 0, 0, 31))}));
        // Half of the compressed bytes still make a file that can be opened and read, so the
        // failure shows only once the data is used.
        broken.resize(broken.size() / 2);
        put("broken.efp.lz", broken);
        // Effect 0 asks for record 9, which no package here holds, and effect 1 for record 7.
        put("ids.efi", efptool::WriteIdTable({{9}, {7}}));
        ds::g_FileDivideLoader.initialize();
        ASSERT_TRUE(server.setup(&gl, &alloc, &vram, &scene));
    }
    void TearDown() override
    {
        server.cleanup();
        ds::g_FileDivideLoader.destroy();
        ScratchDataTreeTest::TearDown();
    }
    // Finds a package's load handler by its buffer address, or gives null. It works only while the
    // handler still holds the buffer.
    eld::EfpLoadHandler* holder(const void* buffer)
    {
        for (u32 i = 0; i < server.loadHandlerCount(); ++i)
            if (server.loadHandler(i)->buffer() == buffer) return server.loadHandler(i);
        return nullptr;
    }

    eld::DSGL gl;
    eld::DSAllocator alloc;
    eld::DSVramManager vram;
    ds::sys3d::Scene scene;
    eld::ServerQX3 server;
};

// The read stays pending until the flush, so each state can be seen by itself: READING before it,
// REGISTERED after it and READY after one server update. The record can be found from registration
// on, before the package is ready.
TEST_F(AsyncLoadTest, APackageReadsRegistersAndBecomesReady)
{
    EXPECT_EQ(server.loadHandlerCount(), 16u);
    void* pkg = server.requestEfpLoad("fx.efp.lz", true);
    ASSERT_NE(pkg, nullptr);
    eld::EfpLoadHandler* h = holder(pkg);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->state(), eld::EfpLoadHandler::READING);
    EXPECT_TRUE(server.isEfpLoading(pkg));
    EXPECT_FALSE(server.manager()->findRecord(7));
    ds::g_FileDivideLoader.flush();
    EXPECT_EQ(h->state(), eld::EfpLoadHandler::REGISTERED);
    EXPECT_TRUE(server.manager()->findRecord(7));
    server.update();
    EXPECT_EQ(h->state(), eld::EfpLoadHandler::READY);
    EXPECT_FALSE(server.isEfpLoading(pkg));
}

// A missing file is refused at the request, which gives null. A damaged one still gets a buffer
// and fails only when its read completes.
TEST_F(AsyncLoadTest, MissingAndBrokenFilesLeaveTheHandlersIdle)
{
    EXPECT_EQ(server.requestEfpLoad("none.efp.lz", true), nullptr);
    void* pkg = server.requestEfpLoad("broken.efp.lz", true);
    ASSERT_NE(pkg, nullptr);
    // Fetched before the flush, since afterwards the handler has dropped its buffer and could not
    // be found by address.
    eld::EfpLoadHandler* h = holder(pkg);
    ds::g_FileDivideLoader.flush();
    EXPECT_TRUE(h->isIdle());
    EXPECT_EQ(h->buffer(), nullptr);
    EXPECT_FALSE(server.manager()->findRecord(8));
    for (u32 i = 0; i < server.loadHandlerCount(); ++i) EXPECT_TRUE(server.loadHandler(i)->isIdle()) << i;
}

TEST_F(AsyncLoadTest, ObjectsOfAHandlersPackageFreeNothingAndGoWhenTheHandlerIsCancelled)
{
    void* pkg = server.requestEfpLoad("fx.efp.lz", true);
    ds::g_FileDivideLoader.flush();
    ASSERT_TRUE(server.loadResidentTable("ids.efi"));
    // Counted with the package and the table already loaded, so creating and destroying one object
    // must lead back to this number.
    const s32 blocks = ds::CHeap::get_block_count_app();
    eld::IObject* a = server.createObject(1, 0);  // effect 1 -> record 7
    ASSERT_NE(a, nullptr);
    server.destroyObject(a);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks);  // the package's bytes are still held
    // This object is left alive, so the cancel below has one to remove.
    EXPECT_NE(server.createObject(1, 0), nullptr);
    EXPECT_EQ(server.createObject(0, 0), nullptr);  // record 9 is in no package
    holder(pkg)->cancel();
    EXPECT_EQ(server.getObjectCount(), 0u);
    EXPECT_FALSE(server.manager()->isRegistered(pkg));
    EXPECT_EQ(server.createObject(1, 0), nullptr);
}

TEST_F(AsyncLoadTest, AResidentTableWhoseEntriesRunPastTheFileIsNotInstalled)
{
    std::vector<u8> table = efptool::WriteIdTable({{9}, {7}});
    // The first byte now makes the table claim more entries than its bytes hold.
    table[0] = 200;
    put("bad.efi", table);
    EXPECT_FALSE(server.loadResidentTable("bad.efi"));
    EXPECT_FALSE(server.loadResidentTable("missing.efi"));
}

}  // namespace
