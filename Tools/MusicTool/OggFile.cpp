/*
 * Encodes 16-bit mono samples into an Ogg Vorbis file with variable bitrate at a given quality.
 * Encoder holds the libvorbis and libogg states; its destructor clears the analysis states only
 * when analysing is set. WriteOgg writes the three header packets into pages of their own, then
 * feeds the samples to the encoder 4096 at a time. It moves each finished packet into Ogg pages
 * and stops once a page marked end-of-stream has been written.
 */
#include "OggFile.h"
#include "ContentError.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Content
{
namespace
{
// The encoder's state, cleared in reverse order of its set-up.
struct Encoder
{
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set only after the dsp, block and stream states are all initialised, so the destructor never
    // clears states that were not set up.
    bool analysing = false;

    Encoder()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder()
    {
        if (analysing)
        {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void Write(FILE* file, const ogg_page& page)
{
    std::fwrite(page.header, 1, size_t(page.header_len), file);
    std::fwrite(page.body, 1, size_t(page.body_len), file);
}
}

void WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int32_t rate, float quality)
{
    Encoder e;
    // One channel at the given rate; a failure here throws before any file is opened.
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0)
        throw ContentError(path + ": the encoder refuses " + std::to_string(rate) + " Hz");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 0x51A7);
    e.analysing = true;

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw ContentError(path + ": cannot create the file");
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The flush pushes the header packets into pages before any audio page.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Write(file.get(), page);

    const size_t chunk = 4096;
    size_t written = 0;
    bool ended = false;
    while (!ended)
    {
        const size_t n = std::min(chunk, samples.size() - written);
        // Once every sample has been consumed, writing 0 marks the end of input; the loop keeps
        // going until the end-of-stream page is written. Empty input ends the stream on the first
        // pass.
        if (n == 0)
            vorbis_analysis_wrote(&e.dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = float(samples[written + i]) / 32768.0f;
            vorbis_analysis_wrote(&e.dsp, int(n));
            written += n;
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1)
        {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet))
            {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0)
                {
                    Write(file.get(), page);
                    ended = ended || ogg_page_eos(&page);
                }
            }
        }
    }
    // The '|' evaluates both sides, so the file is always closed, even when ferror is set; release
    // stops the unique_ptr from closing it again.
    if (std::ferror(file.get()) | std::fclose(file.release()))
        throw ContentError(path + ": writing the music failed");
}
}
