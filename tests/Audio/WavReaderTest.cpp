/*
 * Tests WavReader on WAV files built byte by byte. Malformed files must fail with a message. Odd
 * but usable files must load the expected samples, warning only when the data size disagrees with
 * the file. Load must refuse files over the size limit before reading them. Randomly mutated files
 * must either fail or load within range and render through SoundMixer.
 */
#include "Brenmoor/SoundMixer.h"
#include "Brenmoor/WavReader.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The base file is mono, 16-bit, 22050 Hz, with four samples, 52 bytes in all.
Bytes Good()
{
    WavSpec spec;
    spec.data = Pcm16({0, 1000, -1000, 32767});
    return MakeWav(spec);
}

Bytes Prefix(size_t length)
{
    Bytes file = Good();
    file.resize(length);
    return file;
}

// Builds a RIFF/WAVE header followed by chunks in any given order, which MakeWav cannot vary, with
// the RIFF size set to the length minus 8.
Bytes WithBody(std::initializer_list<Bytes> chunks)
{
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks)
        file.insert(file.end(), chunk.begin(), chunk.end());
    PutU32(file, WavOffset::RiffSize, static_cast<uint32_t>(file.size() - 8));
    return file;
}

// A plain file's format chunk body occupies bytes 20 to 35.
Bytes FormatBody(const Bytes& wav)
{
    return Bytes(wav.begin() + 20, wav.begin() + 36);
}

Bytes Changed(std::function<void(Bytes&)> change, Bytes file = Good())
{
    change(file);
    return file;
}

// The data is always four 16-bit samples, so each case differs from a valid file only in the
// fields its edit changes.
Bytes Spec(std::function<void(WavSpec&)> change)
{
    WavSpec spec;
    spec.data = Pcm16({1, 2, 3, 4});
    change(spec);
    return MakeWav(spec);
}

struct BadCase
{
    const char* name;
    Bytes file;
};

TEST(WavReader, FailsCleanlyOnBadFiles)
{
    // The zero-channel and zero-bit cases set an explicit block align of 2, so the refusal comes
    // from that field and not from a derived block align of 0. The extensible cut case sets the
    // extension size at byte 36 to 10 instead of the 22 that MakeWav writes.
    std::vector<BadCase> cases = {
        {"empty", {}},
        {"4 bytes", Prefix(4)},
        {"11 bytes", Prefix(11)},
        {"RIFX", Changed([](Bytes& f) { f[3] = 'X'; })},
        {"RF64", Changed([](Bytes& f) { f[1] = 'F'; f[2] = '6'; f[3] = '4'; })},
        {"AVI", Changed([](Bytes& f) { f[8] = 'A'; f[9] = 'V'; f[10] = 'I'; f[11] = ' '; })},
        {"fmt size 14", Changed([](Bytes& f) { PutU32(f, WavOffset::FormatSize, 14); })},
        {"fmt size huge", Changed([](Bytes& f) { PutU32(f, WavOffset::FormatSize, 0xFFFFFFF0); })},
        {"tag 2", Spec([](WavSpec& s) { s.tag = 2; })},
        {"tag 3", Spec([](WavSpec& s) { s.tag = 3; })},
        {"tag 0x55", Spec([](WavSpec& s) { s.tag = 0x55; })},
        {"extensible float", Spec([](WavSpec& s) { s.extensible = true; s.subtype = 3; })},
        {"extensible cut", Changed([](Bytes& f) { PutU16(f, 36, 10); },
                                   Spec([](WavSpec& s) { s.extensible = true; }))},
        {"channels 0", Spec([](WavSpec& s) { s.channels = 0; s.blockAlign = 2; })},
        {"channels 3", Spec([](WavSpec& s) { s.channels = 3; })},
        {"channels 0xFFFF", Spec([](WavSpec& s) { s.channels = 0xFFFF; s.blockAlign = 2; })},
        {"bits 0", Spec([](WavSpec& s) { s.bits = 0; s.blockAlign = 2; })},
        {"bits 4", Spec([](WavSpec& s) { s.bits = 4; s.blockAlign = 1; })},
        {"bits 12", Spec([](WavSpec& s) { s.bits = 12; s.blockAlign = 2; })},
        {"bits 24", Spec([](WavSpec& s) { s.bits = 24; })},
        {"bits 32", Spec([](WavSpec& s) { s.bits = 32; })},
        {"rate 0", Spec([](WavSpec& s) { s.rate = 0; })},
        {"rate 999", Spec([](WavSpec& s) { s.rate = 999; })},
        {"rate 192001", Spec([](WavSpec& s) { s.rate = 192001; })},
        {"block align 0", Changed([](Bytes& f) { PutU16(f, WavOffset::BlockAlign, 0); })},
        {"block align 3", Changed([](Bytes& f) { PutU16(f, WavOffset::BlockAlign, 3); })},
        {"no data", WithBody({Chunk("fmt ", FormatBody(Good()))})},
        {"data size 0", WithBody({Chunk("fmt ", FormatBody(Good())), Chunk("data", {})})},
        {"no fmt", WithBody({Chunk("data", Pcm16({1, 2}))})},
        {"huge chunk before fmt", Changed([](Bytes& f) {
             // A chunk of size 0xFFFFFFFF right after the header. Skipping it runs far past the
             // end of the file, and parsing must fail rather than find the format chunk behind it.
             Bytes junk = {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF};
             f.insert(f.begin() + 12, junk.begin(), junk.end());
         })},
    };
    // Each length from 20 to 35 ends the file inside the format chunk body.
    for (size_t cut = 20; cut <= 35; ++cut)
        cases.push_back({"fmt cut", Prefix(cut)});
    for (const BadCase& c : cases)
    {
        SoundSample sample;
        WavReader::Result result = WavReader::Parse(c.file, sample);
        EXPECT_FALSE(result.ok) << c.name << " (" << c.file.size() << " bytes)";
        EXPECT_FALSE(result.message.empty()) << c.name;
    }
}

