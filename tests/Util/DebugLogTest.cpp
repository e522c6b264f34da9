/*
 * Checks the exact bytes that DebugLog, DebugLogWarning and DebugLogError send to the recording
 * viewer: an optional prefix, a kind tag, the formatted text, a newline and a terminating zero
 * byte. Expected strings use the s literal so the zero byte is part of them. The tests also cover
 * cutting at a fixed length, kinds switched off through DebugLogSettings, and calls made with no
 * viewer.
 */
#include "Util/DebugLog.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{
class DebugLogTest : public ::testing::Test
{
protected:
    ViewerRecorder viewer;
};
}

TEST_F(DebugLogTest, SendsTheExactBytesOfEachKind)
{
    EXPECT_TRUE(DebugLog("plain %d", 7));
    EXPECT_TRUE(DebugLogWarning("careful %s", "now"));
    EXPECT_TRUE(DebugLogError("SubclassManager: Ran out of current handlers! This should never happen!"));

    // The ""s literal keeps the embedded zero, which a plain C string would drop.
    EXPECT_TRUE(viewer.Received("plain 7\n\0"s));
    EXPECT_TRUE(viewer.Received("[Warning]careful now\n\0"s));
    std::string error = "[Error]SubclassManager: Ran out of current handlers! This should never happen!\n\0"s;
    // 80 counts the tag, the message, the newline and the zero together, which pins the length of
    // what is sent.
    EXPECT_EQ(error.size(), 80u);
    EXPECT_TRUE(viewer.Received(error));
}

TEST_F(DebugLogTest, EmptyFormatsSendOnlyTheLineEnd)
{
    EXPECT_TRUE(DebugLog("%s", ""));
    EXPECT_TRUE(DebugLogWarning("%s", ""));
    EXPECT_TRUE(viewer.Received("\n\0"s));
    EXPECT_TRUE(viewer.Received("[Warning]\n\0"s));
}

TEST_F(DebugLogTest, AZeroByteFromTheFormatEndsTheSentText)
{
    struct Case
    {
        const char* name;
        bool (*log)(const char*, ...);
        std::string tag;
    };
    const Case cases[] = {
        {"DebugLog", DebugLog, ""},
        {"DebugLogWarning", DebugLogWarning, "[Warning]"},
        {"DebugLogError", DebugLogError, "[Error]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer.Clear();
        EXPECT_TRUE(c.log("ab%ccd", 'X'));
        // A zero char produced by %c ends the sent text at that point. Only the tag, "ab" and the
        // zero arrive, with no newline.
        EXPECT_TRUE(c.log("ab%ccd", 0));
        std::string cut = c.tag + "ab\0"s;
        EXPECT_EQ(cut.size(), c.tag.size() + 3);
        EXPECT_TRUE(viewer.Received(c.tag + "abXcd\n\0"s));
        EXPECT_TRUE(viewer.Received(cut));
        EXPECT_FALSE(viewer.Received(c.tag + "ab\n\0"s));
    }
}

TEST_F(DebugLogTest, LongestTextsFitAndLongerOnesAreCut)
{
    // 4999 characters of untagged text fit completely. With a tag, the text is cut to 4998
    // characters, and the newline and the zero still follow.
    std::string exact(4999, 'm');
    EXPECT_TRUE(DebugLog("%s", exact.c_str()));
    EXPECT_TRUE(viewer.Received(exact + "\n\0"s));

    std::string warning(4998, 'w');
    EXPECT_TRUE(DebugLogWarning("%s", (warning + "overflow").c_str()));
    EXPECT_TRUE(viewer.Received("[Warning]" + warning + "\n\0"s));

    std::string error(4998, 'e');
    EXPECT_TRUE(DebugLogError("%s", (error + "overflow").c_str()));
    EXPECT_TRUE(viewer.Received("[Error]" + error + "\n\0"s));
}

TEST_F(DebugLogTest, SwitchedOffKindsReturnFalseAndSendNothing)
{
    // The flags value 3 switches plain messages off while warnings stay on. The value is set back
    // to 11 afterwards.
    DebugLogSettings().flags = 3;
    EXPECT_FALSE(DebugLog("switched-off-marker"));
    EXPECT_TRUE(DebugLogWarning("still on"));
    DebugLogSettings().flags = 11;
    EXPECT_FALSE(viewer.ReceivedContaining("switched-off-marker"));
    EXPECT_TRUE(viewer.Received("[Warning]still on\n\0"s));
}

TEST_F(DebugLogTest, ThePrefixGoesInFrontOfEveryLine)
{
    DebugLogSettings().prefix = "pid1: ";
    EXPECT_TRUE(DebugLogError("boom"));
    // The prefix is cleared right after the call so it does not leak into other tests, which share
    // these settings.
    DebugLogSettings().prefix.clear();
    EXPECT_TRUE(viewer.Received("pid1: [Error]boom\n\0"s));
}

TEST(DebugLogWithoutViewer, EveryOperationReturnsFalse)
{
    // Without a viewer, every call, the raw DebugLogSend included, reports failure.
    ViewerLock noViewer;
    EXPECT_FALSE(DebugLog("x"));
    EXPECT_FALSE(DebugLogWarning("x"));
    EXPECT_FALSE(DebugLogError("x"));
    EXPECT_FALSE(DebugLogSend("x\n", 0, nullptr, nullptr));
}
