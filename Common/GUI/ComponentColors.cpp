/*
 * Provides the fixed table naming each of the 34 colour slots, built once on first call and
 * returned by reference, with every slot from 0 to 33 named exactly once.
 */
#include "GUI/ComponentColors.h"

namespace GUI
{
const std::array<ColorAttribute, 34>& ComponentColorAttributes()
{
    // Entries are listed by name, not by slot, so finding the name of a slot means searching the
    // table; Scrollbar, for example, is slot 0.
    static const std::array<ColorAttribute, 34> attributes = {{
        {"ActiveBorder", 10},
        {"ActiveCaption", 2},
        {"AppWorkspace", 12},
        {"Background", 1},
        {"ButtonFace", 15},
        {"ButtonHighlight", 20},
        {"ButtonShadow", 16},
        {"ButtonText", 18},
        {"CaptionText", 9},
        {"Cursor", 32},
        {"GradientActiveCaption", 26},
        {"GradientInactiveCaption", 27},
        {"GrayText", 17},
        {"Highlight", 13},
        {"HighlightText", 14},
        {"Hotlight", 25},
        {"HotlightText", 33},
        {"InactiveBorder", 11},
        {"InactiveCaption", 3},
        {"InactiveCaptionText", 19},
        {"InfoBack", 24},
        {"InfoText", 23},
        {"Menu", 4},
        {"MenuBar", 29},
        {"MenuHighlight", 28},
        {"MenuText", 7},
        {"NCArea", 30},
        {"Scrollbar", 0},
        {"ThinBorder", 31},
        {"3dDarkShadow", 21},
        {"3dLight", 22},
        {"Window", 5},
        {"WindowFrame", 6},
        {"WindowText", 8},
    }};
    return attributes;
}
}
