/*
 * Packs a sheet's pictures onto horizontal shelves in one image and returns each picture's
 * top-left corner by name. Pictures go tallest first. A new shelf starts when the next picture
 * would pass packWidth. Neighbouring pictures and shelves are kept one pixel apart.
 */
#include "SheetPacking.h"
#include "ContentError.h"

#include <algorithm>

namespace Content
{
std::map<std::string, Placement> PackSheet(const Sheet& sheet, Pixels& image)
{
    std::vector<std::string> names = sheet.order;
    // stable_sort keeps source order among pictures of equal height, so the same source always
    // packs the same way.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return sheet.pictures.at(a).height > sheet.pictures.at(b).height;
    });
    std::map<std::string, Placement> placed;
    int32_t x = 0, y = 0, shelf = 0, width = 0;
    for (const std::string& name : names)
    {
        const Pixels& picture = sheet.pictures.at(name);
        if (picture.width > sheet.packWidth)
            throw ContentError(sheet.name + ": '" + name + "' is wider than the sheet");
        if (x + picture.width > sheet.packWidth)
        {
            y += shelf + 1;
            x = 0;
            shelf = 0;
        }
        placed[name] = Placement{x, y};
        x += picture.width + 1;
        shelf = std::max(shelf, picture.height);
        // x already includes the one-pixel gap after the picture, so x - 1 is the picture's right
        // edge.
        width = std::max(width, x - 1);
        if (y + shelf > MaxSheetSide)
            throw ContentError(sheet.name + ": the pictures do not fit a " + std::to_string(MaxSheetSide) + " pixel sheet");
    }
    image = Pixels(width, y + shelf);
    for (const auto& [name, at] : placed)
        Copy(image, sheet.pictures.at(name), at.x, at.y);
    return placed;
}
}
