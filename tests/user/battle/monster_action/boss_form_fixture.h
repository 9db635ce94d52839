// A battle for the bosses' form and party behaviours: the monsters' actions' test battle with
// the form behaviours installed in the real monster holder, over a world that also records
// the music, the master records a monster takes, its models, the mist, the summon records, the
// formation row, the party additions and the textures.
#pragma once

#include <map>
#include <string>

#include "tests/user/battle/monster_action/monster_action_fixture.h"
#include "user/battle/monster_action/boss_form_behaviors.h"
#include "user/battle/monster_action/boss_form_records.h"

namespace macttest {

class BossWorld : public RecordingWorld {
public:
    explicit BossWorld(Log& log) : RecordingWorld(log), m_log(log) {}

    void stopMusic(s32 fade) override { m_log.add("stopMusic", fade); }
    bool isMusicStopped() const override { return musicStopped; }
    void startMusic(s32 music) override { m_log.add("music", music); }
    bool masterValues(s32 id, btl::MasterValues* out) const override
    {
        auto it = masters.find(id);
        if (it == masters.end()) return false;
        *out = it->second;
        return true;
    }
    // The monster carries the id of the record it takes.
    void takeRecord(btl::BaseBattleCharacter& m, s32 id) override
    {
        m_log.add("record", m.getId(), id);
        if (auto* im = dynamic_cast<IdMonster*>(&m); im && masters.count(id)) im->monsterId = id;
    }
    void releaseModel(btl::BaseBattleCharacter& m) override { m_log.add("release", m.getId()); }
    void createModel(btl::BaseBattleCharacter& m) override { m_log.add("newModel", m.getId()); }
    void enterMist(btl::BaseBattleCharacter& m) override { m_log.add("mist", m.getId()); }
    void leaveMist(btl::BaseBattleCharacter& m) override { m_log.add("body", m.getId()); }
    bool summonRecord(s32 id, btl::SummonRecord* out) const override
    {
        auto it = summons.find(id);
        if (it == summons.end()) return false;
        *out = it->second;
        return true;
    }
    bool formationEntry(u32 index, btl::MonsterPlacement* out) const override
    {
        if (!hasRow || index >= 6) return false;
        *out = row[index];
        return true;
    }
    bool addMonster(const btl::MonsterPlacement& p) override
    {
        m_log.add("add", p.monsterId, p.row, p.position.x, p.position.y, p.position.z, p.facing);
        if (!slotFree) return false;
        if (onAdd) onAdd(p);
        return true;
    }
    void forgetMonsters() override { m_log.add("forget"); }
    void setPartyLayout(s32 layout) override { m_log.add("layout", layout); }
    void showMonsterStatus(btl::BaseBattleCharacter& m) override { m_log.add("status", m.getId()); }
    u32 fileSize(const char* path) const override
    {
        auto it = files.find(path);
        return it == files.end() ? 0 : it->second;
    }
    void replaceTexture(btl::BaseBattleCharacter& m, const char* name) override
    {
        m_log.lines.push_back("texture " + std::to_string(m.getId()) + " " + name);
    }

    bool musicStopped = false;
    std::map<s32, btl::MasterValues> masters;
    std::map<s32, btl::SummonRecord> summons;
    bool hasRow = false;
    btl::MonsterPlacement row[6];
    bool slotFree = true;
    std::function<void(const btl::MonsterPlacement&)> onAdd;
    std::map<std::string, u32> files;

private:
    Log& m_log;
};

class BossFormTest : public MonsterActionTest {
protected:
    void SetUp() override
    {
        MonsterActionTest::SetUp();
        forms = std::make_unique<btl::BossFormBehaviors>(boss);
        btl::installBossFormBehaviors(*forms, holder());
    }
    // Monster `slot` carries `monsterId` and acts `actionId`.
    void bossActs(s32 slot, s32 monsterId, s32 actionId, u32 command = 0)
    {
        idMonster(slot).monsterId = monsterId;
        act(slot, actionId, command, {});
    }
    BossWorld boss{log};
    std::unique_ptr<btl::BossFormBehaviors> forms;
};

}  // namespace macttest
