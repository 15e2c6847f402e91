// SoundGen: writes the game's sound effects and music as Ogg Vorbis files into a folder, and
// prints each file's length, peak and loudness.
//   SoundGen <output folder>          every sound, e.g. Data/Assets/Audio
//   SoundGen <output folder> <name>   one sound, e.g. SFX_Hit1.ogg
#include "SoundSet.h"
#include "OggWriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void PrintLevels(const std::string& name, const Pcm& pcm, size_t bytes) {
    double peak = 0.0;
    double sum = 0.0;
    for (float v : pcm.data) {
        peak = std::fmax(peak, std::fabs(v));
        sum += double(v) * double(v);
    }
    const double rms = pcm.data.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.data.size()));
    std::printf("%-26s %6.2f s  %d ch  peak %6.1f dBFS  rms %6.1f dBFS  %7zu bytes\n", name.c_str(),
                static_cast<double>(pcm.Frames()) / pcm.rate, pcm.channels, 20.0 * std::log10(peak),
                20.0 * std::log10(rms), bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: SoundGen <output folder> [sound file name]\n");
        return 2;
    }
    int written = 0;
    for (const std::string& name : SoundFileNames()) {
        if (argc == 3 && name != argv[2])
            continue;
        std::vector<uint8_t> bytes;
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!EncodeSound(name, &bytes) || !WriteBytes(path, bytes)) {
            std::fprintf(stderr, "SoundGen: cannot write %s\n", path.c_str());
            return 1;
        }
        PrintLevels(name, BuildSound(name), bytes.size());
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "SoundGen: no sound named %s\n", argc == 3 ? argv[2] : "");
        return 1;
    }
    return 0;
}
