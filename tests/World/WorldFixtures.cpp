#include "WorldFixtures.h"

#include <cstdio>

void WriteFile(const std::string& path, const ByteBuffer& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    if (!bytes.Empty())
        std::fwrite(bytes.Data(), 1, bytes.Size(), file);
    std::fclose(file);
}
