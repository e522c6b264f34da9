/*
 * Builds 2000 mutants of the first built level from one fixed seed and writes each under a scratch
 * name in the game's data folder. The gameplay state then loads each mutant by that name. A loaded
 * mutant is played with scripted keys and drawn every 25 updates. A refused one must log the
 * damage message and raise no requests. TakeRequests drains queued events between mutants, and
 * TearDown deletes the scratch file.
 */
#include "FileBytes.h"
#include "RealLevelFixture.h"
#include "RecordingRenderer.h"

#include "Util/ByteBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <random>

// Mutants of the built level 1, each loaded by the gameplay state, played
// for 100 updates with the raptor running and roaring, and drawn: a mutant
// plays, or, without its raptor, is not loaded: it says so and never asks
// for the final screen. Nothing may trap in the checked build.
namespace
{
const std::string GameFolder = QZ_GAME_DIR;
constexpr int Mutants = 2000;
constexpr uint32_t Updates = 100;
constexpr uint32_t DrawEvery = 25;
constexpr const char* MutantName = "mutant-level1";

ByteBuffer ReadFile(const std::string& path)
{
    ByteBuffer bytes = ReadFileBytes(path);
    EXPECT_NE(bytes.Size(), 0u) << path;
    return bytes;
}

// Bytes set at random, a 16- or 32-bit field set to an edge value, or the
// file cut short.
ByteBuffer Mutant(const ByteBuffer& good, std::mt19937& random)
{
    static const uint32_t Edges[] = {0, 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
    ByteBuffer mutant = good;
    const int changes = 1 + int(random() % 3);
    for (int k = 0; k < changes; ++k)
    {
        // The size never changes inside this loop, so a non-empty good file keeps this modulo
        // defined.
        const uint32_t at = random() % mutant.Size();
        // One draw in three sets a random byte, and the other two write an edge value.
        switch (random() % 3)
        {
        case 0:
            mutant.SetByteAt(at, uint8_t(random()));
            break;
        default:
        {
            const uint32_t value = Edges[random() % std::size(Edges)];
            const uint32_t width = random() % 2 ? 2 : 4;
            // The value is written low byte first and clipped at the end of the file. For example,
            // 0x7FFF at width 4 gives FF 7F 00 00, and a field starting on the last byte writes
            // only its first byte.
            for (uint32_t b = 0; b < width && at + b < mutant.Size(); ++b)
                mutant.SetByteAt(at + b, uint8_t(value >> (8 * b)));
        }
        }
    }
    if (random() % 5 == 0)
        mutant = mutant.SubBuffer(0, random() % mutant.Size());
    return mutant;
}

class LevelMutationTest : public RealLevelTest
{
protected:
    void TearDown() override
    {
        // Removes the scratch level even when the test stops partway through.
        std::remove(MutantPath().c_str());
        RealLevelTest::TearDown();
    }

    static std::string MutantPath() { return GameFolder + "/data/" + MutantName + ".dat"; }

    std::vector<std::string> TakeRequests()
    {
        // Queued events are processed first, so the requests they raise are recorded before the
        // list is taken, which leaves the list empty.
        EventQueue::Instance().ProcessEvents();
        std::vector<std::string> taken;
        taken.swap(recorder.requests);
        return taken;
    }
};

TEST_F(LevelMutationTest, EveryMutantPlaysOrIsNotLoaded)
{
    const ByteBuffer good = ReadFile(GameFolder + "/data/level1.dat");
    ASSERT_FALSE(good.Empty());
    Load(1);
    const int32_t right = app->GetKeyBinding(CGSGame::MoveRight);
    const int32_t roar = app->GetKeyBinding(CGSGame::RoarAction);
    RecordingRenderer renderer;
    std::mt19937 random(20261215);
    int played = 0, refused = 0;
    for (int i = 0; i < Mutants; ++i)
    {
        SCOPED_TRACE("mutant " + std::to_string(i));
        const ByteBuffer bytes = Mutant(good, random);
        FILE* file = std::fopen(MutantPath().c_str(), "wb");
        ASSERT_TRUE(file);
        // An empty mutant still leaves an empty file for the loader to meet.
        if (!bytes.Empty())
            std::fwrite(bytes.Data(), 1, bytes.Size(), file);
        std::fclose(file);

        TakeRequests();
        // Reseeding with the index makes any std::rand use during a mutant's load and play repeat
        // for that mutant alone.
        std::srand(unsigned(i));
        game.LoadLevel(MutantName);
        if (!game.Raptor)
        {
            EXPECT_TRUE(game.LoadFailed);
            EXPECT_EQ(log.lines.back(),
                      "Level " + std::to_string(game.LevelNumber) + " not loaded: The level file is damaged");
            EXPECT_TRUE(TakeRequests().empty());
            game.Display(&renderer);
            renderer.calls.clear();
            renderer.draws.clear();
            ++refused;
            continue;
        }
        ++played;
        script.ClearScript();
        // Right is held for all 100 updates and roar is tapped every 10th frame, 10 taps in all.
        script.HoldKey(right, frame, frame + Updates);
        for (uint32_t k = 0; k < Updates; k += 10)
            script.TapKey(roar, frame + k);
        for (uint32_t k = 1; k <= Updates; ++k)
        {
            RunFrame(1.0f / 60);
            if (k % DrawEvery == 0)
            {
                game.Display(&renderer);
                // Recorded calls are dropped after each display so they do not pile up across 2000
                // mutants.
                renderer.calls.clear();
                renderer.draws.clear();
            }
        }
        TakeRequests();
    }
    // Both ways were taken often.
    EXPECT_GT(played, Mutants / 20);
    // Mutants / 20 is 100, so each outcome must occur more than 100 times.
    EXPECT_GT(refused, Mutants / 20);
}
}
