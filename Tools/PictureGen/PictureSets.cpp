// The picture sets by folder.
#include "Picture.h"

namespace {

struct PictureSet {
    const char* folder;
    const PictureBuilders& (*builders)();
};

const PictureSet kSets[] = {
    {"Assets/Textures", TexturePictures},
    {"Assets/Menu", MenuPictures},
    {"Assets/UserInterface", UserInterfacePictures},
};

const PictureBuilders* FindSet(const std::string& folder) {
    for (const PictureSet& set : kSets)
        if (folder == set.folder)
            return &set.builders();
    return nullptr;
}

} // namespace

std::vector<std::string> PictureFolders() {
    std::vector<std::string> folders;
    for (const PictureSet& set : kSets)
        folders.push_back(set.folder);
    return folders;
}

std::vector<std::string> PictureNames(const std::string& folder) {
    std::vector<std::string> names;
    if (const PictureBuilders* builders = FindSet(folder))
        for (const auto& entry : *builders)
            names.push_back(entry.first);
    return names;
}

Picture BuildPicture(const std::string& folder, const std::string& fileName) {
    const PictureBuilders* builders = FindSet(folder);
    if (!builders)
        return Picture(0, 0, 3);
    auto it = builders->find(fileName);
    if (it == builders->end())
        return Picture(0, 0, 3);
    return it->second();
}
