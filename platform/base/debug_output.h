// The debugger output channel: the developers' traces. The program sends them, with
// everything written to standard output, to a log file in the per-user folder
// (OS_RouteTracesToLog); the console (standard error) keeps what a player needs.
#pragma once

#include <cstdio>
#include <string>

// Writes the text as it stands (no line end added).
void OS_OutputDebugString(const char* text);

// printf-style convenience over OS_OutputDebugString.
void OS_OutputDebugFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where the traces go: standard error until the program routes them (nullptr: back to it).
void OS_SetDebugOutput(std::FILE* out);

// Sends standard output and the traces to `path` (created or emptied, written line by line);
// standard error stays the console. False, with `why` set, when the file cannot be opened:
// then nothing is rerouted.
bool OS_RouteTracesToLog(const std::string& path, std::string* why);
