/*
 * Reads a character definition: text split into tokens, where a section key is followed by that
 * section's file name. parse() loads the file, runs parseText() and frees the buffer, so names are
 * copied into m_names, and m_flags records which of them count. Reading succeeds only on reaching
 * ".end".
 */
#include "user/viewer/def/chara_definition.h"

#include <cstdio>
#include <cstring>

#include "user/viewer/def/text_file.h"
#include "user/viewer/def/tokenizer.h"

namespace kgs::vs {
namespace {

// Tabs are not separators, so a tab stays part of its token.
constexpr const char* kSeparators = " \n\r";
constexpr const char* kKeyEnd = ".end";
constexpr const char* kKeyDef = ".def";
constexpr const char* kAppName = "KgsCharaViewer";
constexpr const char* kVersion = "ver1.0";
constexpr const char* kSectionKeys[kSectionCount] = {".nmdp", ".ntxp", ".ncap", ".namp"};

// Just these three spellings mean no file; any other mix of cases is taken as a file name.
bool NamesNone(const char* name)
{
    return std::strcmp(name, "null") == 0 || std::strcmp(name, "Null") == 0 || std::strcmp(name, "NULL") == 0;
}

s32 SectionOf(const char* token)
{
    for (u32 s = 0; s < kSectionCount; ++s) {
        if (std::strcmp(token, kSectionKeys[s]) == 0) return static_cast<s32>(s);
    }
    return -1;
}

}  // namespace

CharaDefinition::~CharaDefinition() { freeBuffer(); }

void CharaDefinition::freeBuffer()
{
    FreeTextFile(m_fileBuffer);
    m_fileBuffer = nullptr;
}

bool CharaDefinition::parse(const char* path)
{
    freeBuffer();
    m_fileBuffer = LoadTextFile(path);
    if (!m_fileBuffer) return false;
    const bool ok = parseText(m_fileBuffer);
    freeBuffer();
    return ok;
}

bool CharaDefinition::parseText(const char* text)
{
    // Only the flags are cleared. Old names stay in m_names, so a name has meaning only while its
    // flag is set.
    std::memset(m_flags, 0, sizeof m_flags);
    ut::Tokenizer tokenizer(text, kSeparators);
    while (!tokenizer.isEnd()) {
        tokenizer.nextToken();
        const char* token = tokenizer.getToken();
        if (std::strcmp(token, kKeyEnd) == 0) return true;
        if (std::strcmp(token, kKeyDef) == 0) {
            tokenizer.nextToken();
            if (std::strcmp(tokenizer.getToken(), kAppName) != 0) {
                std::printf("アプリ名が不適正です\n");
                return false;
            }
            tokenizer.nextToken();
            if (std::strcmp(tokenizer.getToken(), kVersion) != 0) {
                std::printf("バージョンが一致しません\n");
                return false;
            }
            continue;
        }
        const s32 section = SectionOf(token);
        // Unknown tokens are passed over, so stray words between the sections do no harm.
        if (section < 0) continue;
        tokenizer.nextToken();
        const char* name = tokenizer.getToken();
        // A name that does not fit the field is refused: the definition fails.
        if (tokenizer.tokenLength() >= kNameSize) {
            std::printf("ファイル名が長すぎます [ %.32s... ]\n", name);
            return false;
        }
        // The extra byte is the terminator, which fits because the length was checked to be below
        // kNameSize.
        std::memcpy(m_names[section], name, tokenizer.tokenLength() + 1);
        // For ".ntxp null" the name is stored but flag 1 becomes 0, so has() treats the texture as
        // absent. When a section is repeated, the last entry wins.
        m_flags[section] = (tokenizer.tokenLength() == 0 || NamesNone(name)) ? 0 : 1;
    }
    // The text ran out before ".end", so a cut-off file counts as a failure even if its sections
    // were read.
    return false;
}

}  // namespace kgs::vs
