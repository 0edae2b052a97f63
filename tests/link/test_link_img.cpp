// Image settings and display topology of the link against the simulated card:
// what reaches the card byte for byte, and what the link hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link_test_util.h"
#include "qyra_qovix_link.h"
#include "sim_client.h"

namespace {

// Device index the simulator records for requests on the HCC device; every device check below
// compares a logged request against it.
constexpr int DEV_HCC = 0;
// Bits 0 to 13 set, so both maps offer every variable; cases withdraw one variable by clearing its
// bit, e.g. ALL_VARS & ~(1u << HMI_VAR_SESS_LINK).
constexpr uint32_t ALL_VARS = 0x3FFF;

// Reads a request or answer buffer as native 32-bit words; 1 to 3 trailing bytes past a multiple
// of 4 are dropped, so 12 bytes give 3 words and 14 bytes also give 3.
std::vector<int32_t> words_of(const std::vector<uint8_t> &bytes)
{
    std::vector<int32_t> w(bytes.size() / 4);
    memcpy(w.data(), bytes.data(), w.size() * 4);
    return w;
}

// Reads a buffer as record T. A size mismatch is reported as a non-fatal failure; a short buffer
// then leaves the tail zero and a long one is cut at sizeof(T).
template <typename T> T record_of(const std::vector<uint8_t> &bytes)
{
    T r;
    EXPECT_EQ(bytes.size(), sizeof r);
    memset(&r, 0, sizeof r);
    memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

// Compares every byte of the object, padding included, so a test can prove the link overwrote,
// zeroed or left alone a whole record it pre-filled with a marker byte.
template <typename T> bool all_bytes(const T &r, uint8_t value)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    for (size_t i = 0; i < sizeof r; i++)
        if (p[i] != value)
            return false;
    return true;
}

// Fixture holding one simulated card and a link built lazily on first use; tests that need other
// maps or a fresh card call m_link.reset() and then link() again.
class LinkImg : public ::testing::Test {
protected:
    // The maps are read when the link is built: script them before.
    cQYRA_QOVIX_LINK &link(uint32_t get_map = ALL_VARS, uint32_t set_map = ALL_VARS)
    {
        // Later calls return the same link and ignore their arguments, so a different map only
        // takes effect after m_link.reset().
        if (!m_link) {
            sim.cmd("map get " + std::to_string(get_map));
            sim.cmd("map set " + std::to_string(set_map));
            m_link = std::make_unique<cQYRA_QOVIX_LINK>();
            // Drops the traffic of construction, so each test's log starts with its own requests
            // and an empty log means the call under test sent nothing.
            sim.log_clear();
        }
        return *m_link;
    }

