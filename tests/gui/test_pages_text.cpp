// How the Statistics, Network, Image and About pages word the card's values.
#include <gtest/gtest.h>

#include <cstring>

#include "qovix_agent_gui_prop_value_text.h"

namespace {
// Writes v at byte offset off in host byte order. The memcpy avoids a misaligned store into the
// plain byte buffer.
template <typename T> void put(uint8_t *rec, size_t off, T v)
{
    memcpy(rec + off, &v, sizeof v);
}

// A statistics record filled by byte offset, as the card lays it out.
sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT stat_record()
{
    uint8_t rec[100] = {};
    // The assertion ties the offsets below to the struct's size, so a struct that grows or gains
    // padding fails the build instead of shifting the values into other fields.
    static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT) == 100, "record size");
    // Values above 32 bits, 5000000000 and 4294967296, and the largest uint64 check that these
    // counters print without truncation.
    put<uint64_t>(rec, 0, 5000000000ull);
    put<uint64_t>(rec, 8, 18446744073709551615ull);
    put<uint64_t>(rec, 16, 3);
    put<uint64_t>(rec, 24, 4294967296ull);
    put<uint64_t>(rec, 32, 5);
    put<uint32_t>(rec, 40, 90000);
    put<uint32_t>(rec, 44, 200); // bandwidth current, min, max
    put<uint32_t>(rec, 48, 100);
    put<uint32_t>(rec, 52, 300);
    put<uint32_t>(rec, 68, 20); // latency current, min, max
    put<uint32_t>(rec, 72, 10);
    put<uint32_t>(rec, 76, 30);
    // Offsets 84 to 96 hold the four frame rates. Offset 96 holds the largest uint32.
    put<uint32_t>(rec, 84, 60);
    put<uint32_t>(rec, 88, 30);
    put<uint32_t>(rec, 92, 25);
    put<uint32_t>(rec, 96, 4294967295u);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT s;
    memcpy(&s, rec, sizeof s);
    return s;
}
} // namespace

TEST(StatText, RowsByDisplayCount)
{
    const struct {
        int displays;
        size_t rows;
    } cases[] = {{2, 10}, {4, 12}, {3, 10}, {0, 10}, {-1, 10}, {5, 10}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.rows, qovix_stat_rows(c.displays).size()) << c.displays;
        EXPECT_EQ(c.rows, qovix_stat_values(stat_record(), c.displays).size()) << c.displays;
    }
    std::vector<sQOVIX_STAT_ROW> rows = qovix_stat_rows(4);
    int categories = 0;
    for (const auto &r : rows)
        categories += r.category != nullptr;
    EXPECT_EQ(4, categories);
    // Index 11 is the last row, the fourth display's frame rate.
    EXPECT_STREQ("frame_rate_3", rows[11].name);
}

TEST(StatText, ValuesFromRecord)
{
    // Latency prints as min / current / max, so offsets 72, 68 and 76 give "10 / 20 / 30 ms".
    // Bandwidth follows the same order. The other fields print bare with their unit.
    const char *expected[] = {
        "5000000000", "18446744073709551615", "3", "4294967296", "5",
        "10 / 20 / 30 ms", "90000 kbps", "100 / 200 / 300 kbps",
        "60 fps", "30 fps", "25 fps", "4294967295 fps",
    };
    std::vector<wxString> v = qovix_stat_values(stat_record(), 4);
    ASSERT_EQ(12u, v.size());
    for (size_t i = 0; i < v.size(); i++)
        EXPECT_EQ(expected[i], v[i]) << qovix_stat_rows(4)[i].name;
}

TEST(StatText, InitialTexts)
{
    std::vector<sQOVIX_STAT_ROW> rows = qovix_stat_rows(2);
    // Bandwidth starts with two decimals, while values read from the record have none.
    EXPECT_STREQ("0 / 0 / 0 ms", rows[5].initial);
    EXPECT_STREQ("0.00 kbps", rows[6].initial);
    EXPECT_STREQ("0.00 / 0.00 / 0.00 kbps", rows[7].initial);
    EXPECT_STREQ("0 fps", rows[9].initial);
}

TEST(NetText, LinkSpeedAndDuplex)
{
    // A link shows only for state 1 with a nonzero speed. Speed codes 1 to 3 give 10, 100 and 1000
    // Mbps, and the unknown 77 also gives 1000. Flags 1 gives Full Duplex, while 0 and 2 give
    // Half.
    const struct {
        uint32_t state, speed, flags;
        const char *text;
    } cases[] = {
        {1, 1, 1, "10 Mbps, Full Duplex"},
        {1, 2, 0, "100 Mbps, Half Duplex"},
        {1, 3, 1, "1000 Mbps, Full Duplex"},
        {1, 77, 2, "1000 Mbps, Half Duplex"},
        {1, 0, 1, "Disconnected"},
        {0, 2, 1, "Disconnected"},
        {2, 2, 1, "Disconnected"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, qovix_net_link_text(c.state, c.speed, c.flags))
            << c.state << " " << c.speed << " " << c.flags;
}

TEST(ImgText, SliderAndValueBox)
{
    const struct {
        unsigned pref;
        int pos;
        const char *box;
    } from_card[] = {{53, 10, "53"}, {0, 0, "00"}, {5, 1, "05"}, {4, 0, "04"}, {100, 20, "100"}};
    for (const auto &c : from_card) {
        EXPECT_EQ(c.pos, qovix_img_pos_from_pref(c.pref)) << c.pref;
        EXPECT_EQ(c.box, qovix_img_pref_text((int)c.pref)) << c.pref;
    }
    EXPECT_EQ(35, qovix_img_pref_from_pos(7));
    EXPECT_EQ(100, qovix_img_pref_from_pos(QOVIX_IMG_SLIDER_MAX));
    EXPECT_EQ(50, qovix_img_pref_from_pos(qovix_img_pos_from_pref(53)));
}

TEST(AboutText, VersionAndCopyright)
{
    EXPECT_EQ("Version 4.7-0.b1097 (Aug 14 2015 16:30:27)",
              qovix_about_version_text("4.7-0.b1097", "Aug 14 2015", "16:30:27"));
    EXPECT_EQ("Copyright (c) 2015 Velmarin Corporation. All rights reserved.",
              qovix_about_copyright_text("Aug 14 2015"));
    EXPECT_EQ("Copyright (c) 1970 Velmarin Corporation. All rights reserved.",
              qovix_about_copyright_text("Jan  1 1970"));
}
