/*
 * Builds Ogg Vorbis test files in memory with libvorbisenc and libogg, and edits existing ones.
 * EncodeTone puts the three header packets on pages of their own, then feeds sine samples in
 * 1024-frame chunks and collects pages until one carries end of stream. ForeignOggStream writes a
 * two-packet Ogg stream that is not Vorbis. RecomputeCrcs and HeaderPagesEnd walk the page headers
 * by hand, using the 27-byte fixed part and the segment table.
 */
#include "OggWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    // In a file, a page's bytes are its header followed directly by its body.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}

std::vector<uint8_t> EncodeTone(const ToneSpec& spec)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR at quality 0.3. If the encoder rejects the channel count or rate, the function returns
    // an empty vector.
    if (vorbis_encode_init_vbr(&info, spec.channels, static_cast<long>(spec.rate), 0.3f) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, spec.serial);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers onto pages of their own before any audio. Their granule
    // positions stay zero, which is what HeaderPagesEnd looks for.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    const uint32_t chunk = 1024;
    uint32_t written = 0;
    bool end = false;
    while (!end)
    {
        // Once every frame is written, n is zero. Writing zero frames tells the encoder the input
        // has ended, so it emits the last packets and the end-of-stream page.
        const uint32_t n = std::min(chunk, spec.frames - written);
        if (n == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (uint32_t i = 0; i < n; ++i)
            {
                const double t = static_cast<double>(written + i) / spec.rate;
                for (int c = 0; c < spec.channels; ++c)
                    buffer[c][i] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * spec.hertz * (c + 1) * t));
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            written += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    Append(out, page);
                    // The outer loop ends after the chunk whose packets produced the end-of-stream
                    // page.
                    if (ogg_page_eos(&page))
                        end = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> ForeignOggStream()
{
    std::vector<uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    // A head packet whose signature is not Vorbis, so a Vorbis reader must reject the stream.
    unsigned char head[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0};
    ogg_packet packet{};
    packet.packet = head;
    packet.bytes = sizeof(head);
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    unsigned char body[40] = {};
    packet.packet = body;
    packet.bytes = sizeof(body);
    packet.b_o_s = 0;
    packet.e_o_s = 1;
    // Marks the second packet as the last one and gives it a granule position.
    packet.granulepos = 960;
    packet.packetno = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);
    ogg_stream_clear(&stream);
    return out;
}

int RecomputeCrcs(std::vector<uint8_t>& file)
{
    int pages = 0;
    size_t at = 0;
    // 27 bytes is the fixed page header. The granule position is the 8 bytes at offset 6, and the
    // segment count is at offset 26.
    while (at + 27 <= file.size())
    {
        // Bytes that do not start a page are skipped one at a time, so damage between pages is
        // stepped over.
        if (std::memcmp(file.data() + at, "OggS", 4) != 0)
        {
            ++at;
            continue;
        }
        const size_t segments = file[at + 26];
        const size_t headerLength = 27 + segments;
        // A page that runs past the end of the file is left untouched and ends the walk.
        if (at + headerLength > file.size())
            break;
        size_t bodyLength = 0;
        for (size_t i = 0; i < segments; ++i)
            bodyLength += file[at + 27 + i];
        if (at + headerLength + bodyLength > file.size())
            break;
        ogg_page page;
        page.header = file.data() + at;
        page.header_len = static_cast<long>(headerLength);
        page.body = file.data() + at + headerLength;
        page.body_len = static_cast<long>(bodyLength);
        // ogg_page_checksum_set recomputes the CRC over the whole page and stores it in the
        // header.
        ogg_page_checksum_set(&page);
        ++pages;
        at += headerLength + bodyLength;
    }
    return pages;
}

size_t HeaderPagesEnd(const std::vector<uint8_t>& file)
{
    size_t at = 0;
    while (at + 27 <= file.size())
    {
        const size_t segments = file[at + 26];
        size_t length = 27 + segments;
        // The body length is summed from the lacing values, stopping at the end of the file if the
        // table is cut.
        for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i)
            length += file[at + 27 + i];
        int64_t granule = 0;
        std::memcpy(&granule, file.data() + at + 6, 8);
        // The first page with a nonzero granule position holds audio, and its offset is returned.
        // If there is none, the walk's final offset is returned.
        if (granule != 0)
            return at;
        at += length;
    }
    return at;
}
