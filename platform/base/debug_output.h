// The debugger output channel. On this platform it is standard error.
#pragma once

// Writes the text as it stands (no line end added).
void OS_OutputDebugString(const char* text);

// printf-style convenience over OS_OutputDebugString.
void OS_OutputDebugFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