    cQOVIX_SIM sim; // before the link: the link opens the simulated devices
    // Declared after sim, so it is destroyed first, while the simulated devices it opened still
    // exist.
    std::unique_ptr<cQYRA_QOVIX_LINK> m_link;
};

// ------------------------------------------------------------ disp_topology_send

struct sLAYOUT_CASE {
    const char *name;
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo;
    // Passed as the last argument of disp_topology_send and expected back as header word 0.
    int twinview;
    // Primary size lands unchanged in header words 8 and 9.
    int primary_width;
    int primary_height;
    // Twelve words as listed above; the two quotients are 3 * 65536 divided by the total width and
    // height, floored: 196608 / 3200 = 61 and 196608 / 1080 = 182 in the first case. With no
    // displays both totals are 0 and so are the quotients.
    int32_t header[12];
    // One 12-word entry per slot, all four always sent; an entry stays at its slot index, and an
    // unused or zero-width slot stays all zero. Normalised edges are pos * 65536 / total truncated
    // toward zero, and (end + 1) * 65536 / total - 1: 1920 * 65536 / 3200 = 39321 and 3200 * 65536
    // / 3200 - 1 = 65535; -1000 * 65536 / 1001 = -65470.
    int32_t entry[4][12];
};

// Header: twinview, count, left, right, top, bottom, total w/h, primary w/h, quotients.
// Entry: active, x, y, right, bottom, norm left/top/right/bottom, width, height, rotation.
const sLAYOUT_CASE k_layout_cases[] = {
    {"two side by side",
     {2, {{0, 0, 1920, 1080, 0}, {1920, 0, 1280, 1024, 0}}},
     1, 1920, 1080,
     {1, 2, 0, 3199, 0, 1079, 3200, 1080, 1920, 1080, 61, 182},
     {{1, 0, 0, 1919, 1079, 0, 0, 39320, 65535, 1920, 1080, 0},
      {1, 1920, 0, 3199, 1023, 39321, 0, 65535, 62136, 1280, 1024, 0}}},
    {"display left of the origin",
     {2, {{-1920, 0, 1920, 1080, 0}, {0, 0, 1920, 1200, 0}}},
     0, 1920, 1200,
     {0, 2, -1920, 1919, 0, 1199, 3840, 1200, 1920, 1200, 51, 163},
     {{1, -1920, 0, -1, 1079, -32768, 0, -1, 58981, 1920, 1080, 0},
      {1, 0, 0, 1919, 1199, 0, 0, 32767, 65535, 1920, 1200, 0}}},
    {"display above the origin",
     {2, {{0, -1080, 1920, 1080, 0}, {0, 0, 2560, 1440, 2}}},
     0, 2560, 1440,
     {0, 2, 0, 2559, -1080, 1439, 2560, 2520, 2560, 1440, 76, 78},
     {{1, 0, -1080, 1919, -1, 0, -28086, 49151, -1, 1920, 1080, 0},
      {1, 0, 0, 2559, 1439, 0, 0, 65535, 37448, 2560, 1440, 2}}},
    {"single display",
     {1, {{0, 0, 1920, 1200, 1}}},
     0, 1920, 1200,
     {0, 1, 0, 1919, 0, 1199, 1920, 1200, 1920, 1200, 102, 163},
     {{1, 0, 0, 1919, 1199, 0, 0, 65535, 65535, 1920, 1200, 1}}},
    {"all zero",
     {0, {}},
     1, 1920, 1080,
     {1, 0, 0, 0, 0, 0, 0, 0, 1920, 1080, 0, 0},
     {}},
    {"slot with width 0 is not active",
     {2, {{0, 0, 1920, 1200, 0}, {}, {100, 50, 0, 600, 0}}},
     0, 1920, 1200,
     {0, 1, 0, 1919, 0, 1199, 1920, 1200, 1920, 1200, 102, 163},
     {{1, 0, 0, 1919, 1199, 0, 0, 65535, 65535, 1920, 1200, 0}}},
    // Every edge starts at the origin, also when no display touches it.
    {"display away from the origin",
     {1, {{100, 50, 800, 600, 0}}},
     0, 800, 600,
     {0, 1, 0, 899, 0, 649, 900, 650, 800, 600, 218, 302},
     {{1, 100, 50, 899, 649, 7281, 5041, 65535, 65535, 800, 600, 0}}},
    {"display left of and above the origin",
     {1, {{-1000, -500, 800, 400, 0}}},
     0, 800, 400,
     {0, 1, -1000, 0, -500, 0, 1001, 501, 800, 400, 196, 392},
     {{1, -1000, -500, -201, -101, -65470, -65405, -13095, -13082, 800, 400, 0}}},
    {"display keeps its slot",
     {1, {{}, {}, {0, 0, 1280, 1024, 3}}},
     0, 1280, 1024,
     {0, 1, 0, 1279, 0, 1023, 1280, 1024, 1280, 1024, 153, 192},
     {{}, {}, {1, 0, 0, 1279, 1023, 0, 0, 65535, 65535, 1280, 1024, 3}}},
};

TEST_F(LinkImg, PointerLayoutAndCardRecordOnTheHccDevice)
{
    // Without a connected session disp_topology_send fails before any request, as the next test
    // but one shows.
    sim.cmd("session connect");
    link();
    // One link serves all cases; only the log is cleared between them.
    for (const sLAYOUT_CASE &c : k_layout_cases) {
        SCOPED_TRACE(c.name);
        sim.log_clear();
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = c.topo;
        // Passes a copy, so the table's record stays as written for the comparison against what
        // reached the card.
        ASSERT_EQ(link().disp_topology_send(&topo, c.primary_width, c.primary_height, c.twinview),
                  QYRA_STATUS_OK);

        // The topology, then the pointer layout, both on the HCC device.
        std::vector<sQOVIX_SIM_REQ> sent;
        // Only the two codes under test are kept; any other traffic of the call is ignored.
        for (const sQOVIX_SIM_REQ &r : sim.log())
            if (r.code == HCC_IOCTL_IMG_DISP_TOPO_SEND || r.code == HDC_IOCTL_KMP_DISP_TOPO_SET)
                sent.push_back(r);
        ASSERT_EQ(sent.size(), 2u);
        // The card topology must go out before the pointer layout.
        EXPECT_EQ(sent[0].code, (uint32_t)HCC_IOCTL_IMG_DISP_TOPO_SEND);
        EXPECT_EQ(sent[1].code, (uint32_t)HDC_IOCTL_KMP_DISP_TOPO_SET);
        EXPECT_EQ(sent[0].dev, DEV_HCC);
        EXPECT_EQ(sent[1].dev, DEV_HCC);

        // Each slot reaches the card field for field as the caller had it, behind a type word
        // expected to be 12 and a reserved word of 0.
        auto card = record_of<sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT>(sent[0].in);
        EXPECT_EQ(card.type, 12u);
        EXPECT_EQ(card.rsvd, 0u);
        // Unused slots are checked too, so zeroed slots must reach the card as zero.
        for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
            SCOPED_TRACE("card slot " + std::to_string(i));
            EXPECT_EQ(card.disp[i].pos_x, c.topo.disp[i].pos_x);
            EXPECT_EQ(card.disp[i].pos_y, c.topo.disp[i].pos_y);
            EXPECT_EQ(card.disp[i].width, c.topo.disp[i].width);
            EXPECT_EQ(card.disp[i].height, c.topo.disp[i].height);
            EXPECT_EQ(card.disp[i].rotation, c.topo.disp[i].rotation);
        }

        // Expected layout: 12 header words, then 4 entries of 12 words, 60 words in all.
        std::vector<int32_t> expect(c.header, c.header + 12);
        for (const auto &e : c.entry)
            expect.insert(expect.end(), e, e + 12);
        EXPECT_EQ(words_of(sent[1].in), expect);
    }
}

