#include "WorldFixtures.h"
#include "FileBytes.h"

#include <cstdio>

void WriteFile(const std::string& path, const ByteBuffer& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    if (!bytes.Empty())
        std::fwrite(bytes.Data(), 1, bytes.Size(), file);
    std::fclose(file);
}

ByteBuffer ReadBuiltLevel(const std::string& name)
{
    ByteBuffer bytes = ReadFileBytes(std::string(QZ_WORLD_LEVELS) + "/" + name);
    EXPECT_NE(bytes.Size(), 0u) << name;
    return bytes;
}

ByteBuffer Mutant(const ByteBuffer& good, std::mt19937& random)
{
    ByteBuffer mutant = good;
    const int changes = 1 + int(random() % 4);
    for (int k = 0; k < changes; ++k)
        mutant.SetByteAt(random() % mutant.Size(), uint8_t(random()));
    if (random() % 4 == 0)
        mutant = mutant.SubBuffer(0, random() % mutant.Size());
    return mutant;
}
