/*
 * Tests DebugService, which routes log lines by channel name to the viewer, to log.txt in the
 * program folder, to both or to neither. A channel exists only once a switch has been set on it,
 * and a new channel starts with the viewer on and the file off. Viewer lines end in a newline
 * followed by a zero byte, and file lines end in CR LF. Each Log call writes to whichever outputs
 * its channel has switched on.
 */
#include "Data/DebugService.h"

#include "Util/AppPath.h"
#include "Util/FileFunctions.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace
{
// "log.txt" in the program folder, removed before and after each test.
class DebugServiceTest : public ::testing::Test
{
protected:
    // Removing the log before and after each test leaves the file holding only that test's lines.
    void SetUp() override { Win::Util::RemoveFile(logPath); }
    void TearDown() override { Win::Util::RemoveFile(logPath); }

    std::string LogFile() const { return Win::Util::ReadFileText(logPath); }

    std::string logPath = AppPath("log.txt");
    DebugService service;
};
}

TEST_F(DebugServiceTest, QueriesNeverCreateChannels)
{
    EXPECT_FALSE(service.IsViewerOutput("Input.Full"));
    EXPECT_FALSE(service.IsFileOutput("Input.Full"));
    // The second viewer query still answers false, so the file query did not create the channel
    // with its viewer-on default.
    EXPECT_FALSE(service.IsViewerOutput("Input.Full"));
}

TEST_F(DebugServiceTest, ANewChannelStartsWithTheViewerOnAndTheFileOff)
{
    service.SetFileOutput("Input.Full", false);
    EXPECT_TRUE(service.IsViewerOutput("Input.Full"));
    EXPECT_FALSE(service.IsFileOutput("Input.Full"));

    service.SetViewerOutput("Input.General", false);
    EXPECT_FALSE(service.IsViewerOutput("Input.General"));
    EXPECT_FALSE(service.IsFileOutput("Input.General"));

    service.SetFileOutput("Input.General", true);
    EXPECT_FALSE(service.IsViewerOutput("Input.General"));
    EXPECT_TRUE(service.IsFileOutput("Input.General"));

    // Channel names are case sensitive: "input.full" is a new channel, and Input.Full keeps its
    // viewer on.
    service.SetViewerOutput("input.full", false);
    EXPECT_TRUE(service.IsViewerOutput("Input.Full"));
}

TEST_F(DebugServiceTest, EachSwitchSendsItsOwnLine)
{
    ViewerRecorder viewer;
    service.SetViewerOutput("Viewer", true);
    service.SetFileOutput("File", true);
    service.SetViewerOutput("File", false);
    service.SetViewerOutput("Both", true);
    service.SetFileOutput("Both", true);

    service.Log("Viewer", "viewer-only text");
    service.Log("File", "file-only text");
    service.Log("File", "file-only format %d", 1);
    service.Log("Both", "both format %d", 2);
    // Silent never had a switch set, so neither of its lines goes anywhere.
    service.Log("Silent", "silent text");
    service.Log("Silent", "silent format %d", 3);

    EXPECT_TRUE(viewer.Received("viewer-only text\n\0"s));
    EXPECT_TRUE(viewer.Received("both format 2\n\0"s));
    EXPECT_FALSE(viewer.ReceivedContaining("file-only"));
    EXPECT_FALSE(viewer.ReceivedContaining("silent"));
    EXPECT_EQ(LogFile(), "file-only text\r\nboth format 2\r\n");
}

TEST_F(DebugServiceTest, TextIsNeverUsedAsAFormat)
{
    ViewerRecorder viewer;
    service.SetFileOutput("Both", true);
    // Text passed alone is written as given, so % sequences pass through unchanged; formatting
    // happens only when arguments follow.
    service.Log("Both", "100% done %s %n %d");
    EXPECT_TRUE(viewer.Received("100% done %s %n %d\n\0"s));
    EXPECT_EQ(LogFile(), "100% done %s %n %d\r\n");

    service.Log("Both", "%s", "50% off %d");
    EXPECT_TRUE(viewer.Received("50% off %d\n\0"s));
    EXPECT_EQ(LogFile(), "100% done %s %n %d\r\n50% off %d\r\n");
}

TEST_F(DebugServiceTest, LinesAreAppendedBehindWhatIsThere)
{
    ASSERT_TRUE(Win::Util::WriteFileText(logPath, "earlier\r\n"));
    service.SetViewerOutput("File", false);
    service.SetFileOutput("File", true);
    service.Log("File", "first");
    service.Log("File", "second");
    EXPECT_EQ(LogFile(), "earlier\r\nfirst\r\nsecond\r\n");
}

TEST_F(DebugServiceTest, AFileThatCannotBeOpenedDropsOnlyTheFileLine)
{
    ViewerRecorder viewer;
    // Share mode 0 keeps the file open exclusively, so the service cannot open it; CREATE_ALWAYS
    // also leaves the file empty.
    HANDLE locked = CreateFileA(logPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    service.SetFileOutput("Both", true);
    service.Log("Both", "while locked");
    CloseHandle(locked);
    EXPECT_TRUE(viewer.Received("while locked\n\0"s));
    EXPECT_EQ(LogFile(), "");
}

TEST_F(DebugServiceTest, LongFormattedMessagesAreCut)
{
    ViewerRecorder viewer;
    service.SetFileOutput("Both", true);
    std::string text(6000, 'x');
    service.Log("Both", "%s", text.c_str());
    // The 6000 characters are cut to 4999 in both outputs before the line ending is added.
    EXPECT_TRUE(viewer.Received(std::string(4999, 'x') + "\n\0"s));
    EXPECT_EQ(LogFile(), std::string(4999, 'x') + "\r\n");
}

TEST_F(DebugServiceTest, WorksThroughItsInterface)
{
    ViewerRecorder viewer;
    // The calls go through the QZ::IDebugService reference, so the overrides must behave the same
    // as the direct calls.
    QZ::IDebugService& logger = service;
    logger.SetViewerOutput("Input.Full", true);
    logger.Log("Input.Full", "VBasicInput::Initialize");
    logger.Log("Input.Full", "key %d", 42);
    EXPECT_TRUE(viewer.Received("VBasicInput::Initialize\n\0"s));
    EXPECT_TRUE(viewer.Received("key 42\n\0"s));
}
