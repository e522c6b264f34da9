/*
 * Parses a text score into a Patch of timed tones for the synthesiser. ReadScore reads the piece
 * header, then collects voices and their note lines into Voice records measured in beats. It
 * checks that every voice ends on the same beat, then converts beats to seconds at the tempo and
 * emits one Tone per note. PitchHz maps note names to equal-tempered frequencies with A4 at 440
 * Hz.
 */
#include "Score.h"
#include "ContentError.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace Content
{
namespace
{
struct Voice
{
    Tone sound;
    // The share of each note's time that sounds. 0.9 leaves a short gap before the next note.
    float legato = 0.9f;
    // Notes in beats from the start: start, length, frequency.
    struct Note
    {
        float start, beats, hz;
    };
    std::vector<Note> notes;
    // The running position in beats, advanced by notes and rests alike. The next note starts here.
    float beats = 0;
};

float ParseBeats(const SourceReader& source, const std::string& text)
{
    // A fraction such as '3/8' is two numbers from 1 to 64. A plain decimal lies between 1/64 and
    // 64 beats.
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return ParseFloat(source, text, 1.0f / 64, 64);
    const float over = ParseFloat(source, text.substr(0, slash), 1, 64);
    const float under = ParseFloat(source, text.substr(slash + 1), 1, 64);
    return over / under;
}

Voice ReadVoice(const SourceReader& source, const std::vector<std::string>& words)
{
    // The wave must be one of these names, so a typo fails here rather than in the synthesiser.
    static const std::set<std::string> waves{"sine", "square", "saw", "triangle", "noise"};
    if (words.size() < 4)
        source.Fail("expected 'voice NAME WAVE GAIN [options]'");
    if (!waves.count(words[2]))
        source.Fail("unknown wave '" + words[2] + "'");
    Voice voice;
    voice.sound.wave = words[2];
    voice.sound.gain = ParseFloat(source, words[3], 0, 4);
    std::string value;
    // Options are searched from word 4 on, after the verb, name, wave and gain.
    if (FindOption(words, 4, "attack", value))
        voice.sound.attack = ParseFloat(source, value, 0, 4);
    if (FindOption(words, 4, "release", value))
        voice.sound.release = ParseFloat(source, value, 0, 4);
    if (FindOption(words, 4, "lowpass", value))
        voice.sound.lowpassHz = ParseFloat(source, value, 1, 11025);
    if (FindOption(words, 4, "legato", value))
        voice.legato = ParseFloat(source, value, 0.05f, 1);
    if (FindOption(words, 4, "vibrato", value))
    {
        // '5,0.02' gives a vibrato rate of 5 and a depth of 0.02. Text without a comma fails.
        const size_t comma = value.find(',');
        if (comma == std::string::npos)
            source.Fail("vibrato is 'RATE_HZ,DEPTH' (depth as a share of the frequency)");
        voice.sound.vibratoHz = ParseFloat(source, value.substr(0, comma), 0, 100);
        voice.sound.vibratoDepth = ParseFloat(source, value.substr(comma + 1), 0, 1);
    }
    return voice;
}

void ReadNotes(const SourceReader& source, const std::vector<std::string>& words, Voice& voice, int64_t times)
{
    // The whole line is added times times, so 'lead*2 C4 D4' adds four notes across four beats.
    for (int64_t pass = 0; pass < times; ++pass)
    {
        for (size_t i = 1; i < words.size(); ++i)
        {
            const std::string& word = words[i];
            if (word == "|")
                continue;
            // Without a colon, the whole word is the pitch and the note lasts one beat. 'C4:1/2'
            // lasts half a beat.
            const size_t colon = word.find(':');
            const std::string pitch = word.substr(0, colon);
            const float beats = colon == std::string::npos ? 1 : ParseBeats(source, word.substr(colon + 1));
            if (pitch != "r")
            {
                float hz = 0;
                // 'x' keeps hz at 0 and is allowed only on a noise voice.
                if (pitch == "x")
                {
                    if (voice.sound.wave != "noise")
                        source.Fail("'x' strikes only a noise voice");
                }
                else if ((hz = PitchHz(pitch)) == 0)
                    source.Fail("unknown note '" + pitch + "'");
                voice.notes.push_back({voice.beats, beats, hz});
            }
            // Rests add no note but still move the position on.
            voice.beats += beats;
        }
    }
}
}

float PitchHz(const std::string& pitch)
{
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    // A valid pitch is a letter and an octave, with an optional accidental between them, so two or
    // three characters.
    if (pitch.size() < 2 || pitch.size() > 3 || !steps.count(pitch[0]))
        return 0;
    int semitone = steps.at(pitch[0]);
    size_t at = 1;
    if (pitch.size() == 3)
    {
        if (pitch[1] == '#')
            ++semitone;
        else if (pitch[1] == 'b')
            --semitone;
        else
            return 0;
        at = 2;
    }
    if (pitch[at] < '0' || pitch[at] > '8')
        return 0;
    // MIDI-style numbering: C4 is 12 * 5 + 0 = 60 and A4 is 69. C#5 is 73, which gives about
    // 554.37 Hz.
    const int key = 12 * (pitch[at] - '0' + 1) + semitone;
    return float(440.0 * std::pow(2.0, (key - 69) / 12.0));
}

Patch ReadScore(SourceReader& source)
{
    std::vector<std::string> words;
    if (!source.NextDirective(words) || words[0] != "piece")
        source.Fail("a score starts with 'piece tempo=BPM [peak=SHARE]'");
    std::string value;
    if (!FindOption(words, 1, "tempo", value))
        source.Fail("the piece has no tempo");
    const float tempo = ParseFloat(source, value, 20, 300);
    Patch patch{"music", "", 0, 0.8f, {}};
    // peak is optional. Without it, the value set in the line above stays.
    if (FindOption(words, 1, "peak", value))
        patch.peak = ParseFloat(source, value, 0.01f, 1);

    std::vector<std::string> order;
    std::map<std::string, Voice> voices;
    while (true)
    {
        if (!source.NextDirective(words))
            source.Fail("the piece has no 'end'");
        if (words.size() == 1 && words[0] == "end")
            break;
        if (words[0] == "voice")
        {
            // Voice names must be unique. order keeps the order of declaration, which also sets
            // the order of tones in the patch.
            if (words.size() < 2 || voices.count(words[1]))
                source.Fail("the voice '" + (words.size() < 2 ? std::string() : words[1]) + "' is given twice");
            voices.emplace(words[1], ReadVoice(source, words));
            order.push_back(words[1]);
            continue;
        }
        std::string name = words[0];
        int64_t times = 1;
        // 'NAME*TIMES' repeats the note line, with TIMES from 1 to 256.
        const size_t star = name.find('*');
        if (star != std::string::npos)
        {
            times = ParseNumber(source, name.substr(star + 1), 1, 256);
            name = name.substr(0, star);
        }
        auto voice = voices.find(name);
        if (voice == voices.end())
            source.Fail("no voice '" + name + "'");
        ReadNotes(source, words, voice->second, times);
        // The length is checked after every line, so the error points at the line that runs past
        // the limit. At 120 BPM the limit is 120 beats.
        if (voice->second.beats * 60 / tempo > MaxPieceSeconds)
            source.Fail("the piece is longer than " + std::to_string(int(MaxPieceSeconds)) + " seconds");
    }
    if (order.empty())
        source.Fail("the piece has no voice");
    // Every voice must end on the same beat as the first one declared, so the piece loops without
    // a seam.
    const float beats = voices.at(order[0]).beats;
    for (const std::string& name : order)
    {
        if (voices.at(name).beats != beats)
            source.Fail("the voice '" + name + "' lasts " + std::to_string(voices.at(name).beats) + " beats, '" +
                        order[0] + "' " + std::to_string(beats));
    }
    // If every voice is still at beat zero, no line added any note or rest.
    if (beats <= 0)
        source.Fail("the piece has no notes");

    // Seconds per beat: 120 BPM gives 0.5.
    const float beat = 60 / tempo;
    patch.seconds = beats * beat;
    for (const std::string& name : order)
    {
        const Voice& voice = voices.at(name);
        for (const Voice::Note& note : voice.notes)
        {
            Tone tone = voice.sound;
            tone.startHz = tone.endHz = note.hz;
            tone.start = note.start * beat;
            // The sounding length is the note's time in seconds times legato, with a floor of 1
            // ms. A one-beat note at 120 BPM with legato 0.9 sounds for 0.45 s.
            tone.length = std::max(0.001f, note.beats * beat * voice.legato);
            // Attack and release are capped at the sounding length, so each envelope part fits
            // inside the note.
            tone.attack = std::min(tone.attack, tone.length);
            tone.release = std::min(tone.release, tone.length);
            patch.tones.push_back(tone);
        }
    }
    return patch;
}
}
