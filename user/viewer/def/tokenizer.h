// A small tokenizer over a zero-terminated text: cuts the text at any of a set of separator
// characters. Tokens are copied into the caller's buffer or an internal 512-byte one; a token
// that does not fit is reported and comes back empty, and cutting goes on after it.
#pragma once

#include "platform/base/types.h"

namespace ut {

class Tokenizer {
public:
    static constexpr u32 kInternalBufferSize = 512;

    // A null text or separator string is fatal. A null buffer selects the internal one.
    Tokenizer(const char* text, const char* separators, char* buffer = nullptr, u32 bufferSize = 0);
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // Cuts the next token, passing over exactly one separator after it.
    const char* readToken();
    // readToken, then passes over every separator that follows.
    void nextToken();
    bool isEnd() const { return m_position >= m_textLength; }
    const char* getToken() const { return m_buffer; }
    u32 tokenLength() const { return m_tokenLength; }

private:
    bool isSeparator(char c) const;

    const char* m_text;
    const char* m_separators;
    u32 m_textLength = 0;
    u32 m_separatorCount = 0;
    char m_internal[kInternalBufferSize] = {};
    char* m_buffer = nullptr;
    u32 m_bufferSize = 0;
    u32 m_tokenLength = 0;
    u32 m_position = 0;
};

}  // namespace ut
