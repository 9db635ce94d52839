/*
 * Keeps the last finished game frame in one of two ways and reads it back on request. The probe
 * decides per context: if the back buffer survives swaps, KeepFrame records just the size,
 * otherwise it copies the pixels into a texture. ReadKeptFrame follows whichever way g_kept
 * records. All of this state is global and tied to the GL context that was current when it was
 * made, so calls must come with the game context current. Small scope objects put back the GL
 * state that the reads and copies change.
 */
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
    // Set once a frame has really been noted or copied; ReadKeptFrame refuses to read while it is
    // false.
    bool valid = false;
    bool inBackBuffer = false;  // the frame is the back buffer's (no texture)
} g_kept;

// The context whose back buffer was found to keep its content across swaps.
void* g_keptBackContext = nullptr;

// Both counters run for the whole program; ForgetFrame leaves them alone.
u32 g_readBacks = 0;
u32 g_copies = 0;

// Saves and restores the pack state: the game may leave any behind, and a read needs tight
// rows to stay inside the buffer.
class PackScope {
public:
    PackScope()
    {
        // Each value is saved before it is overwritten, and the destructor writes back the same
        // four in the same order.
        for (int i = 0; i < kCount; ++i) {
            glGetIntegerv(kPack[i], &saved_[i]);
            glPixelStorei(kPack[i], kTight[i]);
        }
    }
    ~PackScope()
    {
        for (int i = 0; i < kCount; ++i) glPixelStorei(kPack[i], saved_[i]);
    }
    PackScope(const PackScope&) = delete;
    PackScope& operator=(const PackScope&) = delete;

private:
    static constexpr int kCount = 4;
    static constexpr GLenum kPack[kCount] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                             GL_PACK_SKIP_PIXELS};
    // Alignment 4 adds no padding because an RGBA row is a multiple of four bytes; the zeros turn
    // off a custom row length and the skips.
    static constexpr GLint kTight[kCount] = {4, 0, 0, 0};
    GLint saved_[kCount] = {};
};

// Saves and restores the read buffer, reading from the back buffer meanwhile.
class ReadBackScope {
public:
    ReadBackScope()
    {
        glGetIntegerv(GL_READ_BUFFER, &saved_);
        glReadBuffer(GL_BACK);
    }
    ~ReadBackScope() { glReadBuffer(static_cast<GLenum>(saved_)); }
    ReadBackScope(const ReadBackScope&) = delete;
    ReadBackScope& operator=(const ReadBackScope&) = delete;

private:
    GLint saved_ = GL_BACK;
};

// Without non-power-of-two textures the frame sits in the lower-left of a larger texture.
bool NonPowerOfTwoTextures()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Non-power-of-two textures are core since OpenGL 2.0, so "2.1" passes here while "1.4" has to
    // list the extension.
    if (version && version[0] >= '2' && version[0] <= '9' && version[1] == '.') return true;
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_ARB_texture_non_power_of_two") != nullptr;
}

