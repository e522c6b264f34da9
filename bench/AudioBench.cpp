// Mixing and decoding speed. The "audio" rates are seconds of sound per
// second of CPU time, so they read as multiples of real time.
#include "Brenmoor/SoundMixer.h"
#include "Lisvane/MusicPlayer.h"
#include "MemoryPiece.h"
#include "OggWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Fills frames * channels interleaved samples from a hash of each sample's index, so the mixer
// never works on constant data.
SoundSample Tone(uint32_t rate, uint16_t channels, uint32_t frames)
{
    SoundSample sample;
    sample.rate = rate;
    sample.channels = channels;
    sample.frames = frames;
    sample.samples.resize(size_t{frames} * channels);
    for (size_t i = 0; i < sample.samples.size(); ++i)
        sample.samples[i] = static_cast<int16_t>((i * 2654435761u) >> 20) - 2048;
    return sample;
}

// 16 voices: 8 at the base rate, 8 raised by 2,500 to 5,000 Hz, 4 of them looped.
void StartVoices(SoundMixer& mixer, const std::vector<SoundSample>& samples)
{
    mixer.StopAll();
    for (uint32_t v = 0; v < 16; ++v)
    {
        const SoundSample& sample = samples[v % samples.size()];
        // The eight raised voices spread evenly by integer division: v = 8 gives rate + 2500, v =
        // 11 gives rate + 2500 + 7500 / 7 = rate + 3571, and v = 15 gives rate + 5000.
        const uint32_t frequency = v < 8 ? sample.rate : sample.rate + 2500 + 2500 * (v - 8) / 7;
        // Voice ids run from 1 to 16, gains run from 70 to 85 percent, and voices 0, 4, 8 and 12
        // loop.
        mixer.Start(v + 1, sample, frequency, GainRamp::FromPercent(70 + v), v % 4 == 0);
    }
}

void MixSixteenVoices(benchmark::State& state)
{
    const std::vector<SoundSample> samples = {Tone(22050, 1, 22050), Tone(11025, 2, 11025), Tone(44100, 1, 44100),
                                              Tone(22050, 2, 22050)};
    SoundMixer mixer(16);
    mixer.SetEffectsGain(GainRamp::FromPercent(90));
    StartVoices(mixer, samples);
    // Holds 512 interleaved stereo frames, two samples per frame.
    std::vector<int16_t> buffer(2 * 512);
    uint64_t frames = 0;
    for (auto _ : state)
    {
        mixer.Render(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
        frames += 512;
        // Restarts all sixteen voices as soon as any one has ended, so each render mixes close to
        // the full sixteen voices.
        if (mixer.ActiveVoices() < 16)
            StartVoices(mixer, samples);
    }
    // Frames divided by the output rate gives seconds of sound. kIsRate then divides by elapsed
    // time, and voice_frames counts sixteen voice frames for each output frame.
    state.counters["audio"] = benchmark::Counter(static_cast<double>(frames) / SoundMixer::OutputRate,
                                                 benchmark::Counter::kIsRate);
    state.counters["voice_frames"] = benchmark::Counter(static_cast<double>(frames) * 16, benchmark::Counter::kIsRate);
}
BENCHMARK(MixSixteenVoices);

void DecodeTenSecondsRepeating(benchmark::State& state)
{
    // Encoded once, because of static, and shared by every run: 441000 frames at 44100 Hz is ten
    // seconds. Play(true) loops it, so rendering never runs dry.
    static const std::vector<uint8_t> piece = EncodeTone({44100, 2, 441000, 440.0, 1});
    MusicPlayer player;
    std::string error;
    if (!player.Open(StreamOf(piece), error) || !player.Play(true))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<int16_t> buffer(2 * 1024);
    uint64_t frames = 0;
    for (auto _ : state)
    {
        player.Render(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
        frames += 1024;
    }
    state.counters["audio"] = benchmark::Counter(static_cast<double>(frames) / 44100, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeTenSecondsRepeating);
}
