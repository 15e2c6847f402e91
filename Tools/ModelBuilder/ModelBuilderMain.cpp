// ModelBuilder: writes the art set's model files into a folder.
//   ModelBuilder <output folder>          every model, e.g. Data/Assets/Model
//   ModelBuilder <output folder> <name>   one model, e.g. Hero.bin
//   ModelBuilder --clips                  the character clip list for design files
#include "ArtSet.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--clips") == 0) {
        std::printf("filmclip = (%d|%d)\n", CharacterFirstFrame(), CharacterLastFrame());
        for (const CharacterClip& c : CharacterClips())
            std::printf("%s: %s(%d|%d|%s|%s|%g)\n", c.type, c.name, c.startFrame, c.endFrame, c.loops ? "L" : "O",
                        c.next, double(c.playTime));
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: ModelBuilder <output folder> [model file name] | --clips\n");
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    for (const std::string& name : ArtModelNames()) {
        if (argc == 3 && name != argv[2])
            continue;
        const std::string path = folder + "/" + name;
        if (!WriteModelFile(BuildArtModel(name), path)) {
            std::fprintf(stderr, "ModelBuilder: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "ModelBuilder: no model named %s\n", argc == 3 ? argv[2] : "");
        return 1;
    }
    return 0;
}
