#include "Data/VAssetLoader.h"
#include "Data/XML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
// About 5 MB in the shape of an asset project: groups of entries with
// attributes, child elements, text content and entities.
const std::string& ProjectText()
{
    static const std::string text = [] {
        std::string t = "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<AssetProject>\r\n";
        int entry = 0;
        while (t.size() < 5 * 1024 * 1024)
        {
            t += "  <AssetGroup Type=\"Animation\">\r\n";
            for (int i = 0; i < 200; ++i, ++entry)
            {
                t += "    <Animation Name=\"Actor" + std::to_string(entry) + ".Walk.L\" Loop=\"1\">\r\n";
                for (int f = 0; f < 4; ++f)
                    t += "      <Frame Section=\"Actor.Walk.L." + std::to_string(f) + "\" Length=\"100\" />\r\n";
                t += "    </Animation>\r\n";
                t += "    <Note Name=\"n" + std::to_string(entry) + "\">a &amp; b &lt;c&gt;</Note>\r\n";
            }
            t += "  </AssetGroup>\r\n";
        }
        t += "</AssetProject>\r\n";
        return t;
    }();
    return text;
}

bool ParseOnce(const std::string& text)
{
    XML document;
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

bool PugixmlParseOnce(const std::string& text)
{
    pugi::xml_document document;
    return document.load_buffer(text.data(), text.size());
}

// Each side parses once untimed first, so that neither is measured on a heap
// left cold or warm by the benchmark before it.
void MeasureParse(benchmark::State& state, bool (*parse)(const std::string&), const std::string& text)
{
    if (!parse(text))
        state.SkipWithError("the document does not parse");
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ParseIntoTree(benchmark::State& state)
{
    MeasureParse(state, ParseOnce, ProjectText());
}
BENCHMARK(ParseIntoTree)->Unit(benchmark::kMillisecond);

// The peer: pugixml's parse of the same bytes into its own tree.
void PugixmlLoadBuffer(benchmark::State& state)
{
    MeasureParse(state, PugixmlParseOnce, ProjectText());
}
BENCHMARK(PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);

// Texts of about the project's size whose reading must cost the same order
// per byte: one tag of many attributes, and text broken by many comments.
const std::string& ManyAttributesText()
{
    static const std::string text = [] {
        std::string t = "<a";
        for (int i = 0; t.size() < 5 * 1024 * 1024; ++i)
            t += " k" + std::to_string(i) + "=\"v\"";
        return t + " />\r\n";
    }();
    return text;
}

const std::string& TextBetweenCommentsText()
{
    static const std::string text = [] {
        std::string t = "<a>";
        while (t.size() < 5 * 1024 * 1024)
            t += "x<!-- c -->";
        return t + "</a>\r\n";
    }();
    return text;
}

void ParseManyAttributes(benchmark::State& state)
{
    MeasureParse(state, ParseOnce, ManyAttributesText());
}
BENCHMARK(ParseManyAttributes)->Unit(benchmark::kMillisecond);

void ParseTextBetweenComments(benchmark::State& state)
{
    MeasureParse(state, ParseOnce, TextBetweenCommentsText());
}
BENCHMARK(ParseTextBetweenComments)->Unit(benchmark::kMillisecond);

void LoadProject(benchmark::State& state)
{
    const std::string& text = ProjectText();
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + "qz-bench.assetproject";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    for (auto _ : state)
    {
        Vantor::Asset::VAssetLoader loader;
        bool loaded = loader.LoadProject(path.c_str());
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    DeleteFileA(path.c_str());
}
BENCHMARK(LoadProject)->Unit(benchmark::kMillisecond);
}