// Coordinates at the ends of the 32-bit range: nothing overflows (the
// sanitizer build checks that), the quotients of a layout wider than 2^32
// columns are 0 and every normalised value stays on the 65536 scale.
TEST_F(LinkImg, PointerLayoutAtTheEndsOfTheRange)
{
    sim.cmd("session connect");
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = {
        2, {{INT32_MIN, INT32_MIN, 1, 1, 0}, {INT32_MAX, INT32_MAX, 65535, 65535, 0}}};
    // Display 1 ends at column INT32_MAX + 65534, past the int32 range, while the left edge stays
    // INT32_MIN.
    ASSERT_EQ(link().disp_topology_send(&topo, 1920, 1080, 0), QYRA_STATUS_OK);
    // With a code, sim.log returns only that code's requests.
    std::vector<sQOVIX_SIM_REQ> sent = sim.log(HDC_IOCTL_KMP_DISP_TOPO_SET);
    ASSERT_EQ(sent.size(), 1u);
    auto layout = record_of<sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT>(sent[0].in);
    EXPECT_EQ(layout.num_disp, 2);
    EXPECT_EQ(layout.left, INT32_MIN);
    EXPECT_EQ(layout.top, INT32_MIN);
    // 196608 over a span of 2^32 + 65534 is below 1, so both quotients floor to 0.
    EXPECT_EQ(layout.quot_width, 0);
    EXPECT_EQ(layout.quot_height, 0);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT &d = layout.disp[i];
        for (int32_t v : {d.norm_left, d.norm_top, d.norm_right, d.norm_bottom}) {
            EXPECT_GE(v, -65536);
            EXPECT_LE(v, 65535);
        }
    }
    // The span is 2^32 + 65534 columns: the origin sits near the middle.
    EXPECT_EQ(layout.disp[0].norm_left, -32767);
    // (INT32_MIN + 1) * 65536 over the span also truncates to -32767; the minus 1 of a right edge
    // gives -32768.
    EXPECT_EQ(layout.disp[0].norm_right, -32768);
    EXPECT_EQ(layout.disp[1].norm_left, 32767);
    EXPECT_EQ(layout.disp[1].norm_right, 32767);
}

