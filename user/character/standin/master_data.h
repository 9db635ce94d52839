// STAND-IN for the player party's start-up operations until the party and player tables are
// built (orv_standin_character_data): loading the player tables checks that their file is
// present (a fatal check naming it when missing, as the real loader stops) and reads
// nothing; every call is logged.
#pragma once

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
