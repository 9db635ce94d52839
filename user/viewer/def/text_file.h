// Whole list and definition files read as text: one application-heap block, one byte longer
// than the file, with a terminating zero after the file's bytes.
#pragma once

namespace kgs::vs {

// The message a viewer prints for a file it cannot find.
void PrintFileNotFound(const char* path);

// The file's bytes followed by a zero; null (with the not-found message) when the file is
// missing or empty. Free with FreeTextFile.
char* LoadTextFile(const char* path);
void FreeTextFile(char* text);

}  // namespace kgs::vs
