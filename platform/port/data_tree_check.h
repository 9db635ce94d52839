// The check made before anything is looked up in the data tree: a missing or empty tree
// stops the program with one line that says where it looked and how to give another.
#pragma once

#include <string>

// True when the data tree's folder exists and holds files/, sound/ or a language folder
// "<code>.lproj" (names compared ignoring case), the places every lookup starts from.
bool OS_DataTreeHasData();

// The line printed when the tree is not usable (without a line end).
std::string OS_MissingDataTreeLine();

// Prints OS_MissingDataTreeLine() on standard error and returns false when the tree is not
// usable; true otherwise.
bool OS_CheckDataTree();
