/*
 * Encodes PCM into a complete Ogg Vorbis stream held in memory. Samples pass in chunks through the
 * analysis state, come out as blocks, become packets by way of the bitrate manager, and are
 * gathered into pages that AppendPage copies to the output. The three header packets must go in
 * before any audio, and the loop ends after a zero-length write has marked the end of input.
 */
#include "tools/akb/vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

namespace akbtool {
namespace {

void AppendPage(std::vector<u8>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<u8> EncodeVorbis(const std::vector<s16>& samples, u8 channels, u32 sampleRate, float quality)
{
    std::vector<u8> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, static_cast<long>(sampleRate), quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream serial number is fixed, so it adds no difference between runs.
    ogg_stream_init(&os, 0x4B4F5641);

    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Flushing here closes the header pages, since Vorbis audio must begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

    const std::size_t frames = samples.size() / channels;
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = frames - done < chunk ? frames - done : chunk;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (u8 c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Pushes out what is left below a full page, then ends the loop even if no page carried
        // the end mark.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) {
                AppendPage(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    // Block and analysis state go before `vi`, which the analysis state still points to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace akbtool
