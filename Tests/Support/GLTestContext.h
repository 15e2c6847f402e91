// A hidden SDL window with SDL's default OpenGL context and GLEW loaded, for tests that need
// GL. Without a display (no X server) the tests skip with the reason; a display whose driver
// cannot give a context fails them with SDL's or GLEW's error text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GLTestContext {
public:
    // Opens the window and context once per test suite. Returns false with the reason when
    // there is no display to open it on (skip) and sets *failure when one exists but fails.
    static bool Open(std::string* skipReason, std::string* failure);
    static void Close();
    static bool IsOpen();
    // Presents the back buffer, as the frame's swap would.
    static void Swap();
    static int Width();
    static int Height();
    // The back buffer read back, top row first, as RGBA bytes.
    static std::vector<unsigned char> ReadFrame();
};

// True when SDL can start its X11 video driver (GLEW needs GLX); otherwise false with the
// reason for a skip message. Leaves SDL video shut down and the X11 hint set, for tests that
// open the game window themselves.
bool HasXDisplay(std::string* reason);

// Fixture base of the GL tests: a context per suite, skip or fail with a clear message.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};
