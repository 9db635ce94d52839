// STAND-INS for the character master data until they are built
// (orv_standin_character_data): the ability and magic tables, the efficacy table, the
// condition table and the player party's start-up operations. Each loader checks that its
// files are present (a fatal check naming a missing one, as the real loaders stop) and
// reads nothing; every call is logged.
#pragma once

namespace common {

class AbilityData {
public:
    // "ability.bbd", then "magic_parameter.bbd".
    static void load();
};

class EfficacyData {
public:
    static EfficacyData& instance();
    void enable() { m_state |= 1; }
    // "efficacy.beld.lz".
    void load();
    unsigned state() const { return m_state; }

private:
    unsigned m_state = 0;
};

class ConditionParameter {
public:
    static ConditionParameter& instance();
    // "condition_parameter.bbd".
    void load();
};

}  // namespace common

namespace pl {

class PlayerParty {
public:
    static PlayerParty& instance();
    // "player.chaindata.lz".
    bool loadChainData();
    void initialize();
    void setupNewGame(bool keepItems);
    // The 15 characters' default names (needs the message system).
    void setupDefaultNames();
};

}  // namespace pl