TEST_F(LinkImg, SendWithoutAnActiveSessionSendsNothing)
{
    struct {
        const char *name;
        bool connect;
        const char *setup;
        uint32_t get_map;
    } cases[] = {
        {"no session", false, nullptr, ALL_VARS},
        {"session ended", true, "session disconnect", ALL_VARS},
        {"session link read fails", true, "fault 0x7802 var=3 fail=all", ALL_VARS},
        {"session link not offered", true, nullptr, ALL_VARS & ~(1u << HMI_VAR_SESS_LINK)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh card and a rebuilt link, so neither the maps nor the
        // session of the previous case carry over.
        sim.cmd("reset");
        if (c.connect)
            sim.cmd("session connect");
        if (c.setup)
            sim.cmd(c.setup);
        m_link.reset();
        // Builds the link with this case's get map, withdrawing the session variable in the last
        // case.
        link(c.get_map);
        // Captures the link's log output; all four cases must print the same message.
        cLOG_CAPTURE cap;
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = {1, {{0, 0, 1920, 1080, 0}}};
        // FAILURE with no request of either code: the session check comes before the card topology
        // is sent.
        EXPECT_EQ(link().disp_topology_send(&topo, 1920, 1080, 0), QYRA_STATUS_FAILURE);
        EXPECT_TRUE(sim.log(HCC_IOCTL_IMG_DISP_TOPO_SEND).empty());
        EXPECT_TRUE(sim.log(HDC_IOCTL_KMP_DISP_TOPO_SET).empty());
        EXPECT_TRUE(
            cap.has("disp topology not sent (failed to get topology or no active session\n"))
            << cap.text();
    }
}

TEST_F(LinkImg, SendFailures)
{
    struct {
        uint32_t failing;
        // Layout requests expected: a failed card topology stops the call before the layout, while
        // a failed layout comes after one card request.
        size_t layouts_sent;
        const char *line;
    } cases[] = {
        {HCC_IOCTL_IMG_DISP_TOPO_SEND, 0, "HCC_IOCTL_IMG_DISP_TOPO_SEND ioctl failed (ret=-500)"},
        {HDC_IOCTL_KMP_DISP_TOPO_SET, 1, "HDC_IOCTL_KMP_DISP_TOPO_SET ioctl failed (ret=-500)"},
    };
    sim.cmd("session connect");
    link();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Removes the previous case's fault, so exactly one request code fails per case.
        sim.cmd("fault clear");
        sim.cmd("fault " + std::to_string(c.failing) + " fail=1");
        sim.log_clear();
        cLOG_CAPTURE cap;
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = {1, {{0, 0, 1920, 1080, 0}}};
        EXPECT_EQ(link().disp_topology_send(&topo, 1920, 1080, 0), QYRA_STATUS_FAILURE);
        // The card topology is tried once in both cases, failing or not.
        EXPECT_EQ(sim.log(HCC_IOCTL_IMG_DISP_TOPO_SEND).size(), 1u);
        EXPECT_EQ(sim.log(HDC_IOCTL_KMP_DISP_TOPO_SET).size(), c.layouts_sent);
        EXPECT_TRUE(cap.has(c.line)) << cap.text();
    }
}

TEST_F(LinkImg, SendValidatesBeforeAnyRequest)
{
    struct {
        const char *name;
        bool null_record;
        // Counts above 4 are refused, 0xFFFFFFFF included; 4 is accepted.
        uint32_t num_disp;
        // Only zero is refused: -1 by -1 passes the check and the layout is sent.
        int primary_width;
        int primary_height;
        int rv;
    } cases[] = {
        {"null record", true, 1, 1920, 1080, QYRA_STATUS_INVALID_ARG},
        {"primary width 0", false, 1, 0, 1080, QYRA_STATUS_INVALID_ARG},
        {"primary height 0", false, 1, 1920, 0, QYRA_STATUS_INVALID_ARG},
        {"five displays", false, 5, 1920, 1080, QYRA_STATUS_INVALID_ARG},
        {"count negative as signed", false, 0xFFFFFFFFu, 1920, 1080, QYRA_STATUS_INVALID_ARG},
        {"four displays", false, 4, 1920, 1080, QYRA_STATUS_OK},
        {"negative primary size", false, 1, -1, -1, QYRA_STATUS_OK},
    };
    sim.cmd("session connect");
    link();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.log_clear();
        cLOG_CAPTURE cap;
        // Only slot 0 is filled; the count and the primary size alone decide each case.
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = {c.num_disp, {{0, 0, 1920, 1080, 0}}};
        EXPECT_EQ(link().disp_topology_send(c.null_record ? nullptr : &topo, c.primary_width,
                                            c.primary_height, 0),
                  c.rv);
        if (c.rv == QYRA_STATUS_OK) {
            EXPECT_EQ(sim.log(HDC_IOCTL_KMP_DISP_TOPO_SET).size(), 1u);
            continue;
        }
        // A refused call sends no request of any code.
        EXPECT_TRUE(sim.log().empty());
        // The message names the primary size even when the count or a null record caused the
        // refusal, e.g. "invalid argument: 1920 X 1080".
        std::string line = "invalid argument: " + std::to_string(c.primary_width) + " X " +
                           std::to_string(c.primary_height) + "\n";
        EXPECT_TRUE(cap.has(line)) << cap.text();
    }
}

// ------------------------------------------------------------ cache_disp_topology_get

struct sCACHE_SLOT {
    // One cached slot as scripted into the simulator; rate also carries the sentinel values 0xFE
    // and 0xFF.
    int x, y, w, h, rot, rate;
};

