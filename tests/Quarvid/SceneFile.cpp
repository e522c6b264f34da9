/*
 * Parses a golden scene file into a Scene. All lines are read first, with a trailing carriage
 * return cut off, so the grid helper can advance the shared line index through the rows after a
 * texture or expect header. Palette characters must be defined before a grid uses them, since grid
 * looks them up as it goes. Every other non-comment line becomes a drawing call kept with its line
 * number, and text calls also keep the raw rest of the line.
 */
#include "SceneFile.h"

#include <fstream>
#include <sstream>

namespace
{
std::vector<std::string> Words(const std::string& line)
{
    // Stream extraction skips any whitespace, so runs of spaces or tabs count as one separator.
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Fixed words before a call's text.
size_t TextWordCount(const std::string& call)
{
    // text takes its name, x, y and colour; scaledtext has two more numbers before the colour. A
    // result of 0 means the call carries no text.
    if (call == "text")
        return 4;
    if (call == "scaledtext")
        return 6;
    return 0;
}
}

bool ReadScene(const std::string& path, Scene& scene, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    std::map<char, uint32_t> palette;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // grid moves at forward one line per row, so when it returns at is the last row and the main
    // loop resumes after the grid. A missing row or a row of the wrong length stops the read with
    // that line's number.
    auto grid = [&](size_t& at, int width, int height, std::vector<uint32_t>& out) {
        for (int y = 0; y < height; ++y)
        {
            if (++at >= lines.size() || int(lines[at].size()) != width)
            {
                error = "line " + std::to_string(at + 1) + ": row of " + std::to_string(width) + " expected";
                return false;
            }
            for (char c : lines[at])
            {
                auto it = palette.find(c);
                if (it == palette.end())
                {
                    error = "line " + std::to_string(at + 1) + ": unknown colour " + c;
                    return false;
                }
                out.push_back(it->second);
            }
        }
        return true;
    };
    for (size_t at = 0; at < lines.size(); ++at)
    {
        const std::string& line = lines[at];
        std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == ';')
            continue;
        const std::string& kind = words[0];
        // A colour line needs exactly one palette character and a hex value; defining the same
        // character again replaces it.
        if (kind == "colour" && words.size() == 3 && words[1].size() == 1)
            palette[words[1][0]] = uint32_t(std::stoul(words[2], nullptr, 16));
        else if (kind == "texture" && words.size() == 5)
        {
            Scene::Texture texture;
            texture.width = std::stoi(words[2]);
            texture.height = std::stoi(words[3]);
            texture.format = std::stoi(words[4]);
            if (!grid(at, texture.width, texture.height, texture.argb))
                return false;
            // A later texture with the same name replaces an earlier one.
            scene.textures[words[1]] = texture;
        }
        else if (kind == "expect" && words.size() == 5)
        {
            // The line number is taken before grid moves at, so a failure report points at the
            // expect header.
            Scene::Expect expect{std::stoi(words[1]), std::stoi(words[2]), std::stoi(words[3]), std::stoi(words[4]),
                                 {}, int(at + 1)};
            if (!grid(at, expect.width, expect.height, expect.rgb))
                return false;
            // Alpha is dropped because the frames are compared as 0xRRGGBB.
            for (uint32_t& pixel : expect.rgb)
                pixel &= 0xFFFFFF;
            scene.expects.push_back(expect);
        }
        else
        {
            // Any line that matches no other form becomes a call, including a colour, texture or
            // expect line with the wrong word count; the runner reports kinds it does not know.
            Scene::Call call{words, "", int(at + 1)};
            if (size_t fixed = TextWordCount(kind))
            {
                // The text starts after the fixed words and one space.
                size_t position = 0;
                // Each step skips spaces, then stops on the space that ends the next word. For
                // "text 10 20 FFFFFFFF Hello  world" the fourth step stops after FFFFFFFF, and the
                // text is "Hello  world" with its inner spaces kept. With no text, find gives npos
                // and the text is empty.
                for (size_t i = 0; i < fixed && position != std::string::npos; ++i)
                {
                    position = line.find_first_not_of(' ', position);
                    position = line.find(' ', position);
                }
                call.text = position == std::string::npos ? "" : line.substr(position + 1);
                // The words of the text are cut off, so only the fixed words remain as arguments.
                call.words.resize(std::min(call.words.size(), fixed));
            }
            scene.calls.push_back(call);
        }
    }
    return true;
}