// warned defaults to no message, and channels defaults to mono.
struct GoodCase
{
    const char* name;
    Bytes file;
    std::vector<int16_t> samples;
    bool warned = false;
    uint16_t channels = 1;
};

TEST(WavReader, LoadsOddButUsableFiles)
{
    const std::vector<int16_t> four = {0, 1000, -1000, 32767};
    const Bytes data = Pcm16({0, 1000, -1000, 32767});
    const Bytes format = FormatBody(Good());
    Bytes list = {'a', 'b', 'c'};
    // RIFF size is ignored whether it is 0, huge or small. A trailing odd byte under a data size
    // of 9 is dropped as a partial frame without warning, while data sizes past the file are cut
    // to what is there, with a warning. The odd-length LIST body is followed by a pad byte that
    // must be skipped. In the doubled file the first format and data win. 8-bit bytes map as (b -
    // 128) * 256, so 0xFF gives 32512.
    std::vector<GoodCase> cases = {
        {"plain", Good(), four},
        {"RIFF size 0", Changed([](Bytes& f) { PutU32(f, WavOffset::RiffSize, 0); }), four},
        {"RIFF size huge", Changed([](Bytes& f) { PutU32(f, WavOffset::RiffSize, 0xFFFFFFFF); }), four},
        {"RIFF size small", Changed([](Bytes& f) { PutU32(f, WavOffset::RiffSize, 12); }), four},
        {"extensible PCM", Spec([&](WavSpec& s) { s.extensible = true; s.data = data; }), four},
        {"data before fmt", WithBody({Chunk("data", data), Chunk("fmt ", format)}), four},
        {"partial frame", Changed([](Bytes& f) { f.push_back(7); PutU32(f, WavOffset::DataSize, 9); }), four},
        {"data size huge", Changed([](Bytes& f) { PutU32(f, WavOffset::DataSize, 0xFFFFFFFF); }), four, true},
        {"data past the end", Changed([](Bytes& f) { PutU32(f, WavOffset::DataSize, 100); }), four, true},
        {"odd LIST", WithBody({Chunk("LIST", list), Chunk("fmt ", format), Chunk("data", data)}), four},
        {"doubled", WithBody({Chunk("fmt ", format), Chunk("data", data),
                              Chunk("fmt ", FormatBody(Spec([](WavSpec& s) { s.channels = 2; }))),
                              Chunk("data", Pcm16({5, 5}))}), four},
        {"8-bit", Spec([](WavSpec& s) { s.bits = 8; s.data = {0x00, 0x80, 0xFF}; }), {-32768, 0, 32512}},
        {"stereo", Spec([](WavSpec& s) { s.channels = 2; s.data = Pcm16({1000, -1000}); }), {1000, -1000},
         false, 2},
    };
    for (const GoodCase& c : cases)
    {
        SoundSample sample;
        WavReader::Result result = WavReader::Parse(c.file, sample);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
        EXPECT_EQ(sample.samples, c.samples) << c.name;
        EXPECT_EQ(sample.channels, c.channels) << c.name;
        // Frames count per channel, so two stereo samples make one frame.
        EXPECT_EQ(sample.frames, c.samples.size() / c.channels) << c.name;
        EXPECT_EQ(sample.rate, 22050u) << c.name;
        // A message is allowed only in the cases marked as warned.
        EXPECT_EQ(!result.message.empty(), c.warned) << c.name << ": " << result.message;
    }
}

