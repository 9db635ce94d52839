// Categories: none with the program's configuration; the voice limit when configured.
#include <gtest/gtest.h>

#include "sound/mixer/sound_impl.h"
#include "sound/system/category.h"
#include "sound/system/sound_manager.h"
#include "tests/sound/system/sound_test_support.h"

namespace {

// Plays bank sounds of category 1 and reads their states. Categories are released before the
// library, also in tests that registered none or have released them already.
class CategoryTest : public soundtest::LibraryTest {
protected:
    void TearDown() override
    {
        KOVA::CategoryManager::Release();
        LibraryTest::TearDown();
    }
    // A bank sound of category 1 with the given priority, played and ticked.
    u32 PlayInCategory(u8 priority)
    {
        akbtool::BankSound b;
        b.category = 1;
        b.priority = priority;
        akbtool::BankMaterial m;
        m.material = soundtest::PcmSound(320000).material;
        b.materials.push_back(m);
        const u32 id = Create(akbtool::WriteAkb2Bank(b));
        fenlibPlay(id, 0, 0);
        // Play only queues a command. The tick carries it out, so the category has dealt with the
        // sound before the id is returned.
        fenlibUpdate();
        return id;
    }
    static s32 State(u32 id)
    {
        KOVA::SoundImpl* s = KOVA::SoundManager::Find(id);
        // -1 stands for a sound that has been destroyed and can no longer be found.
        return s ? s->State() : -1;
    }
};

TEST_F(CategoryTest, ProgramConfigurationMakesNoCategory)
{
    EXPECT_FALSE(KOVA::CategoryManager::Registered());
    EXPECT_EQ(KOVA::CategoryManager::Find(1), nullptr);
    const u32 id = PlayInCategory(1);
    EXPECT_EQ(State(id), KOVA::SOUND_PLAYING);
    EXPECT_TRUE(log.lines().empty());  // no category warning without registration
}

TEST_F(CategoryTest, FullCategoryStopsTheLowestPriority)
{
    struct Case {
        u8 newPriority;
        bool newStops;
    } cases[] = {{4, false}, {2, true}};
    // Priorities 5 and 3 fill the limit of two. A new sound of 4 pushes out the 3, while a new
    // sound of 2 is itself the lowest and is the one stopped.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.newPriority));
        KOVA::CategoryConfig config{};
        // Index 0 belongs to category 1: the warning below names [0] and the lookup uses Find(1).
        config.maxSounds[0] = 2;
        config.count = 1;
        ASSERT_EQ(KOVA::CategoryManager::Initialize(config), 0);
        const u32 high = PlayInCategory(5);
        const u32 low = PlayInCategory(3);
        log.clear();
        const u32 fresh = PlayInCategory(c.newPriority);
        EXPECT_TRUE(log.contains(
            "[warn]CategoryImpl::AddSound category over maxsounds!! System stopped a low priority sound.[0]"));
        // At this point the count still takes in the sound that was stopped, hence 3 with a limit
        // of 2.
        EXPECT_EQ(KOVA::CategoryManager::Find(1)->MemberCount(), 3);
        EXPECT_EQ(State(high), KOVA::SOUND_PLAYING);
        if (c.newStops) {
            EXPECT_EQ(State(low), KOVA::SOUND_PLAYING);
            EXPECT_EQ(State(fresh), -1);  // finished without playing, destroyed at the tick
        } else {
            EXPECT_EQ(State(low), -1);
            EXPECT_EQ(State(fresh), KOVA::SOUND_PLAYING);
        }
        // Empties the category before it is released, so the next case starts with no sounds left
        // over.
        KOVA::SoundManager::StopAll(0);
        fenlibUpdate();
        fenlibUpdate();
        KOVA::CategoryManager::Release();
    }
}

TEST_F(CategoryTest, CategoryVolumeReachesItsMembers)
{
    KOVA::CategoryConfig config{};
    config.maxSounds[0] = 4;
    config.count = 1;
    ASSERT_EQ(KOVA::CategoryManager::Initialize(config), 0);
    const u32 id = PlayInCategory(1);
    KOVA::CategoryFade& fade = KOVA::CategoryManager::Find(1)->VolumeFade();
    // With start and target equal, the fade gives 0.25 at any moment, so the result does not
    // depend on timing. The next tick hands it on to the member.
    fade.start = fade.target = 0.25f;
    fenlibUpdate();
    EXPECT_FLOAT_EQ(KOVA::SoundManager::Find(id)->CategoryVolumeFactor(), 0.25f);
}

}  // namespace
