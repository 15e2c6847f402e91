// The picture sets by folder. A folder may hold several sets (the score board's and the HUD's
// pictures share Assets/UserInterface); a file name belongs to one set only.
#include "Picture.h"

#include <algorithm>

namespace {

struct PictureSet {
    const char* folder;
    const PictureBuilders& (*builders)();
};

const PictureSet kSets[] = {
    {"Assets/Textures", TexturePictures},
    {"Assets/Menu", MenuPictures},
    {"Assets/UserInterface", UserInterfacePictures},
    {"Assets/UserInterface", HudPictures},
};

} // namespace

std::vector<std::string> PictureFolders() {
    std::vector<std::string> folders;
    for (const PictureSet& set : kSets)
        if (std::find(folders.begin(), folders.end(), set.folder) == folders.end())
            folders.push_back(set.folder);
    return folders;
}

std::vector<std::string> PictureNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const PictureSet& set : kSets)
        if (folder == set.folder)
            for (const auto& entry : set.builders())
                names.push_back(entry.first);
    return names;
}

Picture BuildPicture(const std::string& folder, const std::string& fileName) {
    for (const PictureSet& set : kSets) {
        if (folder != set.folder)
            continue;
        auto it = set.builders().find(fileName);
        if (it != set.builders().end())
            return it->second();
    }
    return Picture(0, 0, 3);
}