TEST(WavReader, RefusesFilesOver16MiBUnread)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps separate test processes from sharing one temp file.
    const std::string path = std::string(temp) + "qz-audio-huge-" + std::to_string(GetCurrentProcessId()) + ".wav";
    Bytes file = Good();
    // The file is one byte over the limit, with the data size matched to the file, so only the
    // total size can cause the refusal.
    file.resize(WavReader::MaxFileSize + 1);
    PutU32(file, WavOffset::DataSize, static_cast<uint32_t>(file.size() - WavOffset::Data));
    WriteFile(path, file);
    SoundSample sample;
    WavReader::Result result = WavReader::Load(path.c_str(), sample);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "larger than 16 MiB");
    // The refusal comes before reading, so the sample stays empty.
    EXPECT_TRUE(sample.samples.empty());
    file.resize(WavReader::MaxFileSize);
    PutU32(file, WavOffset::DataSize, static_cast<uint32_t>(file.size() - WavOffset::Data));
    WriteFile(path, file);
    EXPECT_TRUE(WavReader::Load(path.c_str(), sample).ok);
    DeleteFileA(path.c_str());
    EXPECT_FALSE(WavReader::Load(path.c_str(), sample).ok);
}

TEST(WavReader, MutantsFailOrLoadInRangeAndMix)
{
    // The base file is stereo 16-bit with 64 bytes of varied data: 16 frames, 108 bytes in all.
    WavSpec spec;
    spec.channels = 2;
    for (int i = 0; i < 64; ++i)
        spec.data.push_back(static_cast<uint8_t>(i * 37));
    const Bytes good = MakeWav(spec);
    const uint32_t fieldValues[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF};
    // A fixed seed makes every run see the same mutants.
    std::mt19937 random(20261215);
    int loaded = 0;
    for (int n = 0; n < 5000; ++n)
    {
        Bytes file = good;
        // Each file gets one mutation: one to four bit flips, a cut to a shorter length, or an
        // aligned 16-bit or 32-bit field overwritten with a boundary value.
        switch (random() % 4)
        {
        case 0:
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                file[random() % file.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            file.resize(random() % file.size());
            break;
        case 2:
            PutU16(file, (random() % (file.size() / 2)) * 2, static_cast<uint16_t>(fieldValues[random() % 4]));
            break;
        default:
            PutU32(file, (random() % (file.size() / 4)) * 4, fieldValues[random() % 4]);
            break;
        }
        SoundSample sample;
        WavReader::Result result = WavReader::Parse(file, sample);
        if (!result.ok)
            continue;
        ++loaded;
        // Any file that loads must stay within the reader's limits: mono or stereo, a rate of 1000
        // to 192000, at least one frame, and no more samples than the file has bytes.
        ASSERT_TRUE(sample.channels == 1 || sample.channels == 2) << n;
        ASSERT_GE(sample.rate, 1000u) << n;
        ASSERT_LE(sample.rate, 192000u) << n;
        ASSERT_GT(sample.frames, 0u) << n;
        ASSERT_EQ(sample.samples.size(), size_t{sample.frames} * sample.channels) << n;
        ASSERT_LE(sample.samples.size(), file.size()) << n;
        // Each survivor is mixed for OutputRate frames at its own rate and again at 44100 Hz,
        // which steps through the data at a different pace.
        for (uint32_t frequency : {sample.rate, 44100u})
        {
            SoundMixer mixer;
            ASSERT_TRUE(mixer.Start(1, sample, frequency, GainRamp::Unity, true));
            std::vector<int16_t> out(2 * SoundMixer::OutputRate);
            mixer.Render(out.data(), SoundMixer::OutputRate);
        }
    }
    // At least 100 of the 5000 mutants must load, so the checks above actually run.
    EXPECT_GT(loaded, 100);
}
}
