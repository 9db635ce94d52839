// STAND-IN support: the data-file check of the stand-in loaders. A stand-in reads nothing,
// but a file the real loader needs must be present, so that a run without data stops where
// the real loader would, with a fatal check naming the file.
#pragma once

// Fatal check (source src) when the data file is missing or empty; logs the name.
void standinRequireDataFile(const char* src, const char* name);
