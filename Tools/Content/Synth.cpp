/*
 * Reads sound patches from a source, renders each one to mono 16-bit samples, and writes the
 * samples as a WAV file. ReadPatches expects 'sound' blocks of 'tone' lines closed by 'end'.
 * Render adds every tone into a double-precision mix. Each tone has a linear frequency glide,
 * vibrato, attack and release ramps, and a one-pole low-pass. The mix is then scaled so its
 * largest magnitude lands at the patch's peak share of full scale. WriteWav writes a 44-byte PCM
 * header followed by little-endian samples.
 */
#include "Synth.h"
#include "ContentError.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace Content
{
namespace
{
constexpr double TwoPi = 6.283185307179586;
constexpr float MaxSeconds = 30;

Tone ReadTone(const SourceReader& source, const std::vector<std::string>& words, float seconds)
{
    static const std::set<std::string> waves{"sine", "square", "saw", "triangle", "noise"};
    if (words.size() < 5)
        source.Fail("expected 'tone WAVE FROM_HZ TO_HZ GAIN [options]'");
    if (!waves.count(words[1]))
        source.Fail("unknown wave '" + words[1] + "'");
    Tone tone;
    tone.wave = words[1];
    // Frequencies stop at 11025, half of SampleRate.
    tone.startHz = ParseFloat(source, words[2], 0, 11025);
    tone.endHz = ParseFloat(source, words[3], 0, 11025);
    tone.gain = ParseFloat(source, words[4], 0, 4);
    std::string value;
    if (FindOption(words, 5, "start", value))
        tone.start = ParseFloat(source, value, 0, seconds);
    // By default, length runs from start to the end of the patch: seconds 1 and start 0.25 give
    // 0.75. An explicit length has the same bound, so start plus length never passes seconds.
    tone.length = seconds - tone.start;
    if (FindOption(words, 5, "length", value))
        tone.length = ParseFloat(source, value, 0.001f, seconds - tone.start);
    // Attack and release are bounded by the final length, which is why length is settled before
    // they are read.
    if (FindOption(words, 5, "attack", value))
        tone.attack = ParseFloat(source, value, 0, tone.length);
    if (FindOption(words, 5, "release", value))
        tone.release = ParseFloat(source, value, 0, tone.length);
    if (FindOption(words, 5, "lowpass", value))
        tone.lowpassHz = ParseFloat(source, value, 1, 11025);
    if (FindOption(words, 5, "vibrato", value))
    {
        const size_t comma = value.find(',');
        // For example, "6,0.02" gives a 6 Hz swing of plus or minus 2% around the current
        // frequency.
        if (comma == std::string::npos)
            source.Fail("vibrato is 'RATE_HZ,DEPTH' (depth as a share of the frequency)");
        tone.vibratoHz = ParseFloat(source, value.substr(0, comma), 0, 100);
        tone.vibratoDepth = ParseFloat(source, value.substr(comma + 1), 0, 1);
    }
    return tone;
}

double Wave(const std::string& wave, double phase, uint32_t& noise)
{
    // t is the fractional part of phase, with one cycle per unit. Phase 2.25 gives t 0.25, where
    // the sine is at its peak and the triangle crosses 0.
    const double t = phase - std::floor(phase);
    if (wave == "sine")
        return std::sin(TwoPi * t);
    if (wave == "square")
        return t < 0.5 ? 1 : -1;
    if (wave == "saw")
        return 2 * t - 1;
    if (wave == "triangle")
        return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    // Any other wave is noise, since ReadTone allows only the five names. It takes a linear
    // congruential step of the shared state and maps its top 24 bits to -1 up to just under 1,
    // ignoring phase.
    noise = noise * 1664525u + 1013904223u;
    return double(noise >> 8) / double(1 << 23) - 1;
}

void Put32(FILE* file, uint32_t v)
{
    // Bytes are written least significant first, the byte order of WAV fields.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, file);
}

void Put16(FILE* file, uint32_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, file);
}
}

