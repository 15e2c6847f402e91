// The game's first art set, built from code: the skinned characters with their clips and the
// static props and tiles. The model builder writes these files; a test rebuilds one and
// compares it with the committed file.
#pragma once

#include "ModelWriter.h"

#include <string>
#include <vector>

// A clip of every character's animation, in frames of one second each.
struct CharacterClip {
    const char* name;      // clip name for the design's clip lists
    const char* type;      // the animation type whose list names it
    int32_t startFrame;
    int32_t endFrame;
    bool loops;
    const char* next;      // the clip that follows a play-once clip, "" for none
    float playTime;        // suggested seconds per pass
};

const std::vector<CharacterClip>& CharacterClips();
// The frame range of the whole character animation ("filmclip").
int32_t CharacterFirstFrame();
int32_t CharacterLastFrame();

// File names (without folder) of every model of the set, in build order.
std::vector<std::string> ArtModelNames();
// The model of that file name; an unknown name gives an empty model.
BuiltModel BuildArtModel(const std::string& fileName);
