// Building the outline pass's off-screen buffer.
#include "Graphics/FBO.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <GL/glew.h>

// Owns a framebuffer with a float colour texture and a depth renderbuffer. The constructor
// generates the framebuffer name once, and Init attaches storage to it. To resize, set width and
// height and call Init again: the attachments are replaced while the framebuffer name stays the
// same. Construction, Init and destruction all need a current GL context.
FBO::FBO(int w, int h) : width(w), height(h) {
    glGenFramebuffers(1, &framebuffer);
    QASSERT(framebuffer != 0);
    Init();
}

FBO::~FBO() {
    if (colourTexture != 0)
        glDeleteTextures(1, &colourTexture);
    if (depthBuffer != 0)
        glDeleteRenderbuffers(1, &depthBuffer);
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
}

void FBO::Init() {
    Log("Attempting to initialize FBO");
    // Bound before the old attachments are deleted, because GL detaches a deleted object only from
    // the framebuffer bound at that moment.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A rebuild after a resize releases the previous attachments instead of leaking them.
    if (depthBuffer != 0)
        glDeleteRenderbuffers(1, &depthBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (colourTexture != 0)
        glDeleteTextures(1, &colourTexture);
    glGenTextures(1, &colourTexture);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    // The null pointer allocates storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
    // This checks the framebuffer bound now, so it has to come after both attachments and before
    // the unbind.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log("FBO Error: %d", int(status));
        QASSERT(false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
