// The picture generator's PNG files decode through SDL2_image as truecolour surfaces with the
// generator's pixels, and the committed pictures match what it makes now.
#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Compares a decoded surface with the picture row by row, honouring the surface's pitch.
void ExpectSamePixels(SDL_Surface* surface, const Picture& picture) {
    ASSERT_TRUE(surface) << IMG_GetError();
    EXPECT_EQ(surface->w, picture.width);
    EXPECT_EQ(surface->h, picture.height);
    ASSERT_EQ(surface->format->BytesPerPixel, picture.channels);
    // Red first in memory: the upload takes these as RGB or RGBA.
    EXPECT_EQ(surface->format->Rmask, 0x000000FFu);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        const uint8_t* expected = picture.pixels.data() + size_t(y) * size_t(picture.width) * size_t(picture.channels);
        ASSERT_EQ(0, std::memcmp(row, expected, size_t(picture.width) * size_t(picture.channels))) << "row " << y;
    }
}

TEST(PictureTest, CommittedPicturesMatchTheGenerator) {
    ASSERT_EQ(PictureFolders().size(), 3u);
    for (const std::string& folder : PictureFolders()) {
        ASSERT_FALSE(PictureNames(folder).empty()) << folder;
        for (const std::string& name : PictureNames(folder)) {
            SCOPED_TRACE(folder + "/" + name);
            SDL_Surface* surface = IMG_Load((std::filesystem::path(QUILL_DATA_ROOT) / folder / name).string().c_str());
            ExpectSamePixels(surface, BuildPicture(folder, name));
            SDL_FreeSurface(surface);
        }
    }
    EXPECT_EQ(BuildPicture("Assets/Menu", "nosuch.png").width, 0);
    EXPECT_EQ(BuildPicture("Assets/Nowhere", "back.png").width, 0);
}

// The sizes at which the menus draw their pictures (width of all cells side by side).
struct SizeRow {
    const char* folder;
    const char* name;
    int width;
    int height;
};
const SizeRow kMenuSizes[] = {
    {"Assets/Menu", "singleplayerbutton.png", 807, 61}, {"Assets/Menu", "multiplayerbutton.png", 807, 61},
    {"Assets/Menu", "leveleditorbutton.png", 807, 61},  {"Assets/Menu", "optionsbutton.png", 807, 61},
    {"Assets/Menu", "howtoplaybutton.png", 807, 61},    {"Assets/Menu", "creditsbutton.png", 807, 61},
    {"Assets/Menu", "quitgamebutton.png", 807, 61},     {"Assets/Menu", "back.png", 807, 61},
    {"Assets/Menu", "connecttoserver.png", 807, 61},    {"Assets/Menu", "resumegame.png", 807, 61},
    {"Assets/Menu", "quittomenubutton.png", 807, 61},   {"Assets/Menu", "togglefullscreenbutton.png", 807, 61},
    {"Assets/Menu", "musicbutton.png", 807, 61},        {"Assets/Menu", "soundeffectsbutton.png", 807, 61},
    {"Assets/Menu", "allsoundbutton.png", 807, 61},     {"Assets/Menu", "yesbutton.png", 807, 61},
    {"Assets/Menu", "nobutton.png", 807, 61},           {"Assets/Menu", "tickbox.png", 32, 16},
    {"Assets/Menu", "optionsbackground.png", 297, 434}, {"Assets/Menu", "areyousurebackground.png", 297, 227},
    {"Assets/Menu", "blankbackground.png", 297, 503},   {"Assets/Menu", "mainmenutitlescreen.png", 1024, 768},
    {"Assets/Menu", "credits.png", 1024, 768},          {"Assets/Menu", "howtoplay.png", 800, 600},
    {"Assets/Menu", "howtoplaykb.png", 800, 600},       {"Assets/Menu", "scoreboardbackground.png", 594, 560},
    {"Assets/Menu", "Brightwell_Black_Red.png", 595, 190}, {"Assets/Menu", "tarnwicklogo.png", 1024, 768},
    {"Assets/Menu", "ControllerRecommendedScreen.png", 1024, 768},
    {"Assets/UserInterface", "player icon 1.png", 120, 120}, {"Assets/UserInterface", "player icon 2.png", 120, 120},
    {"Assets/UserInterface", "player icon 3.png", 120, 120}, {"Assets/UserInterface", "player icon 4.png", 120, 120},
    {"Assets/UserInterface", "firstplace.png", 120, 120},  {"Assets/UserInterface", "secondplace.png", 120, 120},
    {"Assets/UserInterface", "thirdplace.png", 120, 120},  {"Assets/UserInterface", "fourthplace.png", 120, 120},
};

TEST(PictureTest, MenuPicturesHaveTheSizesTheMenusDrawThem) {
    // 29 sized pictures plus the blank one in the menu folder; in the user interface's the
    // score board's 8 and the HUD's 19.
    EXPECT_EQ(PictureNames("Assets/Menu").size(), 30u);
    EXPECT_EQ(PictureNames("Assets/UserInterface").size(), 8u + 19u);
    for (const SizeRow& row : kMenuSizes) {
        SCOPED_TRACE(std::string(row.folder) + "/" + row.name);
        const Picture p = BuildPicture(row.folder, row.name);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(p.channels, 4);
    }
    const Picture blank = BuildPicture("Assets/Menu", "blankimage.png");
    ASSERT_EQ(blank.channels, 4);
    ASSERT_GT(blank.width, 0);
    for (size_t i = 3; i < blank.pixels.size(); i += 4)
        EXPECT_EQ(blank.pixels[i], 0) << "blank pixel " << i / 4;
}

