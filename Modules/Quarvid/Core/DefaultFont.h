#pragma once
#include "Core/QuarvidFont.h"
#include "Core/QuarvidTexture.h"

#include <memory>

namespace Quarvid
{
// The built-in console font (characters 32-126 and 160-255) from the glyph
// grid compiled into the module. texture receives its white-on-transparent
// texture, which the caller keeps as long as the font.
std::unique_ptr<QuarvidFont> MakeDefaultFont(std::unique_ptr<QuarvidTexture>& texture);
}
