/*
 * Starts the platform, runs the loop and shuts everything down again. RunProgram calls StartFrame,
 * repeats RunLoopIteration until the quit flag is set, then calls StopFrame. The functions share
 * the FrameState from State(): running says whether the game or a movie steps, overlayOpen whether
 * the pause or quit menu is shown, and with neither set an iteration draws nothing. The window
 * carries two GL contexts, one for the game and one for SDL's renderer, and many steps here depend
 * on the right one being current.
 */
#include "program/main_loop.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/panic.h"
#include "platform/frame/config.h"
#include "program/device.h"
#include "program/read_config.h"
#include "platform/frame/frame_state.h"
#include "program/game_frame.h"
#include "platform/frame/input.h"
#include "platform/frame/overlay_nav.h"
#include "platform/frame/pacing.h"
#include "platform/frame/text_input.h"
#include "platform/frame/view.h"
#include "platform/glyph/image_decode.h"
#include "platform/movie/movie_player.h"
#include "platform/overlay/kept_frame.h"
#include "platform/overlay/pause_menu.h"
#include "platform/port/data_folder.h"
#include "platform/store/steam_manager.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/system/ds_system.h"

using namespace frame;

namespace {

constexpr const char* kWindowTitle = "Orvane";
constexpr const char* kFrameSource = "ORV_Win32";
// The window icon beside the program is a small picture; anything larger is not it.
constexpr std::size_t kMaxIconBytes = 1u << 20;

// A new window or window mode: the back buffer is probed before the next game frame.
bool g_probeShownFrame = false;

// The overlay presentation's fatal check, reported with the lines it always had.
void CheckSdl(int result, const char* expression, int line)
{
    if (result != 0) {
        OS_VeltraAssertFailed(expression, kFrameSource, line);
    }
}

void ShowFatalDialog(const char* title, const char* text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

// The viewport belongs to a GL context, so the game's is made current first, and it stays current
// on return; callers switch back themselves.
void ApplyLetterbox()
{
    MakeGameContextCurrent();
    const ViewportRect r = UpdateWindowLetterbox();
    glViewport(r.x, r.y, r.width, r.height);
}

void CloseOverlay()
{
    FrameState& s = State();
    if (!s.overlayOpen) {
        return;  // closing twice in one iteration must not resume the game twice
    }
    s.running = true;
    // Resuming rebuilds the glyph atlases in the game context, while the overlay textures belong
    // to the renderer, hence the two switches.
    MakeGameContextCurrent();
    OS_ResumeGame();
    MakeRendererContextCurrent();
    DestroyOverlayTextures();
    s.overlayOpen = false;
}

const OverlayEffects kOverlayEffects = {OS_ShowPauseMenu, OS_ShowQuitConfirm, CloseOverlay,
                                        MoviePlayerIsPlaying};

// Opens the quit dialog once titleQuitRequest has been set, at the start of an iteration rather
// than in the middle of a game step. The request is cleared first so that it acts once.
void HandleTitleQuitRequest()
{
    FrameState& s = State();
    if (!s.titleQuitRequest) {
        return;
    }
    s.titleQuitRequest = false;
    s.quitDialogFromTitle = true;
    s.running = false;
    MakeGameContextCurrent();
    OS_SuspendGame();
    MakeRendererContextCurrent();
    s.selection = 0;
    // A negative result means the dialog could not be built; overlayOpen is still set below, but
    // RunFrameStep presents nothing once quit is set.
    if (OS_ShowQuitConfirm() < 0) {
        s.quit = true;
    }
    s.overlayOpen = true;
}

// A playing movie is only paused, since the game does not step during it; moviePausedByFocus
// records that choice so that OnFocusGained undoes the same one.
void OnFocusLost()
{
    FrameState& s = State();
    if (!s.running) {
        return;  // lost and hidden arrive together: suspend once
    }
    s.running = false;
    std::printf("FOCUS LOST\n");
    if (MoviePlayerIsPlaying()) {
        MoviePlayerPause();
        s.moviePausedByFocus = true;
    } else {
        MakeGameContextCurrent();
        OS_SuspendGame();
    }
}

void OnFocusGained()
{
    FrameState& s = State();
    if (s.running) {
        return;
    }
    s.running = true;
    std::printf("FOCUS GAINED\n");
    if (s.moviePausedByFocus) {
        MoviePlayerResume();
        s.moviePausedByFocus = false;
    } else {
        MakeGameContextCurrent();
        OS_ResumeGame();
    }
}

void HandleWindowEvent(const SDL_WindowEvent& e)
{
    // An open overlay has already suspended the game; reacting to focus here would set running and
    // resume it behind the menu.
    if (!OS_Config().pauseOnFocusLoss || State().overlayOpen) {
        return;
    }
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
        OnFocusLost();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SHOWN:
        OnFocusGained();
        break;
    default:
        break;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& e)
{
    const s32 key = e.keysym.sym;
    const bool alt = (e.keysym.mod & (KMOD_LALT | KMOD_RALT)) != 0;
    // The configured key is compared first, so it wins even when it is set to Return or F4.
    if (key == OS_Config().menuKey) {
        if (MoviePlayerIsPlaying()) {
            MoviePlayerStop();
        } else {
            OS_TogglePauseMenu(!State().overlayOpen);
        }
    } else if (key == SDLK_RETURN && alt) {
        OS_ToggleFullscreen();
    } else if (key == SDLK_F4 && alt) {
        State().quit = true;
    } else {
        OnKeyDown(key);
    }
}

void HandleEvents()
{
    // Must come before the poll loop, which empties the queue and has no case for controller or
    // joystick events.
    HandleDeviceEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            State().quit = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
            HandleKeyDown(e.key);
            break;
        case SDL_KEYUP:
            OnKeyUp(e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            TextInputAppend(e.text.text);
            break;
        default:
            break;
        }
    }
}

// Draws the game picture first, flipped vertically, then blends the menu over it so that the
// menu's transparent parts show the game. CheckSdl reports a failure of the clear, copy and blend
// calls.
void PresentOverlay()
{
    FrameState& s = State();
    MakeRendererContextCurrent();
    glColor4f(1, 1, 1, 1);
    CheckSdl(SDL_RenderClear(s.renderer), "SDL_RenderClear(renderer) == 0", 2911);
    CheckSdl(SDL_RenderCopyEx(s.renderer, s.inGameTexture, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL),
             "SDL_RenderCopyEx(renderer, inGameTexture, NULL, NULL, 0, NULL, SDL_FLIP_VERTICAL) == 0", 2913);
    CheckSdl(SDL_SetTextureBlendMode(s.menuTexture, SDL_BLENDMODE_BLEND),
             "SDL_SetTextureBlendMode(menuTexture, SDL_BLENDMODE_BLEND) == 0", 2915);
    CheckSdl(SDL_RenderCopy(s.renderer, s.menuTexture, nullptr, nullptr),
             "SDL_RenderCopy(renderer, menuTexture, NULL, NULL) == 0", 2916);
    SDL_RenderPresent(s.renderer);
}

void RunFrameStep()
{
    FrameState& s = State();
    if (s.running) {
        if (MoviePlayerIsPlaying()) {
            OS_CoverShownFrame();
            MakeRendererContextCurrent();
            MoviePlayerStep();
        } else {
            s.frameRate = static_cast<s32>(ds::CSystem::instance().getFrameRate());
            MakeGameContextCurrent();
            if (g_probeShownFrame) {
                // Whether this window's back buffer keeps the shown frame across swaps, found
                // out before the first game frame draws into it.
                g_probeShownFrame = false;
                OS_ProbeShownFrameKept();
            }
            OS_GameFrame(0);
            // Runs before the swap, while the finished picture is still in the back buffer; after
            // a swap the buffer's contents are not guaranteed.
            OS_KeepShownFrame();
            SDL_GL_SwapWindow(s.window);
        }
    } else if (s.overlayOpen && !s.quit) {
        // A failed overlay build has already asked to quit; nothing is left to present.
        PresentOverlay();
    }
}

void WindowSizeForOverlay(s32* w, s32* h)
{
    *w = OS_GetWindowWidth();
    *h = OS_GetWindowHeight();
}

// The kept game frame lives in the game context and goes with it.
void DeleteGameContext()
{
    FrameState& s = State();
    OS_CoverShownFrame();
    MakeGameContextCurrent();
    overlay::ForgetFrame();
    SDL_GL_DeleteContext(s.gameContext);
}

std::string BuildSavePath()
{
    // The data directory already ends in its separator: user id 42 gives a folder named 42 inside
    // it, and the save path ends in 42/SAVE.BIN.
    std::string folder = OS_GetDataDirectory() + std::to_string(SteamManager::instance().userId());
    if (!OS_CreateFolder(folder.c_str())) {
        // The game still runs; every save then fails on screen as a backup error.
        std::fprintf(stderr, "The save folder %s cannot be created (%s): nothing can be saved.\n", folder.c_str(),
                     std::strerror(errno));
    }
    return folder + "/SAVE.BIN";
}

}  // namespace

