// Renders white glyphs on a transparent background into the cells of the glyph table and
// writes them as a 32-bit RGBA PNG. Usage: FontAtlas <font.ttf> <out.png>
#include "Graphics/GlyphTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Blank pixels kept inside every cell edge, so filtering at the cell border samples no ink.
constexpr int CELL_MARGIN_PX = 1;

struct RgbaImage {
    int width = FONT_ATLAS_WIDTH;
    int height = FONT_ATLAS_HEIGHT;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(FONT_ATLAS_WIDTH) * FONT_ATLAS_HEIGHT * 4, 0);
};

// Vertical placement shared by all glyphs, so that text laid out cell by cell keeps one baseline.
struct VerticalFit {
    double pixelsPerUnit = 0.0;  // outline units to pixels
    int baselinePx = 0;          // baseline, in pixels below the cell's top edge
};

// Measures the ink of every printable glyph in unscaled outline units and scales the tallest
// ascent to the deepest descent into the cell height.
bool FitFontToCellHeight(FT_Face face, VerticalFit& fit) {
    FT_Pos top = 0;
    FT_Pos bottom = 0;
    for (int code = GLYPH_FIRST_CODE + 1; code <= GLYPH_LAST_CODE; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE) != 0) {
            fprintf(stderr, "FontAtlas: the font has no outline for code %d\n", code);
            return false;
        }
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        top = std::max(top, box.yMax);
        bottom = std::min(bottom, box.yMin);
    }
    if (top <= bottom) {
        fprintf(stderr, "FontAtlas: the font's glyphs have no height\n");
        return false;
    }
    const int usablePx = GLYPH_HEIGHT_PX - 2 * CELL_MARGIN_PX;
    fit.pixelsPerUnit = double(usablePx) / double(top - bottom);
    fit.baselinePx = CELL_MARGIN_PX + int(std::floor(double(top) * fit.pixelsPerUnit));
    return true;
}

// Renders one glyph with the given horizontal squeeze (1 = none); the bitmap is left in face->glyph.
bool RenderGlyph(FT_Face face, int code, double squeeze) {
    FT_Matrix matrix;
    matrix.xx = FT_Fixed(std::lround(squeeze * 65536.0));
    matrix.xy = 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    return FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL) == 0;
}

// Draws one glyph into its cell: squeezed horizontally when its ink is wider than the cell,
// otherwise centred. Returns the number of ink pixels that fell outside the cell and were cut,
// or -1 when FreeType cannot render the glyph.
int DrawGlyph(FT_Face face, int code, const VerticalFit& fit, RgbaImage& image) {
    const GlyphRect* cell = FindGlyphRect(code);
    const int usableW = cell->w - 2 * CELL_MARGIN_PX;
    bool ok = RenderGlyph(face, code, 1.0);
    if (ok && int(face->glyph->bitmap.width) > usableW) {
        // The rasteriser may round the squeezed ink up by a pixel; shrink until it fits.
        double squeeze = double(usableW) / double(face->glyph->bitmap.width);
        for (int tries = 0; ok && tries < 8; ++tries, squeeze *= 0.98) {
            ok = RenderGlyph(face, code, squeeze);
            if (ok && int(face->glyph->bitmap.width) <= usableW)
                break;
        }
    }
    if (!ok) {
        fprintf(stderr, "FontAtlas: cannot render code %d\n", code);
        return -1;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int left = cell->x + (cell->w - int(bitmap.width)) / 2;
    const int top = cell->y + fit.baselinePx - face->glyph->bitmap_top;
    int cut = 0;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        for (int col = 0; col < int(bitmap.width); ++col) {
            const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
            if (coverage == 0)
                continue;
            const int px = left + col;
            const int py = top + row;
            if (px < cell->x || px >= cell->x + cell->w || py < cell->y || py >= cell->y + GLYPH_HEIGHT_PX) {
                ++cut;
                continue;
            }
            uint8_t* out = &image.pixels[(size_t(py) * image.width + px) * 4];
            out[0] = 255;
            out[1] = 255;
            out[2] = 255;
            out[3] = coverage;
        }
    }
    return cut;
}

bool WritePng(const char* path, const RgbaImage& image) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "FontAtlas: cannot open \"%s\" for writing\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "FontAtlas: libpng failed writing \"%s\"\n", path);
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int row = 0; row < image.height; ++row)
        png_write_row(png, &image.pixels[size_t(row) * image.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

bool RenderAtlas(const char* fontPath, RgbaImage& image) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        fprintf(stderr, "FontAtlas: FreeType does not start\n");
        return false;
    }
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, fontPath, 0, &face) == 0 && FT_IS_SCALABLE(face);
    if (!ok)
        fprintf(stderr, "FontAtlas: \"%s\" cannot be opened as a scalable font\n", fontPath);
    VerticalFit fit;
    ok = ok && FitFontToCellHeight(face, fit);
    // Character size in 26.6 pixels at 72 dpi, so one point is one pixel.
    ok = ok && FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(fit.pixelsPerUnit * face->units_per_EM * 64.0)),
                                72, 72) == 0;
    int cut = 0;
    // The space cell stays blank.
    for (int code = GLYPH_FIRST_CODE + 1; ok && code <= GLYPH_LAST_CODE; ++code) {
        const int glyphCut = DrawGlyph(face, code, fit, image);
        ok = glyphCut >= 0;
        cut += ok ? glyphCut : 0;
    }
    // A glyph that does not fit its cell would be drawn incomplete: refuse to write such an atlas.
    if (ok && cut > 0) {
        fprintf(stderr, "FontAtlas: %d ink pixels fall outside their cells\n", cut);
        ok = false;
    }
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "Usage: FontAtlas <font.ttf> <out.png>\n");
        return 2;
    }
    RgbaImage image;
    if (!RenderAtlas(argv[1], image) || !WritePng(argv[2], image))
        return 1;
    return 0;
}
