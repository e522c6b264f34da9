#pragma once
#include <cstdint>

namespace QZ::Graphic
{
class ContextDescriptor;

// The pixel routines of one bit depth, chosen once when a context's buffer or
// format changes. A null entry means the depth has no such routine.
struct DepthRoutineTable
{
    void (*putPixelRaw)(ContextDescriptor& context, int x, int y, uint32_t raw);
    void (*hLineRaw)(ContextDescriptor& context, int x1, int x2, int y, uint32_t color);
    uint32_t (*getPixelRGB)(const ContextDescriptor& context, int x, int y);
    void (*copyPixel)(uint8_t* target, const uint8_t* source);
    void (*blendPixelRaw)(uint8_t* target, const uint8_t* source, int alpha);
    void (*copyPixelMasked)(uint8_t* target, const uint8_t* source, const uint8_t* mask);
    void (*copyAreaAlphaRaw)(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                             ContextDescriptor* target);
    void (*copyAreaMaskedRaw)(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                              const ContextDescriptor& mask, ContextDescriptor& target);
    void (*copyAreaScaledMaskedRaw)(ContextDescriptor& source, int sw, int sh, int dx, int dy, int dw, int dh,
                                    int alpha, const ContextDescriptor* mask, ContextDescriptor& target);
    void (*copyAreaKeyedAlphaRaw)(ContextDescriptor& source, int sx, int sy, int w, int h, int dx, int dy, int alpha,
                                  uint32_t key, ContextDescriptor& target);
    void (*fillRectAlphaRaw)(ContextDescriptor& context, int x, int y, int w, int h, uint32_t color, int alpha);
    void (*copyRowRaw)(ContextDescriptor& source, int sx, int sy, int count, int dx, int dy,
                       ContextDescriptor& target);
    void (*copyRowKeyedRaw)(ContextDescriptor& source, int sx, int sy, int count, int dx, int dy, uint32_t key,
                            ContextDescriptor& target);
};

// The table of a depth (1, 4, 8, 15, 16, 24 or 32); other depths get only the
// generic alpha copy.
DepthRoutineTable DepthRoutinesFor(int depth);
}