void OS_InitSDL()
{
    const Uint32 all = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC |
                       SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
    if (SDL_Init(all) != 0) {
        // A machine without an audio device or force feedback still runs the game.
        std::printf("SDL_Init: %s\n", SDL_GetError());
        // The second try leaves out audio and haptics; failing this too ends the program, whereas
        // missing PNG or font support further down is only printed.
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER |
                     SDL_INIT_EVENTS) != 0) {
            OS_PanicHalt(kFrameSource, __LINE__, "SDL_Init failed: %s", SDL_GetError());
        }
    }
    std::printf("%i joysticks were found.\n\n", SDL_NumJoysticks());
    if (SDL_NumJoysticks() >= 1) {
        OpenInputDevice();
        ClearKeyPressed();
        ClearButtonPressed();
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::printf("IMG_Init: Failed to init required png support!\n");
        std::printf("IMG_Init: %s\n", IMG_GetError());
    }
    if (TTF_Init() == -1) {
        std::printf("TTF_Init: Failed to init required TTF support!\n");
        std::printf("TTF_Init: %s\n", TTF_GetError());
    }
    SDL_DisableScreenSaver();
}

// Builds the window, the renderer and the second GL context, after taking down an earlier set if
// there is one. Overlay textures and the game context go before the renderer and window they
// depend on.
void OS_CreateWindow()
{
    FrameState& s = State();
    Config& config = OS_Config();
    if (s.window) {
        DestroyOverlayTextures();  // they belong to the renderer
        DeleteGameContext();
        SDL_DestroyRenderer(s.renderer);  // also releases the renderer's own context
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        s.renderer = nullptr;
        s.gameContext = s.rendererContext = nullptr;
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_INPUT_FOCUS;
    SDL_DisplayMode desktop = {};
    if (config.windowed) {
        s.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                    config.height, flags);
    } else {
        SDL_GetDesktopDisplayMode(0, &desktop);
        s.window = SDL_CreateWindow(kWindowTitle, 0, 0, desktop.w, desktop.h, flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!s.window) {
        OS_PanicHalt(kFrameSource, __LINE__, "SDL_CreateWindow failed: %s", SDL_GetError());
    }
    // The hint only affects renderers created after it. OpenGL is needed because the renderer
    // shares the window with the game's own GL context.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) {
        OS_PanicHalt(kFrameSource, __LINE__, "SDL_CreateRenderer failed: %s", SDL_GetError());
    }
    // Creating the renderer leaves its context current, so it must be captured now; the next call
    // makes the new context current instead.
    s.rendererContext = SDL_GL_GetCurrentContext();
    s.gameContext = SDL_GL_CreateContext(s.window);
    if (!s.gameContext) {
        OS_PanicHalt(kFrameSource, __LINE__, "SDL_GL_CreateContext failed: %s", SDL_GetError());
    }
    MakeRendererContextCurrent();
    SDL_GL_SetSwapInterval(1);
    if (!config.windowed) {
        config.width = desktop.w;
        config.height = desktop.h;
    }
    SetWindowSize(config.width, config.height);
    const std::string iconPath = OS_GetProgramDirectory() + "icon.png";
    if (SDL_Surface* icon = OS_LoadPngFile(iconPath.c_str(), kMaxIconBytes)) {
        SDL_SetWindowIcon(s.window, icon);
        // SDL keeps its own copy of the icon, so the surface can be freed at once; when no icon
        // loads, the window keeps the default one.
        SDL_FreeSurface(icon);
    }
    MoviePlayerSetRenderer(s.window, s.renderer, s.rendererContext, s.gameContext);
    MoviePlayerSetWindowSize(config.width, config.height);
    ApplyLetterbox();
    g_probeShownFrame = true;
    MakeRendererContextCurrent();
    if (s.overlayOpen) {
        OS_ShowPauseMenu();
    }
    SDL_ShowCursor(0);
}

