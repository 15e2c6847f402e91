// Truecolour pictures built in memory and written as 8-bit RGB or RGBA PNG files (the only
// layouts the engine's texture upload accepts), and the picture sets of the game's folders.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3; // 3 RGB or 4 RGBA
    std::vector<uint8_t> pixels; // rows top first, channels interleaved

    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * size_t(h) * size_t(c), 0) {}
    uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels); }
    // Sets a pixel; alpha is ignored by RGB pictures.
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

// The picture as the bytes of a PNG of colour type 2 (RGB) or 6 (RGBA); false when it fails.
bool EncodePng(const Picture& picture, std::vector<uint8_t>& out);
// Writes the picture as such a PNG file; false when it fails.
bool WritePng(const Picture& picture, const std::string& path);

// One folder's pictures: file name (without folder) to the function that paints it.
using PictureBuilders = std::map<std::string, std::function<Picture()>>;
// The model textures ("Assets/Textures"), the menus' pictures ("Assets/Menu") and the score
// board's rows ("Assets/UserInterface").
const PictureBuilders& TexturePictures();
const PictureBuilders& MenuPictures();
const PictureBuilders& UserInterfacePictures();
// The in-game HUD's pictures, in "Assets/UserInterface" beside the score board's.
const PictureBuilders& HudPictures();

// The folders of the sets, relative to the data root, in writing order.
std::vector<std::string> PictureFolders();
// File names of every picture of a folder's sets; empty for an unknown folder.
std::vector<std::string> PictureNames(const std::string& folder);
// The picture of a name in a folder (an empty 0 x 0 picture for an unknown one).
Picture BuildPicture(const std::string& folder, const std::string& fileName);
