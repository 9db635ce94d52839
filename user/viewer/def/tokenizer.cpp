/*
 * Walks a text with a single position, copying each token into one buffer, so a token is valid
 * only until the next one is read. The text and separators are not copied and must outlive the
 * tokenizer.
 */
#include "user/viewer/def/tokenizer.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"

namespace ut {
namespace {
constexpr const char* kSrc = "user\\viewer\\kgs_vs_tokenizer";
}

Tokenizer::Tokenizer(const char* text, const char* separators, char* buffer, u32 bufferSize)
    : m_text(text), m_separators(separators)
{
    if (!text) OS_PanicHalt(kSrc, 49, "Tokenizer : 対象文字列がNULL\n");
    if (!separators) OS_PanicHalt(kSrc, 50, "Tokenizer : セパレータ文字列がNULL\n");
    m_textLength = static_cast<u32>(std::strlen(text));
    m_separatorCount = static_cast<u32>(std::strlen(separators));
    if (buffer && bufferSize > 0) {
        m_buffer = buffer;
        m_bufferSize = bufferSize;
    } else {
        m_buffer = m_internal;
        m_bufferSize = kInternalBufferSize;
    }
    m_buffer[0] = '\0';
}

bool Tokenizer::isSeparator(char c) const
{
    // The count leaves out the separators' terminating zero, so a zero character is not a
    // separator.
    return std::memchr(m_separators, c, m_separatorCount) != nullptr;
}

const char* Tokenizer::readToken()
{
    const u32 start = m_position;
    u32 i = start;
    while (i < m_textLength && !isSeparator(m_text[i])) ++i;
    const u32 length = i > start ? i - start : 0;
    // This passes the separator; after the last token it ends at text length + 1, which is why
    // isEnd uses >= and the copy below clamps its start.
    m_position = i + 1;
    // The terminator needs a byte too, so the 512-byte buffer takes at most 511 characters.
    if (length >= m_bufferSize) {
        std::printf("#ERROR!! ut::Tokenizer  :  内部バッファの長さが足りません.\n");
        m_buffer[0] = '\0';
        m_tokenLength = 0;
        return m_buffer;
    }
    std::memcpy(m_buffer, m_text + (start < m_textLength ? start : m_textLength), length);
    m_buffer[length] = '\0';
    m_tokenLength = length;
    return m_buffer;
}

// With "a", two spaces and "b", readToken yields "a", an empty token and "b", while nextToken
// yields "a" and "b". A separator at the very start of the text still gives one empty token.
void Tokenizer::nextToken()
{
    readToken();
    while (m_position < m_textLength && isSeparator(m_text[m_position])) ++m_position;
}

}  // namespace ut
