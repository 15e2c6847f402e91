// SDL window, OpenGL context, icon, full-screen changes and the game controller.
#include "Main/GameWindow.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Platform/Platform.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The null parent lets the box appear even when no window exists, so a failure inside Open can
// still be shown.
void ShowSdlMessageBox(const char* title, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

} // namespace

void InstallSdlMessageBoxHook() { Platform::SetMessageBoxHook(ShowSdlMessageBox); }

GameWindow::~GameWindow() { Close(); }

// Each failing SDL step that returns early leaves the later members unset. If only the context
// fails, the window stays open until Close destroys it.
void GameWindow::Open(bool developerWindow) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::printf("SDL could not initialize! SDL_Error: %s\n", SDL_GetError());
        QASSERT(!"SDL could not initialize!");
        return;
    }
    SDL_DisplayMode mode = {};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        std::printf("Desktop mode unknown! SDL_Error: %s\n", SDL_GetError());
        QASSERT(!"Desktop mode unknown!");
    }
    m_desktopWidth = mode.w;
    m_desktopHeight = mode.h;
    // SDL reads the GL attributes when it creates the window, so they have to be set before
    // SDL_CreateWindow to have an effect.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Full screen takes the desktop's mode as it is, so a crash never leaves the desktop at
    // another resolution.
    m_fullscreen = !developerWindow;
    const int w = developerWindow ? DEVELOPER_WIDTH : m_desktopWidth;
    const int h = developerWindow ? DEVELOPER_HEIGHT : m_desktopHeight;
    const Uint32 flags = SDL_WINDOW_OPENGL | (m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window = SDL_CreateWindow("Hexes and Halls", SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                SDL_WINDOWPOS_CENTERED_DISPLAY(0), w, h, flags);
    if (m_window == nullptr) {
        std::printf("Window could not be created! SDL_Error: %s\n", SDL_GetError());
        QASSERT(!"Window could not be created!");
        return;
    }
    std::printf("Quill Engine\n");
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        std::printf("OpenGL context could not be created! SDL_Error: %s\n", SDL_GetError());
        QASSERT(!"OpenGL context could not be created!");
        return;
    }
    // SDL owns this array and updates it as events are pumped. It is indexed by scancode and must
    // not be freed here.
    m_keyboardState = SDL_GetKeyboardState(nullptr);
    ReadSize();
    Log("Initialize Resolution: %d x %d", m_width, m_height);
}

// Tears down in reverse order: the controller while SDL still runs, then the context, then its
// window. Every handle ends up null, so the destructor can call this again after an explicit
// Close, and SDL_Quit is not repeated.
void GameWindow::Close() {
    ForgetController();
    if (m_context != nullptr)
        SDL_GL_DeleteContext(m_context);
    if (m_window != nullptr)
        SDL_DestroyWindow(m_window);
    const bool wasOpen = m_window != nullptr;
    m_context = nullptr;
    m_window = nullptr;
    m_keyboardState = nullptr;
    if (wasOpen)
        SDL_Quit();
}

// Expects tightly packed rows: a 32 x 32 picture with 4 bytes per pixel gives a depth of 32 bits
// and a pitch of 128 bytes. Returns false without a window, without pixels or for other pixel
// sizes.
bool GameWindow::SetIcon(const uint8_t* pixels, int width, int height, int bytesPerPixel, bool redFirst) {
    if (m_window == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    // The byte-order formats name the bytes as they lie in memory.
    const Uint32 format = bytesPerPixel == 4 ? (redFirst ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32)
                                             : (redFirst ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_BGR24);
    // SDL only reads the pixels while it copies them into the window's icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height,
                                                           bytesPerPixel * 8, width * bytesPerPixel, format);
    if (icon == nullptr) {
        Log("Window icon: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_window, icon);
    // Frees only the surface; the pixels stay the caller's.
    SDL_FreeSurface(icon);
    return true;
}

void GameWindow::SetFullscreen(bool fullscreen) {
    QASSERT(m_window != nullptr);
    m_fullscreen = fullscreen;
    // Leaves full screen first in both directions, so that the new size is applied to an ordinary
    // window.
    SDL_SetWindowFullscreen(m_window, 0);
    if (fullscreen) {
        SDL_SetWindowSize(m_window, m_desktopWidth, m_desktopHeight);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowSize(m_window, DEVELOPER_WIDTH, DEVELOPER_HEIGHT);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    }
    // The window manager may grant another size than the one requested, so the real one is read
    // back.
    ReadSize();
}

void GameWindow::ReadSize() {
    if (m_window != nullptr)
        SDL_GetWindowSize(m_window, &m_width, &m_height);
}

void GameWindow::SwapBuffers() {
    if (m_window != nullptr)
        SDL_GL_SwapWindow(m_window);
}

// Open starts only SDL's video part, so the controller part is started here. The loop stops at the
// first pad that opens; one that fails to open leaves m_controller null and the next index is
// tried.
void GameWindow::OpenFirstController() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log("Game controllers unavailable: %s", SDL_GetError());
        return;
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && m_controller == nullptr; ++i) {
        if (IsGameController(i))
            OpenController(i);
    }
}

bool GameWindow::IsGameController(int deviceIndex) const {
    return SDL_IsGameController(deviceIndex) == SDL_TRUE;
}

// Overwrites the handle without closing an earlier one, so call it only while no controller is
// open.
void GameWindow::OpenController(int deviceIndex) {
    m_controller = SDL_GameControllerOpen(deviceIndex);
}

// An unplugged pad keeps its non-null handle until ForgetController, which is why SDL is asked as
// well.
bool GameWindow::IsControllerAttached() const {
    return m_controller != nullptr && SDL_GameControllerGetAttached(m_controller) == SDL_TRUE;
}

void GameWindow::ForgetController() {
    if (m_controller != nullptr)
        SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
}

void GameWindow::ShowCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