TEST_F(LinkImg, CachedTopologySentinels)
{
    const sCACHE_SLOT D1920 = {0, 0, 1920, 1080, 0, 60};
    const sCACHE_SLOT D1280 = {1920, 0, 1280, 1024, 0, 75};
    // A slot is empty only when width and height are both 0; height alone makes it non-empty.
    const sCACHE_SLOT EMPTY = {0, 0, 0, 0, 0, 0};
    // In an empty slot rate 0xFE makes the call return NO_CACHING, and the rate reported for that
    // slot is 0.
    const sCACHE_SLOT NO_CACHING = {0, 0, 0, 0, 0, 0xFE};
    // In an empty slot rate 0xFF gives NOT_ACTIVE likewise; when both sentinels appear, the later
    // slot decides the result.
    const sCACHE_SLOT NOT_ACTIVE = {0, 0, 0, 0, 0, 0xFF};
    struct {
        const char *name;
        sCACHE_SLOT slot[4];
        int rv;
        // Counts the non-empty slots plus the empty slots carrying a sentinel: NO_CACHING, EMPTY,
        // NOT_ACTIVE, EMPTY gives 2.
        uint32_t num_disp;
        // In a non-empty slot 0xFE or 0xFF is an ordinary rate and comes back unchanged.
        int rate[4];
    } cases[] = {
        {"plain", {D1920, D1280, EMPTY, EMPTY}, QYRA_STATUS_OK, 2, {60, 75, 0, 0}},
        {"not active in an empty slot", {D1920, NOT_ACTIVE, D1280, EMPTY}, QYRA_STATUS_NOT_ACTIVE,
         3, {60, 0, 75, 0}},
        {"no caching", {NO_CACHING, EMPTY, EMPTY, EMPTY}, QYRA_STATUS_NO_CACHING, 1, {0, 0, 0, 0}},
        {"last sentinel wins: not active", {NO_CACHING, EMPTY, NOT_ACTIVE, EMPTY},
         QYRA_STATUS_NOT_ACTIVE, 2, {0, 0, 0, 0}},
        {"last sentinel wins: no caching", {NOT_ACTIVE, EMPTY, EMPTY, NO_CACHING},
         QYRA_STATUS_NO_CACHING, 2, {0, 0, 0, 0}},
        {"sentinel in a non-empty slot", {{0, 0, 1920, 1080, 0, 0xFF}, EMPTY, EMPTY, EMPTY},
         QYRA_STATUS_OK, 1, {0xFF, 0, 0, 0}},
        {"height without width is not empty", {D1920, {0, 0, 0, 600, 0, 0xFE}, EMPTY, EMPTY},
         QYRA_STATUS_OK, 2, {60, 0xFE, 0, 0}},
    };
    link();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All four slots are rescripted each case, so no slot of the previous case leaks in.
        for (int i = 0; i < 4; i++) {
            const sCACHE_SLOT &s = c.slot[i];
            sim.cmd("slot cache " + std::to_string(i) + " x=" + std::to_string(s.x) +
                    " y=" + std::to_string(s.y) + " w=" + std::to_string(s.w) +
                    " h=" + std::to_string(s.h) + " rot=" + std::to_string(s.rot) +
                    " rate=" + std::to_string(s.rate));
        }
        sim.log_clear();
        sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo;
        // Marker fill: any field the link left alone would read 0xAB instead of the expected value
        // or zero.
        memset(&topo, 0xAB, sizeof topo);
        EXPECT_EQ(link().cache_disp_topology_get(&topo), c.rv);
        EXPECT_EQ(topo.num_disp, c.num_disp);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE("slot " + std::to_string(i));
            EXPECT_EQ(topo.disp[i].rate, c.rate[i]);
            EXPECT_EQ(topo.disp[i].pos_x, c.slot[i].x);
            EXPECT_EQ(topo.disp[i].width, c.slot[i].w);
            EXPECT_EQ(topo.disp[i].height, c.slot[i].h);
        }
        // What the link does not fill stays zero.
        EXPECT_EQ(topo.normalized, 0u);
        EXPECT_EQ(topo.bound_width, 0u);
        EXPECT_EQ(topo.disp[0].panning, 0u);
        EXPECT_TRUE(all_bytes(topo.port, 0));

        std::vector<sQOVIX_SIM_REQ> sent = sim.log(HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].dev, DEV_HCC);
        // The request is 272 bytes, its first two words expected to be 16 and 0.
        ASSERT_EQ(sent[0].in.size(), 272u);
        std::vector<int32_t> in = words_of(sent[0].in);
        EXPECT_EQ(in[0], 16);
        EXPECT_EQ(in[1], 0);
    }
}