s32 TextureSize(s32 size, bool anySize)
{
    if (anySize) return size;
    // Rounds up to the next power of two: 800 gives 1024, and 1024 stays 1024.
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

bool ProbeBackBufferKept()
{
    void* context = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!context || !window) return false;
    // Drops the earlier answer for this context first, so that a probe that fails now leaves it
    // marked as not kept.
    if (g_keptBackContext == context) g_keptBackContext = nullptr;
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // With a scissor box active the clear might miss the corner pixel that is read below.
    glDisable(GL_SCISSOR_TEST);
    PackScope pack;
    ReadBackScope read;
    bool kept = true;
    for (int round = 1; round <= 3 && kept; ++round) {
        // Each round clears to its own blue level (1, 2, 3 of 255), so a pixel left over from an
        // earlier round cannot pass for the current one.
        glClearColor(0, 0, static_cast<GLfloat>(round) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        u8 pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // Alpha is not compared. One mismatch ends the loop, and the saved clear colour and
        // scissor state are still restored below.
        kept = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == round;
    }
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (kept) g_keptBackContext = context;
    return kept;
}

// The first test matters when no context is current: two null pointers would otherwise compare as
// a match.
bool BackBufferKept() { return g_keptBackContext && g_keptBackContext == SDL_GL_GetCurrentContext(); }

void KeepFrame(s32 width, s32 height)
{
    void* context = SDL_GL_GetCurrentContext();
    if (width <= 0 || height <= 0 || !context) return;
    if (BackBufferKept()) {
        // Texture names belong to a context, so the texture is deleted only while its own context
        // is current; under another context the number could name a different texture.
        if (g_kept.texture != 0 && g_kept.context == context) glDeleteTextures(1, &g_kept.texture);
        g_kept = Kept{};
        g_kept.context = context;
        g_kept.width = width;
        g_kept.height = height;
        g_kept.valid = true;
        g_kept.inBackBuffer = true;
        return;
    }
    ++g_copies;
    // Saved before any texture is bound, so the game's binding comes back on return whether the
    // texture is new or reused.
    BindingScope binding;
    // The texture is reused only for the same context and frame size. A record left by the back
    // buffer way has no texture, so it also forces a new one.
    if (g_kept.texture == 0 || g_kept.context != context || g_kept.width != width || g_kept.height != height ||
        g_kept.inBackBuffer) {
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
        // Allocates storage without uploading pixels; the copy below fills the lower-left width x
        // height part.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g_kept.textureWidth, g_kept.textureHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, g_kept.texture);
    }
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    // Copies from the read buffer, which is why GL_BACK is selected just before and the game's
    // choice restored just after.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    g_kept.valid = true;
}

bool ReadKeptFrame(std::vector<u8>* pixels, s32* width, s32* height)
{
    // Checked before anything is written, so on failure the caller's vector and sizes stay
    // untouched.
    if (!g_kept.valid || g_kept.context != SDL_GL_GetCurrentContext()) return false;
    ++g_readBacks;
    PackScope pack;
    const std::size_t rowBytes = static_cast<std::size_t>(g_kept.width) * 4;
    *width = g_kept.width;
    *height = g_kept.height;
    if (g_kept.inBackBuffer) {
        ReadBackScope read;
        pixels->resize(rowBytes * static_cast<std::size_t>(g_kept.height));
        // Reads what the last swap left behind, so this must run before anything new is drawn into
        // the back buffer.
        glReadPixels(0, 0, g_kept.width, g_kept.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        return true;
    }
    BindingScope binding;
    glBindTexture(GL_TEXTURE_2D, g_kept.texture);
    // glGetTexImage returns the whole texture level, so it can write straight into the result only
    // when the frame fills the texture.
    if (g_kept.textureWidth == g_kept.width && g_kept.textureHeight == g_kept.height) {
        pixels->resize(rowBytes * static_cast<std::size_t>(g_kept.height));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    } else {
        // The frame is the lower-left part of a larger texture.
        std::vector<u8> whole(static_cast<std::size_t>(g_kept.textureWidth) * 4 *
                              static_cast<std::size_t>(g_kept.textureHeight));
        // For an 800 x 600 frame in a 1024 x 1024 texture this fetches rows of 4096 bytes; the
        // loop then keeps the first 3200 bytes of the lowest 600 rows.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
        pixels->resize(rowBytes * static_cast<std::size_t>(g_kept.height));
        for (s32 y = 0; y < g_kept.height; ++y) {
            std::memcpy(pixels->data() + rowBytes * static_cast<std::size_t>(y),
                        whole.data() + static_cast<std::size_t>(g_kept.textureWidth) * 4 * static_cast<std::size_t>(y),
                        rowBytes);
        }
    }
    return true;
}

void ForgetFrame()
{
    if (g_kept.texture != 0 && g_kept.context && g_kept.context == SDL_GL_GetCurrentContext()) {
        glDeleteTextures(1, &g_kept.texture);
    }
    if (g_keptBackContext == SDL_GL_GetCurrentContext()) g_keptBackContext = nullptr;
    // Resets the record even when the texture could not be deleted here, so the next KeepFrame
    // starts afresh.
    g_kept = Kept{};
}

u32 ReadBackCount() { return g_readBacks; }
u32 CopyCount() { return g_copies; }

}  // namespace overlay
