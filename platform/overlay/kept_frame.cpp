#include "platform/overlay/kept_frame.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstring>

namespace overlay {
namespace {

struct Kept {
    GLuint texture = 0;
    void* context = nullptr;  // the GL context the texture belongs to
    s32 width = 0;            // the frame kept in the texture's lower-left corner
    s32 height = 0;
    s32 textureWidth = 0;     // the texture's own size
    s32 textureHeight = 0;
    bool valid = false;
} g_kept;

u32 g_readBacks = 0;

// Without non-power-of-two textures the frame sits in the lower-left of a larger texture.
bool NonPowerOfTwoTextures()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && version[0] >= '2' && version[0] <= '9' && version[1] == '.') return true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_ARB_texture_non_power_of_two") != nullptr;
}

s32 TextureSize(s32 size, bool anySize)
{
    if (anySize) return size;
    s32 p = 1;
    while (p < size) p <<= 1;
    return p;
}

// Saves and restores the texture binding of the active unit.
class BindingScope {
public:
    BindingScope() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_); }
    ~BindingScope() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_)); }
    BindingScope(const BindingScope&) = delete;
    BindingScope& operator=(const BindingScope&) = delete;

private:
    GLint saved_ = 0;
};

}  // namespace

void KeepFrame(s32 width, s32 height)
{
    void* context = SDL_GL_GetCurrentContext();
    if (width <= 0 || height <= 0 || !context) return;
    BindingScope binding;
    if (g_kept.texture == 0 || g_kept.context != context || g_kept.width != width || g_kept.height != height) {
        if (g_kept.texture != 0 && g_kept.context == context) glDeleteTextures(1, &g_kept.texture);
        const bool anySize = NonPowerOfTwoTextures();
        g_kept = Kept{};
        g_kept.context = context;
        g_kept.width = width;
        g_kept.height = height;
        g_kept.textureWidth = TextureSize(width, anySize);
        g_kept.textureHeight = TextureSize(height, anySize);
        glGenTextures(1, &g_kept.texture);
        glBindTexture(GL_TEXTURE_2D, g_kept.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g_kept.textureWidth, g_kept.textureHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, g_kept.texture);
    }
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    g_kept.valid = true;
}

bool ReadKeptFrame(std::vector<u8>* pixels, s32* width, s32* height)
{
    if (!g_kept.valid || g_kept.context != SDL_GL_GetCurrentContext()) return false;
    ++g_readBacks;
    // The game may leave any pack state behind; the read needs tight rows to stay inside the
    // buffer.
    static constexpr GLenum kPack[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS};
    static constexpr GLint kTight[] = {4, 0, 0, 0};
    GLint saved[4] = {};
    for (int i = 0; i < 4; ++i) {
        glGetIntegerv(kPack[i], &saved[i]);
        glPixelStorei(kPack[i], kTight[i]);
    }
    BindingScope binding;
    glBindTexture(GL_TEXTURE_2D, g_kept.texture);
    const std::size_t rowBytes = static_cast<std::size_t>(g_kept.width) * 4;
    if (g_kept.textureWidth == g_kept.width && g_kept.textureHeight == g_kept.height) {
        pixels->resize(rowBytes * static_cast<std::size_t>(g_kept.height));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    } else {
        // The frame is the lower-left part of a larger texture.
        std::vector<u8> whole(static_cast<std::size_t>(g_kept.textureWidth) * 4 *
                              static_cast<std::size_t>(g_kept.textureHeight));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
        pixels->resize(rowBytes * static_cast<std::size_t>(g_kept.height));
        for (s32 y = 0; y < g_kept.height; ++y) {
            std::memcpy(pixels->data() + rowBytes * static_cast<std::size_t>(y),
                        whole.data() + static_cast<std::size_t>(g_kept.textureWidth) * 4 * static_cast<std::size_t>(y),
                        rowBytes);
        }
    }
    for (int i = 0; i < 4; ++i) glPixelStorei(kPack[i], saved[i]);
    *width = g_kept.width;
    *height = g_kept.height;
    return true;
}

void ForgetFrame()
{
    if (g_kept.texture != 0 && g_kept.context && g_kept.context == SDL_GL_GetCurrentContext()) {
        glDeleteTextures(1, &g_kept.texture);
    }
    g_kept = Kept{};
}

u32 ReadBackCount() { return g_readBacks; }

}  // namespace overlay
