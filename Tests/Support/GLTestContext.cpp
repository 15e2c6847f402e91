// The GL test context: SDL video on the X11 driver (GLEW's GLX loader needs it), a hidden
// 256x256 window, depth 24 and stencil 8 as the game asks, then glewInit.
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstring>

namespace {

SDL_Window* s_window = nullptr;
SDL_GLContext s_context = nullptr;
std::string s_skipReason;
std::string s_failure;
const int s_size = 256;

void Release() {
    if (s_context != nullptr)
        SDL_GL_DeleteContext(s_context);
    if (s_window != nullptr)
        SDL_DestroyWindow(s_window);
    s_context = nullptr;
    s_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

bool GLTestContext::Open(std::string* skipReason, std::string* failure) {
    if (s_context != nullptr)
        return true;
    // GLEW's loader speaks GLX, so only the X11 driver will do; without an X display the
    // tests skip instead of failing inside glewInit on another driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *skipReason = std::string("no X display for a GL context (run under xvfb-run -a): ") +
                      SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    s_window = SDL_CreateWindow("GL tests", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                s_size, s_size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s_window == nullptr) {
        *skipReason = std::string("no GL-capable window (run under xvfb-run -a): ") + SDL_GetError();
        Release();
        return false;
    }
    s_context = SDL_GL_CreateContext(s_window);
    if (s_context == nullptr) {
        *failure = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
        Release();
        return false;
    }
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        *failure = std::string("glewInit failed: ") +
                   reinterpret_cast<const char*>(glewGetErrorString(status));
        Release();
        return false;
    }
    // glewInit may leave a harmless GL_INVALID_ENUM behind; clear it so tests start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, s_size, s_size);
    return true;
}

void GLTestContext::Close() { Release(); }

bool GLTestContext::IsOpen() { return s_context != nullptr; }

void GLTestContext::Swap() {
    if (s_window != nullptr)
        SDL_GL_SwapWindow(s_window);
}

int GLTestContext::Width() { return s_size; }
int GLTestContext::Height() { return s_size; }

std::vector<unsigned char> GLTestContext::ReadFrame() {
    const size_t row = static_cast<size_t>(s_size) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<size_t>(s_size));
    glReadPixels(0, 0, s_size, s_size, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    for (size_t y = 0; y < static_cast<size_t>(s_size); ++y)
        std::memcpy(&topDown[y * row], &bottomUp[(static_cast<size_t>(s_size) - 1 - y) * row], row);
    return topDown;
}

bool HasXDisplay(std::string* reason) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *reason = std::string("no X display (run under xvfb-run -a): ") + SDL_GetError();
        return false;
    }
    SDL_Quit();
    return true;
}

void GLTest::SetUpTestSuite() {
    s_skipReason.clear();
    s_failure.clear();
    GLTestContext::Open(&s_skipReason, &s_failure);
}

void GLTest::TearDownTestSuite() { GLTestContext::Close(); }

void GLTest::SetUp() {
    if (!s_failure.empty())
        FAIL() << s_failure;
    if (!GLTestContext::IsOpen())
        GTEST_SKIP() << s_skipReason;
}
