// Opening a TrueType font file without ever waiting on it and without naming it twice.
#pragma once

typedef struct _TTF_Font TTF_Font;

// Opens the font at `path` at `pointSize`. The file is opened without blocking and taken only
// when it is a regular file (a FIFO or device in its place is never waited on); the font
// library then reads that same descriptor, so the path is not resolved a second time. Null
// when it does not open or is no font (SDL_GetError tells why).
TTF_Font* OS_OpenFontFile(const char* path, int pointSize);
