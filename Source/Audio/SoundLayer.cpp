// The texts of the sound layer's result codes.
#include "Audio/SoundLayer.h"

const char* SoundErrorString(int result) {
    static const char* const kTexts[SOUND_RESULT_COUNT] = {
        "No errors.",
        "An invalid sound or channel handle was used.",
        "An invalid parameter was passed to this function.",
        "The sound system is not initialised.",
        "The sound system is already initialised.",
        "No audio device could be opened; playing on without sound.",
        "File not found.",
        "The file is unreadable, truncated or corrupt.",
        "Unsupported file format or channel layout.",
        "Every channel is busy with a looping sound.",
        "The sound could not be converted to the output format.",
    };
    if (result < 0 || result >= SOUND_RESULT_COUNT)
        return "Unknown error.";
    return kTexts[result];
}
