// The presentation commands' part of the sample tree: a town event that shows a message,
// asks yes or no and branches, fades, and plays music and a sound effect. It runs only when
// its flag is on as the town loads (and clears the flag), so plain entry to the town runs
// nothing.
#pragma once

#include "tools/evscript/script_writer.h"

namespace orvtool {

// The town cast id whose map logic runs the event.
inline constexpr u32 kPrescmdCastId = 30;
// Flags of bank 1: the first, set before the town loads, starts the event; the event sets
// one of the next two by the answer, and the last when it has ended.
inline constexpr u16 kPrescmdFlagBank = 1;
inline constexpr u16 kPrescmdTriggerFlag = 530;
inline constexpr u16 kPrescmdYesFlag = 531;
inline constexpr u16 kPrescmdNoFlag = 532;
inline constexpr u16 kPrescmdDoneFlag = 533;
// The question the message window shows.
inline constexpr u32 kPrescmdQuestion = 3300;
// What the yes branch plays: the music and the sound effect.
inline constexpr u16 kPrescmdMusic = 3;
inline constexpr u16 kPrescmdSeArchive = 0, kPrescmdSeIndex = 5;

// Entries the event adds to the town's map script.
inline constexpr u32 kPrescmdTownEntries = 1;
// Writes the event's entries starting at entry `first`.
void AddPrescmdTownEntries(ScriptAssembler& a, u32 first);
// The map-logic record of the event's cast.
CastDesc PrescmdTownCast();

}  // namespace orvtool
