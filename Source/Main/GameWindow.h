// The SDL side of the window system: SDL video, the one window with its OpenGL context, the
// icon, full-screen changes and the game controller. Kept apart from the event routing and
// the engine messages so it can be opened and checked on its own under a test display.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct _SDL_GameController;

class GameWindow {
public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    // Starts SDL video and opens "Hexes and Halls" with its context: full screen at the
    // desktop size, or the 1024x768 developer window. Any failure is an assertion carrying
    // SDL's error text.
    void Open(bool developerWindow);
    // Deletes the context, destroys the window and shuts SDL down. Safe when not open.
    void Close();
    // Sets the window icon from packed pixel rows, top row first, of 3 or 4 bytes per pixel,
    // red first or blue first in memory. False, keeping the icon, for anything else or before
    // the window is open. The composition root loads the picture.
    bool SetIcon(const uint8_t* pixels, int width, int height, int bytesPerPixel, bool redFirst);
    // Full screen at the desktop size, or 1024x768 centred; then reads back the real size.
    void SetFullscreen(bool fullscreen);
    // Re-reads the window's size (full-screen changes settle asynchronously on X11).
    void ReadSize();
    // Shows the frame drawn into the back buffer; nothing while the window is not open.
    void SwapBuffers();

    // The game controller: the first joystick SDL reports as one, at most one open.
    void OpenFirstController();
    bool IsGameController(int deviceIndex) const;
    void OpenController(int deviceIndex);
    bool IsControllerAttached() const;
    void ForgetController();

    static void ShowCursor(bool shown);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;                      // SDL_GLContext
    _SDL_GameController* m_controller = nullptr;   // null when none is open
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_fullscreen = false;
    const unsigned char* m_keyboardState = nullptr; // SDL's array, indexed by scancode

    static constexpr int DEVELOPER_WIDTH = 1024;
    static constexpr int DEVELOPER_HEIGHT = 768;
};

// Routes the assertion handler's message box through SDL.
void InstallSdlMessageBoxHook();
