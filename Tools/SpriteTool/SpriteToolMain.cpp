// Builds sprite sheets, fonts, layouts and icons from pixel-grid sources:
//   SpriteTool sheet SOURCE GAME_FOLDER ENTRIES
//   SpriteTool font GLYPHS NAME SCALE GAME_FOLDER IMAGE_FILE ENTRIES
// Images go below the game folder, icons beside the entries fragment.
#include "ContentError.h"
#include "Entries.h"
#include "FontSource.h"
#include "IconFile.h"
#include "OutputPath.h"
#include "PngFile.h"
#include "Sheet.h"
#include "SheetPacking.h"

#include <cstdio>
#include <filesystem>

using namespace Content;

namespace
{
// Adds one "ImageSection" entry that places a rectangle inside the named image, with Flags always
// written as "0".
void SectionEntry(Entries& entries, const std::string& name, const std::string& image, int32_t x, int32_t y,
                  int32_t width, int32_t height)
{
    auto& entry = entries.Add("ImageSection", "Section", name);
    entry.SetAttribute("Image", image);
    entry.SetAttribute("X", std::to_string(x));
    entry.SetAttribute("Y", std::to_string(y));
    entry.SetAttribute("Width", std::to_string(width));
    entry.SetAttribute("Height", std::to_string(height));
    entry.SetAttribute("Flags", "0");
}

// Entries are built in a fixed order: the image, a section for each picture in the sheet's own
// order, a section for each cut, then animations and tilesets. The PNG and icon files are written
// after that, and the entries file is saved last, so a ContentError thrown by any earlier step
// means Save is never reached.
void BuildSheet(const std::string& sourcePath, const std::string& gameFolder, const std::string& entriesPath)
{
    SourceReader source = SourceReader::FromFile(sourcePath);
    const Sheet sheet = ReadSheet(source);
    Pixels image;
    // PackSheet draws every picture into image and returns where each one landed, looked up by
    // picture name below.
    const auto placed = PackSheet(sheet, image);

    Entries entries;
    entries.Add("Image", "Image", sheet.name).SetAttribute("File", sheet.file);
    for (const std::string& name : sheet.order)
    {
        const Pixels& picture = sheet.pictures.at(name);
        SectionEntry(entries, name, sheet.name, placed.at(name).x, placed.at(name).y, picture.width, picture.height);
    }
    // Cut coordinates are offsets inside their picture, so each is shifted by where that picture
    // was placed. For example, a picture placed at (64, 32) with a cut at (8, 0) gives a section
    // at (72, 32).
    for (const Cut& cut : sheet.cuts)
        SectionEntry(entries, cut.name, sheet.name, placed.at(cut.picture).x + cut.x, placed.at(cut.picture).y + cut.y,
                     cut.width, cut.height);
    for (const AnimationDef& animation : sheet.animations)
    {
        auto& entry = entries.Add("Animation", "Animation", animation.name);
        for (const std::string& frame : animation.frames)
        {
            // Frame length is frameMilliseconds converted to int, which drops any fraction: 83.7
            // is written as "83".
            auto* child = new QZ::Strings::XMLElement("Frame");
            child->SetAttribute("Section", frame);
            child->SetAttribute("Length", std::to_string(int(animation.frameMilliseconds)));
            entry.AddChild(child);
        }
    }
    for (const TilesetDef& tileset : sheet.tilesets)
    {
        auto& entry = entries.Add("Tileset", "Tileset", tileset.name);
        for (const TileDef& tile : tileset.tiles)
        {
            auto* child = new QZ::Strings::XMLElement("Tile");
            child->SetAttribute("Type", std::to_string(tile.type));
            // A tile names its animation when it has one, and otherwise its section, never both.
            if (tile.animation.empty())
                child->SetAttribute("Section", tile.section);
            else
                child->SetAttribute("Animation", tile.animation);
            entry.AddChild(child);
        }
    }

    WritePng(OutputPath(gameFolder, sheet.file), image);
    for (const LayoutDef& layout : sheet.layouts)
        WritePng(OutputPath(gameFolder, layout.file), layout.pixels);
    // Icons go into the folder part of the entries path, not below the game folder.
    const std::string entriesFolder = std::filesystem::path(entriesPath).parent_path().string();
    for (const IconDef& icon : sheet.icons)
    {
        std::vector<const Pixels*> pictures;
        // Pictures are passed in the order the icon lists them. The pointers refer into the const
        // sheet, which lives until the end of this function.
        for (const std::string& name : icon.pictures)
            pictures.push_back(&sheet.pictures.at(name));
        WriteIcon(OutputPath(entriesFolder, icon.file), pictures);
    }
    entries.Save(entriesPath);
}

// Renders the glyph set at the given scale and writes one image plus an "Image" and a "Font" entry
// that refers to it.
void BuildFont(const std::string& glyphPath, const std::string& name, const std::string& scaleText,
               const std::string& gameFolder, const std::string& imageFile, const std::string& entriesPath)
{
    SourceReader source = SourceReader::FromFile(glyphPath);
    const GlyphSet glyphs = ReadGlyphs(source);
    // The scale text is parsed with bounds 1 and 8, with a SourceReader labelled "command line"
    // standing in as its source.
    const int64_t scale = ParseNumber(SourceReader("command line", ""), scaleText, 1, 8);
    const FontImage font = RenderFont(glyphs, int32_t(scale));

    Entries entries;
    // The image entry is named "Font." plus the font name, and the Font entry refers back to it by
    // that name.
    const std::string imageName = "Font." + name;
    entries.Add("Image", "Image", imageName).SetAttribute("File", imageFile);
    auto& entry = entries.Add("Font", "Font", name);
    entry.SetAttribute("Image", imageName);
    entry.SetAttribute("CellWidth", std::to_string(font.cellWidth));
    entry.SetAttribute("CellHeight", std::to_string(font.cellHeight));
    entry.SetAttribute("First", std::to_string(font.first));
    entry.SetAttribute("Count", std::to_string(font.count));
    entry.SetAttribute("Spacing", "0");
    // SpaceWidth grows with scale: scale 2 gives 2 * 3 + 2 = 8.
    entry.SetAttribute("SpaceWidth", std::to_string(scale * 3 + 2));
    WritePng(OutputPath(gameFolder, imageFile), font.pixels);
    entries.Save(entriesPath);
}
}

int main(int argc, char** argv)
{
    // args leaves out the program name, so args[0] is the mode word.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        // The mode word and the exact argument count must both match. Anything else prints the
        // usage and returns 2, a ContentError returns 1, and success returns 0.
        if (args.size() == 4 && args[0] == "sheet")
            BuildSheet(args[1], args[2], args[3]);
        else if (args.size() == 7 && args[0] == "font")
            BuildFont(args[1], args[2], args[3], args[4], args[5], args[6]);
        else
        {
            std::fprintf(stderr, "usage: SpriteTool sheet SOURCE GAME_FOLDER ENTRIES\n"
                                 "       SpriteTool font GLYPHS NAME SCALE GAME_FOLDER IMAGE_FILE ENTRIES\n");
            return 2;
        }
    }
    catch (const ContentError& error)
    {
        std::fprintf(stderr, "SpriteTool: error: %s\n", error.what());
        return 1;
    }
    return 0;
}
