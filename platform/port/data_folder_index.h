// Case-insensitive name lookups in the data tree's folders, answered from an index of each
// folder that is read once: a folder is listed again only when it has changed since (its
// modification time or identity differs), so a name that is missing costs no folder scan.
// Safe to call from any thread.
#pragma once

#include <string>

// Finds the entry of `folder` (a path ending in '/', or empty for the current folder) whose
// name equals `name` ignoring ASCII case ("." and ".." never match). On several matches the
// first one the folder lists wins. False when there is none or the folder cannot be read.
bool OS_FindInDataFolder(const std::string& folder, const std::string& name, std::string& found);

// Drops every folder index (they are rebuilt on the next lookup).
void OS_ForgetDataFolderIndexes();

// Folder listings read so far (for tests and benchmarks: a lookup answered from an index
// does not count).
unsigned long OS_DataFolderScans();
