// Text drawn into generated pictures from a TrueType font through FreeType: anti-aliased
// glyph coverage blended in one colour, unhinted, laid out on whole pixels so every run
// writes the same pixels.
#pragma once

#include "Paint.h"

#include <string>

// The fonts the pictures use, from Debian's fonts-dejavu-core.
extern const char* const kTitleFontPath;   // serif bold: titles and button texts
extern const char* const kBodyFontPath;    // sans bold: body text

struct FT_LibraryRec_;
struct FT_FaceRec_;

// The ink box of a laid-out text relative to its pen start on the baseline (y down).
struct TextExtent {
    int left = 0;
    int top = 0;     // negative: above the baseline
    int right = 0;
    int bottom = 0;  // positive: below the baseline
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class TextPainter {
public:
    // Loads the font; a font that cannot be loaded leaves the painter closed (IsOpen false)
    // with a message on standard error, and it then draws nothing.
    explicit TextPainter(const char* fontPath);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_face != nullptr; }
    // The ink box of the text at a pixel height (the font's em size).
    TextExtent Measure(const std::string& text, int pixelHeight);
    // Draws with the pen starting at (x, baseline).
    void Draw(Picture& picture, const std::string& text, int pixelHeight, int x, int baseline, Rgba colour);
    // Draws with the ink box centred on (cx, cy).
    void DrawCentred(Picture& picture, const std::string& text, int pixelHeight, float cx, float cy, Rgba colour);
    // The same with a dark copy a few pixels down and right underneath.
    void DrawCentredShadowed(Picture& picture, const std::string& text, int pixelHeight, float cx, float cy,
                             Rgba colour, Rgba shadow, int offset);
    // The largest pixel height up to maxHeight whose ink fits in maxWidth.
    int FitHeight(const std::string& text, int maxHeight, int maxWidth);

private:
    // Lays the text out, calling glyph(bitmap rows, width, pitch, buffer, left, top) per glyph.
    template <typename GlyphFn>
    void Layout(const std::string& text, int pixelHeight, GlyphFn glyph);

    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};
