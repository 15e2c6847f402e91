// Ogg Vorbis decoding through libvorbisfile, reading from a memory buffer.
#include "Audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns a whole Ogg Vorbis file into interleaved float samples. DecodeOggVorbis wraps the bytes in
// a MemoryReader and gives libvorbisfile the ReadMemory callback; ReadAll then pulls block after
// block, and AppendFrames adds each one to the output. The reader only points at the bytes, so
// both must outlast the decoder, which ov_clear ends. A refusal at any step leaves the output
// empty.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t offset;
};

// Follows fread's contract: it returns whole items, not bytes, and 0 tells the decoder that the
// data has ended.
size_t ReadMemory(void* to, size_t size, size_t count, void* source) {
    MemoryReader& reader = *static_cast<MemoryReader*>(source);
    if (size == 0)
        return 0;
    const size_t left = reader.bytes->size() - reader.offset;
    // Rounds down to whole items, so the offset never passes the end: with 10 bytes left, size 4
    // and count 5 give 2 items and 8 bytes.
    const size_t items = std::min(count, left / size);
    if (items > 0)
        std::memcpy(to, reader.bytes->data() + reader.offset, items * size);
    reader.offset += items * size;
    return items;
}

SoundResult Refuse(SoundResult result, const char* reason, std::string* why) {
    if (why)
        *why = reason;
    return result;
}

// Appends the planar block to out interleaved; false when the file would grow too long.
bool AppendFrames(float** planes, long frames, int channels, DecodedAudio* out) {
    const size_t have = out->data.size() / static_cast<size_t>(channels);
    // Tested before the resize, so an overlong file never gets the extra memory. The limit counts
    // frames, not floats.
    if (have + static_cast<size_t>(frames) > kMaxDecodedFrames)
        return false;
    const size_t start = out->data.size();
    out->data.resize(start + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    float* to = out->data.data() + start;
    for (long f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const float v = planes[c][f];
            // Lossy decoding overshoots slightly; NaN becomes silence.
            *to++ = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : (v == v ? v : 0.0f));
        }
    }
    return true;
}

// Takes the format from the first link and holds every later block to it, since the output has
// room for one rate and one channel count only.
SoundResult ReadAll(OggVorbis_File& file, DecodedAudio* out, std::string* why) {
    const vorbis_info* first = ov_info(&file, -1);
    if (!first || first->channels < 1 || first->channels > kMaxDecodedChannels)
        return Refuse(SOUND_ERR_FORMAT, "channel count outside 1..8", why);
    if (first->rate < 1 || first->rate > 384000)
        return Refuse(SOUND_ERR_FORMAT, "sample rate outside 1..384000", why);
    out->channels = first->channels;
    out->rate = static_cast<int>(first->rate);
    for (;;) {
        float** planes = nullptr;
        int link = 0;
        const long frames = ov_read_float(&file, &planes, 4096, &link);
        if (frames == 0)
            return SOUND_OK;
        if (frames == OV_HOLE)
            continue;  // a gap in the data: the decoder resynchronises at the next page
        if (frames < 0)
            return Refuse(SOUND_ERR_FILE_BAD, "corrupt audio data", why);
        const vorbis_info* info = ov_info(&file, link);
        if (!info || info->channels != out->channels || info->rate != first->rate)
            return Refuse(SOUND_ERR_FORMAT, "links of different channel counts or rates", why);
        if (!AppendFrames(planes, frames, out->channels, out))
            return Refuse(SOUND_ERR_FILE_BAD, "longer than ten minutes", why);
    }
}

} // namespace

SoundResult DecodeOggVorbis(const std::vector<uint8_t>& bytes, DecodedAudio* out, std::string* why) {
    *out = DecodedAudio();
    MemoryReader reader{&bytes, 0};
    // Read as a stream, never seeking: a cut file then gives the sound up to the cut.
    const ov_callbacks callbacks = {ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    const int opened = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks);
    if (opened == OV_ENOTVORBIS)
        return Refuse(SOUND_ERR_FORMAT, "not an Ogg Vorbis file", why);
    if (opened != 0)
        return Refuse(SOUND_ERR_FILE_BAD, "unreadable Ogg Vorbis headers", why);
    const SoundResult result = ReadAll(file, out, why);
    ov_clear(&file);
    // ReadAll may have appended blocks before it failed; they are dropped here.
    if (result != SOUND_OK)
        *out = DecodedAudio();
    return result;
}
