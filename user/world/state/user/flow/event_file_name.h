// The names of a map's event files (cast list, map script, messages) inside their archives,
// and the map-jump macros: names such as "goto_moon" that stand for a map chosen when the
// jump is prepared.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

// Writes the file names of one map into a caller's buffer of kEventFileNameBytes.
class EventFileNameGeneratorImplMassFile {
public:
    virtual ~EventFileNameGeneratorImplMassFile() = default;
    virtual void castListName(const char* mapName, char* buffer) const;
    virtual void mapScriptName(const char* mapName, char* buffer) const;
    virtual void globalScriptName(const char* mapName, char* buffer) const;
    virtual void mapMessageName(const char* mapName, char* buffer) const;
};

inline constexpr u32 kEventFileNameBytes = 256;

// Towns and dungeons use the whole map name, field maps their first three characters; a map
// of any other kind has no cast list, script or messages (the buffer is left untouched).
// Null arguments are fatal.
class EventFileNameGenerator {
public:
    EventFileNameGenerator();
    void castListName(const char* mapName, char* buffer) const { m_impl->castListName(mapName, buffer); }
    void mapScriptName(const char* mapName, char* buffer) const { m_impl->mapScriptName(mapName, buffer); }
    void globalScriptName(const char* mapName, char* buffer) const { m_impl->globalScriptName(mapName, buffer); }
    void mapMessageName(const char* mapName, char* buffer) const { m_impl->mapMessageName(mapName, buffer); }

private:
    const EventFileNameGeneratorImplMassFile* m_impl;
};

// Map kinds by the first character of the name.
enum class MapKind { Field, Town, Dungeon, Other };
MapKind wsMapKind(const char* mapName);

// Replaces a macro in the root's map name by the map it stands for (and sets the moon-ship
// entry, its position or the travel direction). Answers true when a macro matched. The
// "vehicle" and "wscmj" nodes must exist (fatal otherwise).
bool wsResolveMapJumpMacro(WorldStateContext* root);

}  // namespace world
