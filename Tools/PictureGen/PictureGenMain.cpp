// PictureGen: writes the art set's PNG pictures into a folder.
//   PictureGen <output folder>          every picture, e.g. Data/Assets/Textures
//   PictureGen <output folder> <name>   one picture, e.g. Floor.png
#include "Picture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: PictureGen <output folder> [picture file name]\n");
        return 2;
    }
    int written = 0;
    for (const std::string& name : ArtPictureNames()) {
        if (argc == 3 && name != argv[2])
            continue;
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!WritePng(BuildArtPicture(name), path)) {
            std::fprintf(stderr, "PictureGen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "PictureGen: no picture named %s\n", argc == 3 ? argv[2] : "");
        return 1;
    }
    return 0;
}
