#pragma once
#include <cstdint>

// Pure functions on packed colours 0xAARRGGBB and 16-bit pixels.
// A spread pixel holds red in bits 20-24, green in 10-14 and blue in 0-4, so
// that products with factors up to 32 keep the fields apart.

void SplitColor(uint32_t color, int& red, int& green, int& blue);
// Red, green and blue times percent / 100, each limited to 255; top byte kept.
uint32_t ScaleColorPercent(uint32_t color, uint32_t percent);
// Per channel: percent 0 gives a, 100 gives b.
uint32_t BlendColorsPercent(uint32_t a, uint32_t b, int percent);
// Per channel: alpha 255 gives a, 0 gives b.
uint32_t BlendColors(uint32_t a, uint32_t b, uint32_t alpha);
// Per channel product / 255; 0xFFFFFFFF is neutral.
uint32_t ModulateColors(uint32_t a, uint32_t b);
uint32_t Expand555(uint32_t pixel);
uint32_t Expand565(uint32_t pixel);
uint32_t Spread555(uint32_t pixel);
uint32_t Spread565(uint32_t pixel);
