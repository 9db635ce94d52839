/*
 * Connects the objects of one battle, prepares it from the entry record, runs the updates that
 * follow a phase step, and puts the shared game state back afterwards. The constructor only wires
 * things together; start() loads the tables, sets up the fighters and registers the phases, and
 * end() undoes that. Between the two calls, the fighter services and the running battle system
 * point into this run, so end() has to clear them before the run is destroyed. m_started pairs the
 * calls.
 */
#include "user/battle/part/battle_run.h"

#include "user/backup/flow/common_rom_save_data.h"
#include "user/battle/part/run_presentation.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/formula/physical_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
constexpr s32 kFirstCharacter = 0;

// The cover rule's count of the shared save block, at most 99.
void raiseCoverCount()
{
    // The count stops rising at kCoverMax: at 98 it is stored as 99, and at 99 nothing is written.
    const u16 n = CommonRomSaveData::getCoverNumber();
    if (n < CommonRomSaveData::kCoverMax) CommonRomSaveData::setCoverNumber(static_cast<u16>(n + 1));
}

// The extra attack of command 178: a party member's is the game-wide count of the shared save
// block; a monster's is the entry record's first spare byte, which no writer fills, so 0.
s32 extraAttack(const BaseBattleCharacter& attacker)
{
    if (attacker.isPartyMember()) return CommonRomSaveData::getCoverNumber();
    return BattleOutsideData::instance().reservedBytes[0];
}
}  // namespace

BattleRun::BattleRun()
{
    // The presentation has to exist first, because the services below take the addresses of its
    // playback, effects and equipment change. The behaviour manager comes after them, since it is
    // built from the filled set.
    presentation = std::make_unique<RunPresentation>(*this);
    BehaviorServices s;
    s.player = &presentation->playback();
    s.effects = &presentation->effects();
    s.targets = &targets;
    s.script = &script;
    s.thinker = &thinker;
    s.playerDirector = &playerDirector;
    s.monsterDirector = &monsterDirector;
    s.equipment = &presentation->equipmentChange();
    s.members = &flow;
    s.flow = &flow;
    behaviors = std::make_unique<BattleBehaviorManager>(characters, s);
    script.attach();
    system.setFrameWork(this);
}

BattleRun::~BattleRun()
{
    // A run destroyed while still started gets its full ending here, so HP and formation are
    // written back on this path too.
    if (m_started) end();
    if (BattleSystem::running() == &system) BattleSystem::setRunning(nullptr);
}

void BattleRun::start()
{
    BattleOutsideData& entry = BattleOutsideData::instance();
    padRepeat.begin();
    script.reset();
    entry.battleState = BattleOutsideData::kStateRunning;
    MonsterManager::instance().load();
    MonsterPartyTable::instance().load();
    BattleParameter& param = BattleParameter::instance();
    param.load();
    // The flag is set after param.load(), and only for the two listed encounters, 947 and 953.
    for (u16 e : kSkipVictoryEncounters) {
        if (entry.encounterId == e) param.setStateFlag(BattleParameter::kSkipVictory);
    }
    if (const MonsterPartyRecord* record = MonsterPartyTable::instance().findCurrent()) {
        param.setPartyLayoutId(static_cast<s8>(record->battle2[0]));
    }
    pl::PlayerParty& members = pl::PlayerParty::instance();
    // An empty party is given character 0, so the battle has at least one member to set up.
    if (!members.hasMembers()) members.join(kFirstCharacter, 0);
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* p = members.getMember(order);
        if (p && p->isActive()) p->refresh();
    }
    GameParameter& gp = *gpGetGameParameter();
    // Remembered because the rows may be swapped during the battle; end() compares against it.
    system.formationAtStart = gp.getFormation();

    FighterServices& services = fighterServices();
    services.rules = &flow;
    services.bag = gp.getItemBag();
    party.setCoverCountHook(&raiseCoverCount);
    setExtraAttackSource(&extraAttack);
    presentation->start();
    characters.setup(static_cast<s32>(entry.openingKind));
    presentation->buildPartyModels();
    system.setPhases(&opening, &main, &ending);
    BattleSystem::setRunning(&system);
    m_started = true;
}

void BattleRun::afterPhase()
{
    // Characters are updated first, so the presentation and the displays work from this frame's
    // fighter state.
    characters.update();
    presentation->frame();
    commands.updateDisplays();
}

void writeBackPartyHp(BattlePlayerParty& party)
{
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = party.getPlayer(slot);
        if (!p->active || !p->partyData) continue;
        CurMaxValue& record = p->partyData->getHp();
        s32 hp = p->hp.current;
        // With a maximum of 100, a battle HP of -5 is stored as 0 and one of 120 as 100.
        if (hp < 0) hp = 0;
        if (hp > record.maximum) hp = record.maximum;
        record.current = hp;
    }
}

void BattleRun::end()
{
    // A second call returns here, so the destructor may follow an explicit end().
    if (!m_started) return;
    m_started = false;
    commands.end();
    // HP is copied while the battle players are still set up, and before the refresh() calls below
    // work on the party records.
    writeBackPartyHp(party);
    characters.end();
    presentation->end();
    pl::PlayerParty& members = pl::PlayerParty::instance();
    members.clearLeavingConditions();
    GameParameter& gp = *gpGetGameParameter();
    // RunOpening::swapRows() toggles the shared formation, so a battle that began with swapped
    // rows is toggled back here.
    if (gp.getFormation() != system.formationAtStart) pl::plToggleFormation();
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* p = members.getMember(order);
        if (p && p->isActive()) p->refresh();
    }
    MonsterManager::instance().unload();
    MonsterPartyTable::instance().unload();
    gp.getItemBag()->releaseAllReserved();
    gp.getItemBag()->compact();
    script.messages().hide();
    resultText.closeAll();
    BattleOutsideData& entry = BattleOutsideData::instance();
    entry.battleState = BattleOutsideData::kStateIdle;
    entry.encounterId = 1;
    BattleParameter::instance().unload();
    script.teardown();
    padRepeat.end();
    if (members.countAbleMembers() == 0) members.updateMembers();
    FighterServices& services = fighterServices();
    services.rules = nullptr;
    services.bag = nullptr;
    setExtraAttackSource(nullptr);
    // Cleared only when this run's system is the registered one, which leaves another battle's
    // registration alone.
    if (BattleSystem::running() == &system) BattleSystem::setRunning(nullptr);
}

}  // namespace btl
