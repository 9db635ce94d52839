// The two-column lists of the song command (kind 0) and of the item-based commands: throwing
// weapons (kind 1), kind 2 and kind 3 consumables, built from the songs book or the bag.
#pragma once

#include "platform/base/types.h"
#include "user/battle/command/services/command_services.h"

namespace btl {

class BattleSubListDrawer {
public:
    enum Kind : s32 { kSongs = 0, kThrow = 1, kKind2 = 2, kKind3 = 3 };
    static constexpr s32 kCapacity = 128;
    static constexpr s32 kSongBook = 3;
    static constexpr s32 kKind2Bit = 1 << 6;
    static constexpr s32 kKind3Bit = 1 << 7;

    explicit BattleSubListDrawer(const CommandServices& services) : m_services(services) {}

    void init(BattlePlayer* player);
    // Collects the kind's ids from the bag (more than 128 is fatal "vector size over.").
    void collect(s32 kind);
    void buildList(s32 kind, bool keep);
    void buildSongList(bool keep);
    // The id at a list index (0 past the stored ids); it becomes the selected id.
    s32 selectAt(s32 index);
    s32 getSelectedId() const { return m_selectedId; }
    void clear();

    s32 kind() const { return m_kind; }
    s32 count() const { return m_count; }

private:
    bool passes(s32 kind, s32 id) const;
    void push(s32 id);
    void finishBuild(s32 previous, bool keep);

    CommandServices m_services;
    BattlePlayer* m_player = nullptr;
    s32 m_kind = kSongs;
    s16 m_ids[kCapacity] = {};
    s32 m_count = 0;
    s32 m_selectedId = -1;
};

}  // namespace btl
