// Ogg Vorbis encoding through libvorbisenc, in memory.
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace {

// Interleaved float samples are split by channel into the encoder's own buffers, a block at a
// time, and leave as pages appended to a byte vector. After each block Drain empties the encoder,
// from analysis block to packet to page. The three header packets must go in before any audio, and
// a zero-length write ends it. WriteBytes stands apart and puts finished bytes on disk.
constexpr int kBlockFrames = 1024;

// The page only points into libogg's buffers, which the next call on the stream may reuse, so the
// bytes are copied at once.
void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

// Moves every finished packet into the stream and every full page into out.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<uint8_t>* out) {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // The packet argument is null because packets are collected from the bitrate manager
        // below.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0)
                AppendPage(page, out);
        }
    }
}

} // namespace

bool EncodeOggVorbis(const Pcm& pcm, float quality, uint32_t serial, std::vector<uint8_t>* out) {
    out->clear();
    vorbis_info info;
    vorbis_info_init(&info);
    // out is already cleared here, so a refusal leaves it empty.
    if (pcm.channels < 1 || vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "SoundGen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    const size_t frames = pcm.Frames();
    const size_t channels = static_cast<size_t>(pcm.channels);
    for (size_t at = 0; at < frames; at += kBlockFrames) {
        // The last block may be short: 2500 frames go in as 1024, 1024 and 452.
        const size_t count = std::min(frames - at, static_cast<size_t>(kBlockFrames));
        float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t f = 0; f < count; ++f)
            for (size_t c = 0; c < channels; ++c)
                planes[c][f] = pcm.data[(at + f) * channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        Drain(dsp, block, stream, out);
    }
    // Zero frames mark the end of input, so the encoder releases what it still holds and flags the
    // last packet.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // Teardown runs in reverse: the block and dsp state refer to info, so info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncation discards an existing file's content even if the write then fails.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