TEST_F(LinkImg, CachedTopologyMonitorTextsPrimaryAndRotation)
{
    // The card's texts may fill their fields; the link takes 4, 5, 14 and 14.
    sim.cmd("slot cache 0 x=0 y=0 w=1920 h=1080 rot=7 rate=60 vid=ABCDEFGH pid=12345678 "
            "serial=0123456789ABCDEF name=Monitor%20Name%2012");
    sim.cmd("slot cache 1 x=1920 y=0 w=1280 h=1024 rot=2 rate=75 vid=DEL pid=A0B1 serial=S1 "
            "name=P2");
    // Makes slot 1 the primary, which the link reports in topo.primary.
    sim.cmd("set cache_topo primary=1");
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo;
    cLOG_CAPTURE cap;
    ASSERT_EQ(link().cache_disp_topology_get(&topo), QYRA_STATUS_OK);
    EXPECT_EQ(topo.primary, 1u);
    // Rotation 7 comes back as 3, while 2 is kept.
    EXPECT_EQ(topo.disp[0].rotation, 3u);
    EXPECT_EQ(topo.disp[1].rotation, 2u);
    // A text filling its field is cut to the field width with no terminator: "ABCDEFGH" keeps
    // "ABCD", and "%20" in the command gives a space.
    EXPECT_EQ(std::string(topo.mon[0].vid, 4), "ABCD");
    EXPECT_EQ(std::string(topo.mon[0].pid, 5), "12345");
    EXPECT_EQ(std::string(topo.mon[0].serial, 14), "0123456789ABCD");
    EXPECT_EQ(std::string(topo.mon[0].name, 14), "Monitor Name 1");
    // Shorter texts are zero-padded to the full field width.
    EXPECT_EQ(std::string(topo.mon[1].vid, 4), std::string("DEL\0", 4));
    EXPECT_EQ(std::string(topo.mon[1].pid, 5), std::string("A0B1\0", 5));
    EXPECT_STREQ(topo.mon[1].serial, "S1");
    EXPECT_STREQ(topo.mon[1].name, "P2");
    // Slot 2 was never scripted, so its monitor record is all zero.
    EXPECT_TRUE(all_bytes(topo.mon[2], 0));
    // Printed within the field: a full field does not run into the next one.
    EXPECT_TRUE(cap.has("vid=ABCD, pid=12345, serial=0123456789ABCD, name=Monitor Name 1\n"))
        << cap.text();
}

