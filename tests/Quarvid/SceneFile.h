#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A golden scene: textures as palette-and-rows grids, drawing calls one a
// line, and the regions of the frame they must give.
//
//   colour C AARRGGBB           palette character C
//   texture NAME W H FORMAT     then H rows of W palette characters
//   <call> ...                  one drawing call, run in order
//   expect X Y W H              then H rows: the frame's pixels there
//
// Lines starting with ';' are comments. Expected pixels compare red, green
// and blue only.
struct Scene
{
    struct Texture
    {
        int width = 0;
        int height = 0;
        int format = 0;
        std::vector<uint32_t> argb;
    };
    struct Expect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> rgb;
        int line = 0;
    };
    struct Call
    {
        std::vector<std::string> words;
        // The rest of the line after the fixed words, for texts.
        std::string text;
        int line = 0;
    };

    std::map<std::string, Texture> textures;
    std::vector<Call> calls;
    std::vector<Expect> expects;
};

// False with the reason in error when the file does not read.
bool ReadScene(const std::string& path, Scene& scene, std::string& error);
