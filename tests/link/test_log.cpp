// The one log line format shared by both programs.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "link_test_util.h"
#include "qyra_status.h"

// The text is passed as the argument to "%s", so any % in it is printed as is. Lines are logged
// under the name log_sample_function.
static void log_sample_function(int level, const char *text)
{
    qyra_log_write(level, "log_sample_function", "%s", text);
}

// QYRA_LOG_ERR logs under the calling function's name, here gtest's TestBody. The line has a dd/dd
// dd:dd:dd stamp, " t[E] ", the padded name, " | ", the message and exactly one newline.
TEST(Log, LineFormat)
{
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
    QYRA_LOG_ERR("value %d", 7);
    std::string line = cap.text();
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d\d/\d\d \d\d:\d\d:\d\d t\[E\] )")))
        << line;
    // The function name is right-aligned in 36 columns.
    std::string name = std::string(36 - strlen("TestBody"), ' ') + "TestBody";
    EXPECT_NE(line.find(" t[E] " + name + " | value 7\n"), std::string::npos) << line;
}

TEST(Log, LevelGating)
{
    // Level L is shown by letters[L-1]: 1 C, 2 E, 3 I, 4 D.
    const char letters[] = "CEID";
    for (int process_level = 0; process_level <= 4; process_level++) {
        cLOG_CAPTURE cap(process_level);
        for (int level = 1; level <= 4; level++)
            log_sample_function(level, "x");
        std::string text = cap.text();
        for (int level = 1; level <= 4; level++) {
            std::string tag = std::string("t[") + letters[level - 1] + "]";
            // A line of level L appears only when the capture level is at least L, so level 0
            // shows nothing.
            EXPECT_EQ(text.find(tag) != std::string::npos, process_level >= level)
                << "process level " << process_level << ", line level " << level;
        }
    }
}

TEST(Log, TextIsNotAFormatAndEndsOnce)
{
    cLOG_CAPTURE cap;
    log_sample_function(QYRA_LOG_LEVEL_INFO, "100%s done %d\n");
    std::string text = cap.text();
    EXPECT_NE(text.find("| 100%s done %d\n"), std::string::npos) << text;
    // The text already ends in a newline, and the writer adds no second one.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST(Log, LongLineIsCutAt399CharactersAndStillEndsTheLine)
{
    cLOG_CAPTURE cap;
    log_sample_function(QYRA_LOG_LEVEL_INFO, std::string(1000, 'a').c_str());
    log_sample_function(QYRA_LOG_LEVEL_INFO, "next");
    std::string text = cap.text();
    size_t first_end = text.find('\n');
    // The newline sits at index 398, so the whole line, prefix included, is 399 characters with
    // the newline in the last place. The next call still starts a fresh line.
    EXPECT_EQ(first_end, 398u);
    EXPECT_NE(text.find("| next\n", first_end), std::string::npos);
}

TEST(Log, StatusNames)
{
    EXPECT_STREQ(qyra_status_str(QYRA_STATUS_NOT_SUPPORTED), "QYRA_STATUS_NOT_SUPPORTED");
    // Raw codes map to names too, and a code with no name gives QYRA_STATUS_UNKNOWN.
    EXPECT_STREQ(qyra_status_str(-519), "QYRA_STATUS_NOT_ACTIVE");
    EXPECT_STREQ(qyra_status_str(-9999), "QYRA_STATUS_UNKNOWN");
}
