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

ByteBuffer ReadBuiltLevel(const std::string& name)
{
    ByteBuffer bytes;
    FILE* file = std::fopen((std::string(QZ_WORLD_LEVELS) + "/" + name).c_str(), "rb");
    EXPECT_TRUE(file) << name;
    if (!file)
        return bytes;
    uint8_t piece[4096];
    size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes.AppendData(piece, uint32_t(got));
    std::fclose(file);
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
