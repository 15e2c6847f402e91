// The base of everything a material draws: loaded models and the built-in shapes. It owns
// one vertex array object and one vertex buffer and frees both on destruction.
#pragma once

class RenderableObject {
public:
    RenderableObject() = default;
    RenderableObject(const RenderableObject&) = delete;
    RenderableObject& operator=(const RenderableObject&) = delete;
    virtual ~RenderableObject();
    // Issues the draw call; the caller has bound the geometry (BindGeometry).
    virtual void Draw() = 0;
    // Creates the GL objects, uploads the geometry and describes its attributes. Once.
    virtual void Init() = 0;
    // Enables and describes the vertex attributes while the vertex array is bound.
    virtual void SetupAttributes() = 0;

    // Binds the vertex array and the vertex buffer for a following Draw.
    void BindGeometry() const;
    [[nodiscard]] unsigned int GetVertexArray() const { return m_vao; }
    [[nodiscard]] unsigned int GetVertexBuffer() const { return m_vbo; }

protected:
    // Generates and binds the vertex array, then uploads the bytes into a new vertex buffer
    // bound as the array buffer. usage is a GL buffer usage such as GL_STATIC_DRAW.
    void UploadVertices(const void* data, long sizeBytes, unsigned int usage);

    unsigned int m_vao = 0;
    unsigned int m_vbo = 0;
};
