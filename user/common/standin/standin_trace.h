// STAND-IN support: the call log that every stand-in of this game writes to, so that tests
// can see which stand-in operations ran and in which order. Goes away with the last
// stand-in.
#pragma once

#include <string>
#include <vector>

// Appends one formatted entry.
void standinTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
const std::vector<std::string>& standinTraceLog();
void standinTraceClear();
// Index of the first entry equal to text at or after `from`, or -1.
int standinTraceFind(const std::string& text, int from = 0);