TEST_F(LinkImg, CachedTopologyNotOfferedOrFailedLeavesAZeroRecord)
{
    struct {
        const char *name;
        uint32_t get_map;
        const char *fault;
        int rv;
        size_t requests;
    } cases[] = {
        {"variable 11 not offered", ALL_VARS & ~(1u << HMI_VAR_CACHED_TOPO), nullptr,
         QYRA_STATUS_NOT_SUPPORTED, 0},
        {"request fails after writing", ALL_VARS, "fault 0x7843 fail=1 scribble",
         QYRA_STATUS_FAILURE, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.cmd("reset");
        // A cached slot exists, so a zero record cannot come from an empty card.
        sim.cmd("slot cache 0 x=0 y=0 w=1920 h=1080 rot=0 rate=60 vid=DEL");
        m_link.reset();
        link(c.get_map);
        if (c.fault)
            sim.cmd(c.fault);
        sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo;
        // The whole record must come back zero both when the variable is not offered and when the
        // card wrote an answer before failing.
        memset(&topo, 0xAB, sizeof topo);
        EXPECT_EQ(link().cache_disp_topology_get(&topo), c.rv);
        EXPECT_TRUE(all_bytes(topo, 0));
        // When the variable is not offered, the call sends no request at all.
        EXPECT_EQ(sim.log(HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET).size(), c.requests);
    }
}

TEST_F(LinkImg, NullRecordsAreRefusedWithoutARequest)
{
    link();
    uint32_t id = 0;
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo;
    // Each getter refuses a null record, and the async getter also a null id, before any request.
    EXPECT_EQ(link().cache_disp_topology_get(nullptr), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(link().disp_topology_get(nullptr), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(link().async_disp_topology_get(nullptr, &id), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(link().async_disp_topology_get(&topo, nullptr), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(link().img_user_cfg_req_get(nullptr), QYRA_STATUS_INVALID_ARG);
    // The log was cleared when the link was built, so a request from any of these calls would show
    // here.
    EXPECT_TRUE(sim.log().empty());
}

// ------------------------------------------------------------ async_disp_topology_get

TEST_F(LinkImg, AsyncTopologyCopiesNonEmptySlotsInPlace)
{
    sim.cmd("slot async 0 x=0 y=0 w=1920 h=1080 rot=1");
    // Width 0 with height 600 is not empty, so the slot is copied, with rotation 7 coming back as
    // 3.
    sim.cmd("slot async 2 x=1920 y=-100 w=0 h=600 rot=7");
    sim.cmd("slot async 3 x=-1280 y=0 w=1280 h=1024 rot=2");
    // The id the card attaches to this answer, handed back through the id pointer.
    sim.cmd("set async_topo id=42");
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo;
    memset(&topo, 0xAB, sizeof topo);
    uint32_t id = 0;
    ASSERT_EQ(link().async_disp_topology_get(&topo, &id), QYRA_STATUS_OK);
    EXPECT_EQ(id, 42u);
    // Counts the three non-empty slots, which keep their index, so slot 1 sits empty between them.
    EXPECT_EQ(topo.num_disp, 3u);
    EXPECT_EQ(topo.disp[0].width, 1920);
    EXPECT_EQ(topo.disp[0].rotation, 1u);
    // Slot 1 was empty: the link zeroes it instead of leaving the 0xAB fill.
    EXPECT_TRUE(all_bytes(topo.disp[1], 0));
    EXPECT_EQ(topo.disp[2].pos_x, 1920);
    EXPECT_EQ(topo.disp[2].pos_y, -100);
    EXPECT_EQ(topo.disp[2].width, 0);
    EXPECT_EQ(topo.disp[2].height, 600);
    EXPECT_EQ(topo.disp[2].rotation, 3u);
    EXPECT_EQ(topo.disp[3].pos_x, -1280);
    EXPECT_EQ(topo.disp[3].rotation, 2u);

    std::vector<sQOVIX_SIM_REQ> sent = sim.log(HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].dev, DEV_HCC);
    // The request is 76 zero bytes, whatever the caller's record held.
    EXPECT_EQ(sent[0].in, std::vector<uint8_t>(76, 0));
}

// ------------------------------------------------------------ getters on a failed request

TEST_F(LinkImg, FailedTopologyReadsLeaveTheCallersRecords)
{
    sim.cmd("slot async 0 x=0 y=0 w=1920 h=1080 rot=0");
    sim.cmd("set async_topo id=5");
    link();
    // "scribble" makes the simulated card write into its answer before failing, and that answer
    // must not reach the caller.
    sim.cmd("fault 0x7842 fail=1 scribble");
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo;
    memset(&topo, 0x5C, sizeof topo);
    uint32_t id = 77;
    EXPECT_EQ(link().async_disp_topology_get(&topo, &id), QYRA_STATUS_FAILURE);
    // Unlike the cached topology and image quality reads, which clear their record, a failed async
    // read leaves the record and the id as the caller had them.
    EXPECT_TRUE(all_bytes(topo, 0x5C));
    EXPECT_EQ(id, 77u);

    sim.cmd("fault 0x7840 fail=1 scribble");
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT card;
    memset(&card, 0x3C, sizeof card);
    EXPECT_EQ(link().disp_topology_get(&card), QYRA_STATUS_FAILURE);
    // disp_topology_get likewise keeps the 0x3C fill after the failure.
    EXPECT_TRUE(all_bytes(card, 0x3C));
    std::vector<sQOVIX_SIM_REQ> sent = sim.log(HCC_IOCTL_IMG_DISP_TOPO_GET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].in, std::vector<uint8_t>(72, 0x3C)); // sent as the caller had it
}

TEST_F(LinkImg, DispTopologyGetSendsTheRecordAndReturnsTheAnswer)
{
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT card;
    memset(&card, 0, sizeof card);
    card.type = 7;
    card.disp[1].width = 99;
    // The caller's record is both the request and where the answer lands.
    ASSERT_EQ(link().disp_topology_get(&card), QYRA_STATUS_OK);
    std::vector<sQOVIX_SIM_REQ> sent = sim.log(HCC_IOCTL_IMG_DISP_TOPO_GET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].dev, DEV_HCC);
    auto in = record_of<sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT>(sent[0].in);
    EXPECT_EQ(in.type, 7u);
    EXPECT_EQ(in.disp[1].width, 99);
    // After success the caller's record equals the card's answer byte for byte.
    EXPECT_EQ(memcmp(&card, sent[0].out.data(), sizeof card), 0);
}

// ------------------------------------------------------------ image quality

TEST_F(LinkImg, ImageQualitySetRange)
{
    struct {
        uint32_t value;
        int rv;
    } cases[] = {{0, QYRA_STATUS_OK}, {100, QYRA_STATUS_OK}, {101, QYRA_STATUS_INVALID_ARG},
                 {0xFFFFFFFFu, QYRA_STATUS_INVALID_ARG}};
    link();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        sim.log_clear();
        // Both setters accept 0 to 100, inclusive at both ends.
        EXPECT_EQ(link().img_user_cfg_set(c.value), c.rv);
        EXPECT_EQ(link().img_user_cfg_cache_set(c.value), c.rv);
        std::vector<sQOVIX_SIM_REQ> set = sim.log(HCC_IOCTL_IMG_USER_CFG_SET);
        std::vector<sQOVIX_SIM_REQ> cache = sim.log(HCC_IOCTL_IMG_USER_CFG_CACHE_SET);
        if (c.rv != QYRA_STATUS_OK) {
            // Out of range, neither setter sends anything.
            EXPECT_TRUE(sim.log().empty());
            continue;
        }
        ASSERT_EQ(set.size(), 1u);
        ASSERT_EQ(cache.size(), 1u);
        EXPECT_EQ(set[0].dev, DEV_HCC);
        EXPECT_EQ(cache[0].dev, DEV_HCC);
        // The set request is four words with the value third; the cache set is three words with
        // the value last.
        EXPECT_EQ(words_of(set[0].in), (std::vector<int32_t>{22, 0, (int32_t)c.value, 0}));
        EXPECT_EQ(words_of(cache[0].in), (std::vector<int32_t>{24, 0, (int32_t)c.value}));
        // The simulator's state confirms the value reached the card through each request.
        EXPECT_EQ(sim.get_num("img", "qual"), (long)c.value);
        EXPECT_EQ(sim.get_num("img", "cache_value"), (long)c.value);
    }
}

TEST_F(LinkImg, ImageQualityGet)
{
    // Scripts the card's answer: qual 77, b2l 5.
    sim.cmd("set img qual=77 b2l=5");
    // Non-zero start values show the answer replaces both fields.
    sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT cfg = {1, 1};
    ASSERT_EQ(link().img_user_cfg_req_get(&cfg), QYRA_STATUS_OK);
    EXPECT_EQ(cfg.qual, 77u);
    EXPECT_EQ(cfg.b2l, 5u);
    std::vector<sQOVIX_SIM_REQ> sent = sim.log(HCC_IOCTL_IMG_USER_CFG_REQ_GET);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].dev, DEV_HCC);
    // The request carries zeros, not the caller's 1 and 1.
    EXPECT_EQ(words_of(sent[0].in), (std::vector<int32_t>{23, 0, 0, 0}));

    // A failed read leaves the record cleared.
    sim.cmd("fault 0x7846 fail=1 scribble");
    // Reset to 1, 1 so the zeros seen next can only come from the failed call.
    cfg = {1, 1};
    EXPECT_EQ(link().img_user_cfg_req_get(&cfg), QYRA_STATUS_FAILURE);
    EXPECT_EQ(cfg.qual, 0u);
    EXPECT_EQ(cfg.b2l, 0u);
}

