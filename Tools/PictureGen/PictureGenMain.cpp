// PictureGen: writes the game's PNG pictures, each set into its folder below the data root.
//   PictureGen <data root>                      every picture, e.g. PictureGen Data
//   PictureGen <data root> <folder>/<name>      one picture, e.g. Assets/Menu/back.png
#include "Picture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: PictureGen <data root> [folder/picture file name]\n");
        return 2;
    }
    int written = 0;
    for (const std::string& folder : PictureFolders()) {
        for (const std::string& name : PictureNames(folder)) {
            const std::string relative = folder + "/" + name;
            if (argc == 3 && relative != argv[2])
                continue;
            const std::string path = std::string(argv[1]) + "/" + relative;
            if (!WritePng(BuildPicture(folder, name), path)) {
                std::fprintf(stderr, "PictureGen: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
            ++written;
        }
    }
    if (written == 0) {
        std::fprintf(stderr, "PictureGen: no picture named %s\n", argc == 3 ? argv[2] : "");
        return 1;
    }
    return 0;
}
