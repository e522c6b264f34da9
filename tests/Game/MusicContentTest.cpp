// The built music: every piece the states ask for is an Ogg Vorbis file
// that decodes whole, loops at 20 to 40 seconds and is not silent.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The first four bytes are read by hand to confirm the Ogg capture pattern before the Vorbis
// decoder opens the file.
TEST(MusicContentTest, EveryPieceDecodesAtItsLength)
{
    for (const char* piece : {"title", "ingame", "end"})
    {
        SCOPED_TRACE(piece);
        const std::string path = std::string(QZ_GAME_DIR) + "/sfx/" + piece + ".ogg";
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(file) << path;
        char magic[4] = {};
        EXPECT_EQ(std::fread(magic, 1, 4, file), 4u);
        std::fclose(file);
        EXPECT_EQ(std::string(magic, 4), "OggS");

        OggVorbis_File vorbis;
        ASSERT_EQ(ov_fopen(path.c_str(), &vorbis), 0);
        const vorbis_info* info = ov_info(&vorbis, -1);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->rate, 22050);
        const double seconds = ov_time_total(&vorbis, -1);
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);

        char buffer[8192];
        long frames = 0;
        int loudest = 0;
        int section = 0;
        long read;
        // The arguments ask for little-endian, 16-bit, signed samples, so each mono frame is two
        // bytes.
        while ((read = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
        {
            for (long i = 0; i + 1 < read; i += 2)
            {
                // The low byte comes first; the cast to int16_t restores the sign.
                const int sample = int16_t(uint8_t(buffer[i]) | (uint8_t(buffer[i + 1]) << 8));
                loudest = std::max(loudest, std::abs(sample));
            }
            frames += read / 2;
        }
        EXPECT_EQ(read, 0) << "decoding stopped with an error";
        // Decoded frames at 22050 per second must agree with the stream's stated length to within
        // a hundredth of a second.
        EXPECT_NEAR(double(frames) / 22050, seconds, 0.01);
        EXPECT_GT(loudest, 8000) << "too quiet";
        // A peak of 32767 means samples hit the ceiling.
        EXPECT_LT(loudest, 32767) << "clipped";
        ov_clear(&vorbis);
    }
}