TEST_F(LinkImg, ImageQualityGatedByVariable13)
{
    struct {
        const char *name;
        uint32_t get_map;
        uint32_t set_map;
        int set_rv;
        int get_rv;
    } cases[] = {
        {"not settable", ALL_VARS, ALL_VARS & ~(1u << HMI_VAR_IMG_USER_EXT_CFG),
         QYRA_STATUS_NOT_SUPPORTED, QYRA_STATUS_OK},
        {"not gettable", ALL_VARS & ~(1u << HMI_VAR_IMG_USER_EXT_CFG), ALL_VARS, QYRA_STATUS_OK,
         QYRA_STATUS_NOT_SUPPORTED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.cmd("reset");
        // Values distinct from the 9, 9 start of the record, so an untouched record is told apart
        // from one the card filled.
        sim.cmd("set img qual=30 b2l=1");
        m_link.reset();
        // Setters are gated by the set map and the getter by the get map; each case withdraws the
        // variable from one map.
        link(c.get_map, c.set_map);
        EXPECT_EQ(link().img_user_cfg_set(50), c.set_rv);
        EXPECT_EQ(link().img_user_cfg_cache_set(50), c.set_rv);
        // The range is checked before the gate.
        EXPECT_EQ(link().img_user_cfg_set(101), QYRA_STATUS_INVALID_ARG);
        sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT cfg = {9, 9};
        EXPECT_EQ(link().img_user_cfg_req_get(&cfg), c.get_rv);
        if (c.get_rv == QYRA_STATUS_NOT_SUPPORTED) {
            EXPECT_EQ(cfg.qual, 9u); // not touched
            EXPECT_EQ(cfg.b2l, 9u);
        }
        // A gated call sends nothing and the out-of-range set never does, so each code appears
        // once only when its gate is open.
        size_t expect_sets = c.set_rv == QYRA_STATUS_OK ? 1 : 0;
        size_t expect_gets = c.get_rv == QYRA_STATUS_OK ? 1 : 0;
        EXPECT_EQ(sim.log(HCC_IOCTL_IMG_USER_CFG_SET).size(), expect_sets);
        EXPECT_EQ(sim.log(HCC_IOCTL_IMG_USER_CFG_CACHE_SET).size(), expect_sets);
        EXPECT_EQ(sim.log(HCC_IOCTL_IMG_USER_CFG_REQ_GET).size(), expect_gets);
    }
}

} // namespace
