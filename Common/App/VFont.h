#pragma once

// A font of the renderer module, which owns it.
class VFont
{
public:
    virtual int TextWidth(const char* text) = 0;
    virtual int LineHeight(int reserved) = 0;

protected:
    ~VFont() = default;
};