std::vector<Patch> ReadPatches(SourceReader& source)
{
    std::vector<Patch> patches;
    std::set<std::string> names;
    std::vector<std::string> words;
    while (source.NextDirective(words))
    {
        // A fifth word is allowed, but only a "peak=" option is read from it; any other fifth word
        // is ignored.
        if (words[0] != "sound" || (words.size() != 4 && words.size() != 5))
            source.Fail("expected 'sound NAME FILE SECONDS [peak=SHARE]'");
        // seconds is parsed before the tones because ReadTone bounds each tone's start and length
        // by it.
        Patch patch{words[1], words[2], ParseFloat(source, words[3], 0.01f, MaxSeconds), 0.8f, {}};
        std::string value;
        if (FindOption(words, 4, "peak", value))
            patch.peak = ParseFloat(source, value, 0.01f, 1);
        if (!names.insert(patch.name).second)
            source.Fail("the sound '" + patch.name + "' is given twice");
        while (true)
        {
            // An unclosed block fails only at the end of the text, so a following 'sound' line
            // inside it is rejected as not being a 'tone' line.
            if (!source.NextDirective(words))
                source.Fail("the sound '" + patch.name + "' has no 'end'");
            if (words.size() == 1 && words[0] == "end")
                break;
            if (words[0] != "tone")
                source.Fail("a sound holds 'tone' lines");
            patch.tones.push_back(ReadTone(source, words, patch.seconds));
        }
        if (patch.tones.empty())
            source.Fail("the sound '" + patch.name + "' has no tone");
        patches.push_back(patch);
    }
    if (patches.empty())
        source.Fail("the source holds no sound");
    return patches;
}

std::vector<int16_t> Render(const Patch& patch)
{
    // The count is truncated: 0.5 seconds gives 11025 samples.
    const size_t count = size_t(patch.seconds * SampleRate);
    std::vector<double> mix(count, 0.0);
    uint32_t noise = 0x9E3779B9u;
    // The noise state is seeded from the patch name, so a patch always renders the same samples.
    // All noise tones of a patch share that state, in tone order.
    for (char c : patch.name)
        noise = noise * 31 + uint8_t(c);
    for (const Tone& tone : patch.tones)
    {
        const size_t first = size_t(tone.start * SampleRate);
        const size_t length = size_t(tone.length * SampleRate);
        // One-pole low-pass coefficient 1 - exp(-2π·fc/rate). Without a lowpass it is 1, and
        // filtered then equals the raw wave.
        const double smoothing = tone.lowpassHz > 0 ? 1 - std::exp(-TwoPi * tone.lowpassHz / SampleRate) : 1;
        double phase = 0, filtered = 0;
        for (size_t i = 0; i < length && first + i < count; ++i)
        {
            const double t = double(i) / SampleRate;
            // share runs from 0 to 1 across the tone, so the glide reaches endHz on the last
            // sample. A one-sample tone stays at startHz.
            const double share = length > 1 ? double(i) / double(length - 1) : 0;
            double hz = tone.startHz + (tone.endHz - tone.startHz) * share;
            hz *= 1 + tone.vibratoDepth * std::sin(TwoPi * tone.vibratoHz * t);
            // Phase is accumulated rather than computed from t, so gliding and vibrato change
            // pitch without jumps in the wave.
            phase += hz / SampleRate;
            double level = 1;
            if (tone.attack > 0 && t < tone.attack)
                level = t / tone.attack;
            const double left = tone.length - t;
            if (tone.release > 0 && left < tone.release)
                level = std::min(level, left / tone.release);
            filtered += smoothing * (Wave(tone.wave, phase, noise) - filtered);
            mix[first + i] += filtered * level * tone.gain;
        }
    }
    double loudest = 0;
    for (double v : mix)
        loudest = std::max(loudest, std::fabs(v));
    // With loudest 2.0 and peak 0.8, scale is 13106.8, so the loudest sample becomes ±26214. A
    // silent mix stays all zero.
    const double scale = loudest > 0 ? patch.peak * 32767 / loudest : 0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::lround(mix[i] * scale));
    return samples;
}

void WriteWav(const std::string& path, const std::vector<int16_t>& samples)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw ContentError(path + ": cannot create the file");
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size counts everything after its own field: 36 header bytes plus the data.
    Put32(file, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    Put32(file, 16);
    // Format 1 (PCM), then 1 channel.
    Put16(file, 1);
    Put16(file, 1);
    Put32(file, SampleRate);
    // Byte rate is rate × 2 bytes, block align is 2, and there are 16 bits per sample.
    Put32(file, SampleRate * 2);
    Put16(file, 2);
    Put16(file, 16);
    std::fwrite("data", 1, 4, file);
    Put32(file, bytes);
    for (int16_t s : samples)
        Put16(file, uint16_t(s));
    // Using | rather than || makes fclose run even when ferror has already flagged a failure.
    if (std::ferror(file) | std::fclose(file))
        throw ContentError(path + ": writing the sound failed");
}
}