void OS_ToggleFullscreen()
{
    FrameState& s = State();
    Config& config = OS_Config();
    // Idle after a focus loss the game is suspended already; it stays so.
    const bool gameStepping = s.running && !s.overlayOpen && !MoviePlayerIsPlaying();
    OS_CoverShownFrame();  // the new size leaves the back buffer undefined
    // gameStepping was taken before anything changed, so the suspend here and the resume below
    // always pair up.
    if (gameStepping) {
        MakeGameContextCurrent();
        OS_SuspendGame();
    }
    config.windowed = !config.windowed;
    if (s.overlayOpen) {
        DestroyOverlayTextures();
    }
    SDL_DisplayMode desktop = {};
    SDL_GetDesktopDisplayMode(0, &desktop);
    const s32 width = config.windowed ? config.windowedWidth : desktop.w;
    const s32 height = config.windowed ? config.windowedHeight : desktop.h;
    config.width = width;
    config.height = height;
    SetWindowSize(width, height);
    std::printf("Resolution is now %ix%i\n", width, height);
    MoviePlayerSetWindowSize(width, height);
    SDL_SetWindowFullscreen(s.window, config.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowSize(s.window, width, height);
    SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    ApplyLetterbox();
    g_probeShownFrame = true;
    if (gameStepping) {
        // ApplyLetterbox left the game context current, which rebuilding the atlases needs, and
        // the early return keeps it so.
        OS_ResumeGame();
        return;
    }
    MakeRendererContextCurrent();
    if (s.overlayOpen) {
        OS_ShowPauseMenu();
    }
}

// The null checks let this run after a start that got only part of the way. The window, renderer
// and device are released before SDL_Quit, and so are the font and image libraries.
void OS_Terminate()
{
    FrameState& s = State();
    DestroyOverlayTextures();
    if (s.gameContext) {
        DeleteGameContext();
    }
    if (s.renderer) {
        SDL_DestroyRenderer(s.renderer);  // also releases the renderer's own context
    }
    if (s.window) {
        SDL_DestroyWindow(s.window);
    }
    s.window = nullptr;
    s.renderer = nullptr;
    s.gameContext = s.rendererContext = nullptr;
    CloseInputDevice();
    SDL_EnableScreenSaver();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

namespace frame {

void ResetLoopFlags()
{
    FrameState& s = State();
    s.quit = false;
    s.running = true;
    s.moviePausedByFocus = false;
    s.quitDialogFromTitle = false;
    s.titleQuitRequest = false;
    TextInputReset();
}

// Runs one pass in a fixed order: input is gathered into the pad word, the overlay reacts to it,
// and only then is a frame stepped or presented, so it can show this pass's input. Returns false
// once quit is set, but only after finishing the pass.
bool RunLoopIteration()
{
    FrameState& s = State();
    PacingClock& clock = s.pacingClock ? *s.pacingClock : HostPacingClock();
    HandleTitleQuitRequest();
    s.pacer.BeginIteration(clock);
    const u32 start = SDL_GetTicks();
    SDL_PumpEvents();
    HandleEvents();
    SteamManager::instance().runCallbacks();
    const u32 released = RebuildPadWord();
    // Any of these four buttons skips a movie; the pad word is current because RebuildPadWord has
    // just run.
    if (MoviePlayerIsPlaying() && (OS_GetPadWord() & (kPadA | kPadB | kPadX | kPadY))) {
        MoviePlayerStop();
    }
    NavigateOverlay(s, released, start, kOverlayEffects);
    RunFrameStep();
    PollDeviceHotPlug();
    s.pacer.EndIteration(clock, s.frameRate);
    return !s.quit;
}

// The order matters: the window is created from the configuration read before it and needs SDL
// initialised. The save path uses the store client's user id, so that client must have been
// started already, as main does.
void StartFrame()
{
    OS_SetSaveFilePath(BuildSavePath().c_str());
    OS_ReadConfig();
    OS_InitSDL();
    OS_CreateWindow();
    if (!std::getenv("ORV_NO_MESSAGE_BOX")) {
        OS_SetFatalDialogHook(ShowFatalDialog);
    }
    OverlayHost host;
    host.state = &State();
    host.suspendGame = OS_SuspendGame;
    host.resumeGame = OS_ResumeGame;
    host.moviePlaying = MoviePlayerIsPlaying;
    host.windowSize = WindowSizeForOverlay;
    OS_SetOverlayHost(host);
    ResetLoopFlags();
}

void StopFrame()
{
    SndBridgeTerminate();
    OS_SetFatalDialogHook(nullptr);
    OS_Terminate();
}

int RunProgram()
{
    StartFrame();
    while (RunLoopIteration()) {
    }
    StopFrame();
    // The store client is shut down last, since each iteration runs its callbacks and StartFrame
    // takes the user id from it.
    SteamManager::instance().shutdown();
    return 0;
}

}  // namespace frame
