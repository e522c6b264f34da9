#pragma once
#include <cstddef>
#include <cstdint>

// Repeated stores of one 8-, 16-, 24- or 32-bit value (the low bits of value)
// over byteCount bytes. Bytes left over after the last whole store stay as
// they were. The 24-bit value is stored least significant byte first.
void Fill8(void* destination, size_t byteCount, uint32_t value);
void Fill16(void* destination, size_t byteCount, uint32_t value);
void Fill24(void* destination, size_t byteCount, uint32_t value);
void Fill32(void* destination, size_t byteCount, uint32_t value);
