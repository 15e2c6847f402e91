// The off-screen buffer of the outline pass: a float colour texture the see-through walls
// sample in screen space, and a depth renderbuffer.
#pragma once

struct FBO {
    // Generates the framebuffer name (0 is fatal), then builds the attachments at the size.
    FBO(int w, int h);
    // Deletes the framebuffer and both attachments.
    ~FBO();
    FBO(const FBO&) = delete;
    FBO& operator=(const FBO&) = delete;

    // (Re)builds both attachments at width x height, releasing the previous ones; an
    // incomplete framebuffer is logged and fatal. Leaves framebuffer 0 bound.
    void Init();

    int width = 0;
    int height = 0;
    unsigned int colourTexture = 0;
    unsigned int framebuffer = 0;
    unsigned int depthBuffer = 0;
};