// The largest alpha in a rectangle of a picture.
int MaxAlpha(const Picture& p, int x0, int y0, int x1, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            most = std::max(most, int(p.pixels[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + 3]));
    return most;
}

TEST(PictureTest, PicturesDrawnOverButtonsAreClearWhereTheButtonsSit) {
    // Picture-space rectangles of the buttons that each picture is drawn after: the main
    // menu's column of seven (at 1024 x 768 and on taller screens), the back button of the
    // credits at 1024 x 768, the score board's rows and buttons, and the button column of
    // each panel (from the first button's top edge, 63.5 below the panel's top).
    struct Row {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Row rows[] = {
        {"mainmenutitlescreen.png", 377, 0, 647, 594}, {"credits.png", 0, 707, 269, 768},
        {"scoreboardbackground.png", 177, 9, 417, 490}, {"scoreboardbackground.png", 28, 489, 566, 551},
        {"optionsbackground.png", 14, 63, 283, 401},   {"areyousurebackground.png", 14, 63, 283, 194},
        {"blankbackground.png", 14, 63, 283, 470},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Picture p = BuildPicture("Assets/Menu", row.name);
        ASSERT_EQ(p.channels, 4);
        EXPECT_EQ(MaxAlpha(p, row.x0, row.y0, row.x1, row.y1), 0);
        // Not clear everywhere: the picture shows something around the buttons.
        EXPECT_EQ(MaxAlpha(p, 0, 0, p.width, p.height), 255);
    }
}

// The sizes at which the HUD scripts place their pictures, and the rectangles that must stay
// clear because something is drawn under them: the score (plate), the minimap (ring).
TEST(PictureTest, HudPicturesHaveTheSizesTheScriptsPlaceThem) {
    const SizeRow sizes[] = {
        {"Assets/UserInterface", "blankimage.png", 4, 4},     {"Assets/UserInterface", "hudpanel.png", 440, 112},
        {"Assets/UserInterface", "scoreplate.png", 132, 60},  {"Assets/UserInterface", "minimapback.png", 148, 148},
        {"Assets/UserInterface", "minimapframe.png", 148, 148}, {"Assets/UserInterface", "menubutton.png", 44, 44},
        {"Assets/UserInterface", "BoltIcon.png", 48, 48},     {"Assets/UserInterface", "FireballIcon.png", 48, 48},
        {"Assets/UserInterface", "healthbar.png", 8, 18},     {"Assets/UserInterface", "healthbarshield.png", 8, 18},
        {"Assets/UserInterface", "manabar.png", 8, 18},       {"Assets/UserInterface", "cooldownbar.png", 8, 6},
    };
    for (const SizeRow& row : sizes) {
        SCOPED_TRACE(row.name);
        const Picture p = BuildPicture(row.folder, row.name);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(p.channels, 4);
    }
    for (const char* buff : {"buffmove.png", "buffdisable.png", "buffcombat.png", "bufflight.png", "bufflife.png",
                             "buffmana.png", "buffaction.png"}) {
        const Picture p = BuildPicture("Assets/UserInterface", buff);
        EXPECT_EQ(p.width, 24) << buff;
        EXPECT_EQ(p.height, 24) << buff;
    }
    const Picture blank = BuildPicture("Assets/UserInterface", "blankimage.png");
    EXPECT_EQ(MaxAlpha(blank, 0, 0, blank.width, blank.height), 0);
    const Picture plate = BuildPicture("Assets/UserInterface", "scoreplate.png");
    EXPECT_EQ(MaxAlpha(plate, 40, 8, 124, 52), 0);
    const Picture ring = BuildPicture("Assets/UserInterface", "minimapframe.png");
    EXPECT_EQ(MaxAlpha(ring, 74 - 45, 74 - 45, 74 + 45, 74 + 45), 0);  // the disc the map's corners leave
    EXPECT_EQ(MaxAlpha(ring, 0, 0, ring.width, ring.height), 255);
}

TEST(PictureTest, SetsSharingAFolderNameEachFileOnce) {
    for (const std::string& folder : PictureFolders()) {
        std::vector<std::string> names = PictureNames(folder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << folder;
    }
}

TEST(PictureTest, WrittenFilesDecodeAsWritten) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Odd widths make rows whose byte count is not a multiple of 4.
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        Picture picture(5, 3, channels);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                picture.Set(x, y, uint8_t(x * 50), uint8_t(y * 80), uint8_t(x + y), uint8_t(255 - x));
        const std::string path = (dir / ("p" + std::to_string(channels) + ".png")).string();
        ASSERT_TRUE(WritePng(picture, path));
        SDL_Surface* surface = IMG_Load(path.c_str());
        ExpectSamePixels(surface, picture);
        SDL_FreeSurface(surface);
    }
    EXPECT_FALSE(WritePng(Picture(2, 2, 2), (dir / "grey.png").string()));
    EXPECT_FALSE(WritePng(Picture(0, 0, 3), (dir / "empty.png").string()));
    std::filesystem::remove_all(dir);
}

} // namespace
