// Cursor shape bitmaps and the cache that mirrors the client's, against the
// simulated card: what goes on the wire and which shape the client shows.
#include <string>
#include <vector>

#include "kmp_fixture.h"
#include "link_test_util.h"

namespace {

using cBYTES = std::vector<uint8_t>;
// Short names for the two bitmap types. The refusal test casts a plain int to the same enum type
// to reach a type outside these two.
const auto ALPHA = QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA;
const auto COLOR = QYRA_QOVIX_LINK_KMP_CUR_BITMAP_COLOR;

// A client that caches `slots` shapes of `size` bytes.
std::string caching_client(int slots, uint32_t size = 4096)
{
    // A client needs both cache flags for the link to use slots;
    // ClientWithoutFullCachingGetsNoSlot drops one flag at a time.
    return "cur_shape_bmp_alpha=1 cur_shape_caches_supported=1 "
           "cur_shape_cache_size_supported=1 cur_shape_caches=" +
           std::to_string(slots) + " cur_shape_cache_size=" + std::to_string(size);
}

// len bytes that differ from those of any other seed.
cBYTES pattern(size_t len, unsigned seed)
{
    // Adding seed * 31 shifts every byte by the same amount, and 31 is odd, so seeds less than 256
    // apart differ at each offset. For example, seed 1 starts 31, 38, 45 and seed 2 starts 62, 69,
    // 76.
    cBYTES b(len);
    for (size_t i = 0; i < len; i++)
        b[i] = (uint8_t)(seed * 31u + i * 7u + (i >> 8));
    return b;
}

// Joins byte blocks in the order given, to build input and expected records row by row.
cBYTES cat(std::initializer_list<cBYTES> parts)
{
    cBYTES out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The 0x7906 header fields as the card received them.
struct sSENT_BMP {
    uint32_t msg_id;
    uint8_t type, slot, hot_x, hot_y, width, height, and_depth, xor_depth;
    uint32_t total_len;
    cBYTES bitmap;
};

// The top byte is cast before the shift by 24, so that shift is done on an unsigned value and not
// on a promoted int.
uint32_t le32(const cBYTES &b, size_t off)
{
    return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | (uint32_t)b[off + 3] << 24;
}

// Splits a record into fields at fixed offsets: the message id in bytes 0-3, bytes 4-7 skipped,
// eight one-byte fields at 8-15, the total length at 16-19, and the bitmap from byte 20 on. A
// record shorter than 20 bytes fails the test and returns all fields zero.
sSENT_BMP parse_bmp(const sQOVIX_SIM_REQ &r)
{
    const cBYTES &in = r.in;
    sSENT_BMP s{};
    if (in.size() < 20) {
        ADD_FAILURE() << "short 0x7906 record: " << in.size();
        return s;
    }
    s.msg_id = le32(in, 0);
    s.type = in[8];
    s.slot = in[9];
    s.hot_x = in[10];
    s.hot_y = in[11];
    s.width = in[12];
    s.height = in[13];
    s.and_depth = in[14];
    s.xor_depth = in[15];
    // total_len includes the 20-byte header, so a 64-byte ARGB bitmap gives 84.
    s.total_len = le32(in, 16);
    s.bitmap.assign(in.begin() + 20, in.end());
    return s;
}

// The helpers send shapes through the link and read back both what the simulated card received and
// what its client draws.
class LinkBmp : public cKMP_FIXTURE {
protected:
    // Hot spot (1, 2), no mask depths. The hot spot is part of the cache key, so callers that
    // change it get a different shape.
    int alpha(const cBYTES &b, uint8_t w, uint8_t h)
    {
        return m_link->lcur_shape_bmp_send(1, 2, w, h, 0, 0, b.data(), (uint32_t)b.size(), ALPHA);
    }
    // A 4 x 4 ARGB cursor (64 bytes) of its own.
    int alpha_n(unsigned n) { return alpha(pattern(64, n), 4, 4); }
    // Hot spot (0, 0) and a one-bit AND mask; only the XOR depth varies between callers.
    int color(const cBYTES &b, uint8_t w, uint8_t h, uint8_t xor_depth)
    {
        return m_link->lcur_shape_bmp_send(0, 0, w, h, 1, xor_depth, b.data(),
                                           (uint32_t)b.size(), COLOR);
    }

    // The shape requests since the last call, in order: "bmp 0x81", "bmp 0",
    // "shape 2".
    std::vector<std::string> sent()
    {
        // Reading also clears the log, so each call returns only the requests made since the
        // previous call. Records with other codes are skipped.
        std::vector<std::string> out;
        for (const auto &r : m_sim.log()) {
            if (r.code == HDC_IOCTL_KMP_CUR_SHAPE_BMP) {
                char t[16];
                uint8_t slot = parse_bmp(r).slot;
                // A stored shape's slot byte is 0x80 plus the index, so 0x81 is slot 1 and a later
                // "shape 1" hits it. Slot byte 0 means the shape was sent without a slot.
                snprintf(t, sizeof t, slot ? "bmp 0x%02X" : "bmp 0", slot);
                out.push_back(t);
            } else if (r.code == HDC_IOCTL_KMP_CUR_SHAPE) {
                // Each change-shape record is checked whole: the message id, a zero word, then the
                // slot index as a 32-bit value. Because the index is re-encoded from the byte at
                // offset 8, its upper bytes must be zero.
                EXPECT_EQ(r.in, cREC().u32(0xA0004).u32(0).u32(r.in.at(8)).b);
                out.push_back("shape " + std::to_string(r.in.at(8)));
            }
        }
        m_sim.log_clear();
        return out;
    }

    // Identity of the shape the client shows now: the hash of the bitmap it
    // draws, whether it came with the request or from one of its slots.
    std::string shown()
    {
        // "slot:N" means the client drew a stored shape and "bitmap" means it drew the one in the
        // request. Both resolve to a content hash, so a slot hit and a fresh send of the same
        // bytes compare equal. Any other value is returned as it stands.
        std::string what = m_sim.get("cursor", "shown");
        if (what.rfind("slot:", 0) == 0)
            return m_sim.get("client_slot " + what.substr(5), "hash");
        if (what == "bitmap")
            return m_sim.get("cursor", "hash");
        return what;
    }

    // Sends ARGB cursor n and notes which shape the client then shows.
    std::string show_alpha(unsigned n)
    {
        EXPECT_EQ(alpha_n(n), 0) << n;
        return shown();
    }

    // A client with `slots` cache slots connects and the session poll sees it
    // (reads its context and builds the cache); true when a change was reported.
    bool session_start(unsigned slots, int *changed,
                       sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sl)
    {
        // The context is set before the connect, so the heartbeat that sees the new session reads
        // the caching client's fields.
        m_sim.cmd("set kmp " + caching_client(slots));
        m_sim.cmd("session connect");
        m_link->link_heartbeat(changed, sl);
        return *changed == 1;
    }

    // Parses every cursor bitmap record in the log, in log order.
    std::vector<sSENT_BMP> sent_bmps()
    {
        std::vector<sSENT_BMP> out;
        for (const auto &r : m_sim.log(HDC_IOCTL_KMP_CUR_SHAPE_BMP))
            out.push_back(parse_bmp(r));
        return out;
    }
};

} // namespace

// Slots are handed out from 1 and wrap through 0: cursors 1 to 4 land in 0x81, 0x82, 0x80 and
// 0x81, so cursor 4 replaces cursor 1.
TEST_F(LinkBmp, ThreeSlotsFillRoundRobinFromSessionStart)
{
    int changed = 0;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sl{};
    ASSERT_TRUE(session_start(3, &changed, &sl));
    m_sim.log_clear();

    std::string a = show_alpha(1), b = show_alpha(2), c = show_alpha(3), d = show_alpha(4);
    EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0x81", "bmp 0x82", "bmp 0x80", "bmp 0x81"}));
    EXPECT_NE(a, b);

    // c is in slot 0; a was pushed out of slot 1 by d.
    EXPECT_EQ(show_alpha(3), c);
    EXPECT_EQ(show_alpha(4), d);
    EXPECT_EQ(show_alpha(1), a);
    EXPECT_EQ(show_alpha(2), b);
    // Cursors 3 and 4 hit slots 0 and 1. Cursor 1 misses and takes the next slot, 2, which evicts
    // cursor 2. Cursor 2 then misses and takes slot 0 from cursor 3.
    EXPECT_EQ(sent(), (std::vector<std::string>{"shape 0", "shape 1", "bmp 0x82", "bmp 0x80"}));

    // A new session starts the cache afresh.
    m_sim.cmd("session reconnect");
    // The reconnect is a new session, so the heartbeat reports a change. Cursor 3 was in slot 0,
    // but it is now the first entry of a fresh cache and goes to slot 1.
    m_link->link_heartbeat(&changed, &sl);
    ASSERT_EQ(changed, 1);
    m_sim.log_clear();
    EXPECT_EQ(show_alpha(3), c);
    EXPECT_EQ(sent(), std::vector<std::string>{"bmp 0x81"});
}

// Only a session start rebuilds the cache: not a failed poll whose context the
// next poll restores, nor the end of a session.
TEST_F(LinkBmp, FailedPollAndSessionEndLeaveTheCacheAlone)
{
    int changed = 0;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sl{};
    ASSERT_TRUE(session_start(3, &changed, &sl));
    std::string a = show_alpha(1);

    // The fault makes the next poll's 0x7802 read fail. The link loses its client context with it,
    // so the send right after is refused.
    m_sim.cmd("fault 0x7802 var=3 fail=1");
    m_link->link_heartbeat(&changed, &sl);
    EXPECT_EQ(alpha_n(1), QYRA_STATUS_NOT_SUPPORTED) << "context lost with the failed poll";
    // This poll reads the same session again, so it reports no change and keeps the cache; cursor
    // 1 is still a hit in slot 1.
    m_link->link_heartbeat(&changed, &sl);
    EXPECT_EQ(changed, 0);
    m_sim.log_clear();
    EXPECT_EQ(show_alpha(1), a);
    EXPECT_EQ(sent(), std::vector<std::string>{"shape 1"});

    // Both the disconnect and the connect report a change. The cache starts over only on the
    // connect, which the fresh send into slot 1 shows.
    m_sim.cmd("session disconnect");
    m_link->link_heartbeat(&changed, &sl);
    ASSERT_EQ(changed, 1);
    EXPECT_EQ(alpha_n(1), QYRA_STATUS_NOT_SUPPORTED);
    m_sim.cmd("session connect");
    m_link->link_heartbeat(&changed, &sl);
    ASSERT_EQ(changed, 1);
    m_sim.log_clear();
    EXPECT_EQ(show_alpha(1), a);
    EXPECT_EQ(sent(), std::vector<std::string>{"bmp 0x81"}) << "a new session starts a new cache";
}

// The link caps the 40 offered slots at 16. Cursors 1 to 17 go to 0x80 + n % 16: 0x81 to 0x8F,
// then 0x80, then 0x81 again.
TEST_F(LinkBmp, CacheHoldsAtMostSixteenSlots)
{
    client(caching_client(40));
    std::vector<std::string> expected;
    for (unsigned n = 1; n <= 17; n++) {
        EXPECT_EQ(alpha_n(n), 0);
        char t[16];
        snprintf(t, sizeof t, "bmp 0x%02X", 0x80 + n % 16);
        expected.push_back(t);
    }
    EXPECT_EQ(sent(), expected);
    // Cursor 17 took slot 1 from cursor 1; cursor 2 still sits in slot 2.
    EXPECT_EQ(alpha_n(2), 0);
    // Cursor 2 hits slot 2. Cursor 1, evicted by cursor 17, misses and takes the next slot, 2,
    // which now replaces cursor 2.
    EXPECT_EQ(alpha_n(1), 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"shape 2", "bmp 0x82"}));
}

// The index limit is the client's reported slot count, 40, not the 16 slots the link caches, so
// index 39 is still sent.
TEST_F(LinkBmp, ChangeShapeSlotIsBoundByTheClientsSlotCount)
{
    client(caching_client(40));
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_ERROR);
    EXPECT_EQ(m_link->lcur_change_shape_send(40), -501);
    EXPECT_TRUE(cap.has("invalid argument, index>=40")) << cap.text();
    EXPECT_EQ(m_link->lcur_change_shape_send(39), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"shape 39"});

    // When the card fails 0x7907, the link returns the card's error and logs it together with the
    // index.
    m_sim.cmd("fault 0x7907 fail=1");
    EXPECT_EQ(m_link->lcur_change_shape_send(3), -500);
    EXPECT_TRUE(cap.has("HDC_IOCTL_KMP_CUR_SHAPE failed, index=3 (ret=-500)")) << cap.text();
}

// The first send misses and goes into slot 1. The same bytes with the same hot spot and size then
// hit, and only the change-shape request goes out.
TEST_F(LinkBmp, SameBitmapTwiceSendsTheSlotOnly)
{
    client(caching_client(3));
    std::string first = show_alpha(7);
    auto bmps = sent_bmps();
    ASSERT_EQ(bmps.size(), 1u);
    EXPECT_EQ(bmps[0].msg_id, 0xA0003u);
    // ALPHA goes out as wire type 0. The hot spot (1, 2) and the 4 x 4 size come from alpha().
    EXPECT_EQ(bmps[0].type, 0);
    EXPECT_EQ(bmps[0].hot_x, 1);
    EXPECT_EQ(bmps[0].hot_y, 2);
    EXPECT_EQ(bmps[0].width, 4);
    EXPECT_EQ(bmps[0].height, 4);
    EXPECT_EQ(bmps[0].total_len, 84u);
    EXPECT_EQ(bmps[0].bitmap, pattern(64, 7));
    // Called only to clear the log before the next check.
    sent();

    EXPECT_EQ(show_alpha(7), first);
    EXPECT_EQ(sent(), std::vector<std::string>{"shape 1"});
    // Another hot spot is another shape.
    cBYTES b = pattern(64, 7);
    // Hot spot x 0 instead of 1 is a miss, so the same bytes take the next slot, 2.
    EXPECT_EQ(m_link->lcur_shape_bmp_send(0, 2, 4, 4, 0, 0, b.data(), 64, ALPHA), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"bmp 0x82"});
}

// The same bytes with another hot spot or another size are another shape:
// a blank cursor of one size does not stand in for a blank cursor of another.
TEST_F(LinkBmp, HotSpotAndSizeArePartOfTheCacheKey)
{
    struct {
        const char *name;
        uint8_t hot_x, hot_y, width, height;
    } cases[] = {
        {"hot spot x", 0, 2, 4, 4},
        {"hot spot y", 1, 3, 4, 4},
        {"width", 1, 2, 8, 4},
        {"height", 1, 2, 4, 8},
        {"other blank size", 1, 2, 8, 2},
    };
    const cBYTES blank(64, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh card and link, so the first shape always takes slot 1 and
        // the variant takes slot 2.
        restart(caching_client(3));
        EXPECT_EQ(alpha(blank, 4, 4), 0); // hot spot 1, 2
        EXPECT_EQ(m_link->lcur_shape_bmp_send(c.hot_x, c.hot_y, c.width, c.height, 0, 0,
                                              blank.data(), 64, ALPHA),
                  0);
        EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0x81", "bmp 0x82"}));
        // Both stay cached, each under its own key.
        EXPECT_EQ(alpha(blank, 4, 4), 0);
        EXPECT_EQ(m_link->lcur_shape_bmp_send(c.hot_x, c.hot_y, c.width, c.height, 0, 0,
                                              blank.data(), 64, ALPHA),
                  0);
        EXPECT_EQ(sent(), (std::vector<std::string>{"shape 1", "shape 2"}));
    }
}

// The failed send returns the card's error and leaves no entry. Cursor 2 then reuses slot 1, which
// the failed send had used, and cursor 1 afterwards misses into slot 2.
TEST_F(LinkBmp, FailedSendKeepsTheSlotAndTheCache)
{
    client(caching_client(3));
    m_sim.cmd("fault 0x7906 fail=1");
    EXPECT_EQ(alpha_n(1), -500);
    std::string b = show_alpha(2);
    std::string a = show_alpha(1); // not cached by the failed send
    EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0x81", "bmp 0x81", "bmp 0x82"}));
    EXPECT_EQ(show_alpha(2), b);
    EXPECT_EQ(sent(), std::vector<std::string>{"shape 1"});
    EXPECT_NE(a, b);
}

// With 100-byte slots, the 64-byte and the exactly 100-byte bitmaps are cached in slots 1 and 2.
// The 144-byte one goes out with slot 0 both times and does not advance the slot counter, so
// cursor 4 still lands in slot 0.
TEST_F(LinkBmp, BitmapLargerThanASlotIsSentWithoutASlot)
{
    client(caching_client(3, 100));
    std::string a = show_alpha(1);                // 64 bytes
    EXPECT_EQ(alpha(pattern(100, 2), 5, 5), 0);   // exactly one slot
    cBYTES big = pattern(144, 3);
    EXPECT_EQ(alpha(big, 6, 6), 0);
    std::string big_shown = shown();
    EXPECT_EQ(alpha(big, 6, 6), 0);               // never cached
    EXPECT_EQ(shown(), big_shown);
    std::string c = show_alpha(4);                // the next slot is still 0
    EXPECT_EQ(show_alpha(1), a);
    EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0x81", "bmp 0x82", "bmp 0", "bmp 0",
                                                "bmp 0x80", "shape 1"}));
    EXPECT_NE(c, a);
}

TEST_F(LinkBmp, SlotsAreBoundedWhateverSizeTheClientClaims)
{
    {
        // The braces end this capture before the sends, restoring stdout and the log level. A
        // claimed slot size of 0xFFFFFFFF is cut to QYRA_QOVIX_CUR_SHAPE_BMP_MAX.
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        client(caching_client(16, 0xFFFFFFFFu));
        EXPECT_TRUE(cap.has("allocated storage for 16 cached bitmaps with size " +
                            std::to_string(QYRA_QOVIX_CUR_SHAPE_BMP_MAX)))
            << cap.text();
    }
    // The largest ARGB shape, 255 x 255 x 4 = 260100 bytes, still fits the capped slot: it is
    // cached in slot 1 and the repeat is a hit.
    cBYTES biggest = pattern(255u * 255u * 4u, 9);
    EXPECT_EQ(alpha(biggest, 255, 255), 0);
    std::string first = shown();
    EXPECT_EQ(alpha(biggest, 255, 255), 0);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0x81", "shape 1"}));
}

TEST_F(LinkBmp, ClientWithoutFullCachingGetsNoSlot)
{
    // Each client lacks one of the two cache flags. Every shape must then go out without a slot,
    // with no log line about an empty cache and no assertion.
    const char *clients[] = {
        "cur_shape_bmp_alpha=1 cur_shape_caches_supported=1 cur_shape_caches=3 "
        "cur_shape_cache_size=4096",
        "cur_shape_bmp_alpha=1 cur_shape_cache_size_supported=1 cur_shape_caches=3 "
        "cur_shape_cache_size=4096",
    };
    for (const char *c : clients) {
        SCOPED_TRACE(c);
        restart(c);
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        EXPECT_EQ(alpha_n(1), 0);
        EXPECT_EQ(alpha_n(1), 0);
        EXPECT_EQ(sent(), (std::vector<std::string>{"bmp 0", "bmp 0"}));
        EXPECT_FALSE(cap.has("attempt to add bitmap to empty cache")) << cap.text();
        EXPECT_FALSE(cap.has("assertion in file")) << cap.text();
    }
}

// With a one-bit XOR image, the height passed in covers the XOR and AND masks stacked, so 64
// becomes 32 on the wire. The cache key uses the halved height too.
TEST_F(LinkBmp, MonochromeHeightCountsBothMasks)
{
    client(caching_client(3));
    // 32 wide, 64 rows in memory = 32 XOR rows + 32 AND rows of 4 bytes.
    cBYTES and_row = {0x80, 0, 0, 0};
    cBYTES b = pattern(32 * 4, 5);
    for (int r = 0; r < 32; r++)
        b.insert(b.end(), and_row.begin(), and_row.end());
    EXPECT_EQ(color(b, 32, 64, 1), 0);
    auto bmps = sent_bmps();
    ASSERT_EQ(bmps.size(), 1u);
    EXPECT_EQ(bmps[0].height, 32);
    EXPECT_EQ(bmps[0].and_depth, 1);
    EXPECT_EQ(bmps[0].xor_depth, 1);
    EXPECT_EQ(bmps[0].type, 1);
    sent();
    // The cache entry carries the halved height: the same call is a hit.
    EXPECT_EQ(color(b, 32, 64, 1), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"shape 1"});
}

TEST_F(LinkBmp, ColorBitmapGoesTopDownAndMaskFirst)
{
    // xlw is the number of XOR bytes per row. A 32-bit image 2 pixels wide needs 8; an 8-wide
    // monochrome row is 1 byte padded to 4. rows is the mask height, 3 in both cases, since the
    // monochrome height of 6 is halved.
    struct {
        const char *name;
        uint8_t width, height, xor_depth; // height as passed in
        unsigned rows;                    // mask height
        uint32_t xlw;
    } cases[] = {
        {"32-bit XOR", 2, 3, 32, 3, 8},
        {"monochrome", 8, 6, 1, 3, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart(caching_client(3));
        std::vector<cBYTES> a, x;
        for (unsigned r = 0; r < c.rows; r++) {
            // Each AND row sets the first pixel's bit, so the shape has a transparent pixel and
            // keeps wire type 1. The row number in each byte makes every row distinct.
            a.push_back({(uint8_t)(0x80 | r), (uint8_t)(0x10 + r), (uint8_t)(0x20 + r),
                         (uint8_t)(0x30 + r)});
            x.push_back(pattern(c.xlw, 100 + r));
        }
        // A monochrome input holds the XOR rows before the AND rows; a 32-bit input holds the AND
        // rows first.
        cBYTES in = c.xor_depth == 1 ? cat({x[0], x[1], x[2], a[0], a[1], a[2]})
                                     : cat({a[0], a[1], a[2], x[0], x[1], x[2]});
        EXPECT_EQ(color(in, c.width, c.height, c.xor_depth), 0);
        auto bmps = sent_bmps();
        ASSERT_EQ(bmps.size(), 1u);
        EXPECT_EQ(bmps[0].type, 1);
        EXPECT_EQ(bmps[0].height, c.rows);
        EXPECT_EQ(bmps[0].total_len, in.size() + 20);
        // Both cases produce the same wire form: the AND block, then the XOR block, each with its
        // rows reversed.
        EXPECT_EQ(bmps[0].bitmap, cat({a[2], a[1], a[0], x[2], x[1], x[0]}));
    }
}

// A set AND bit inside the width marks a transparent pixel; bits past the width are padding and do
// not count. At width 4, 0x0F sets only padding bits, so the mask is dropped, while 0x10 is the
// fourth pixel's bit and keeps the mask. At width 33, the row is 8 bytes and 0x80 in byte 4 is
// pixel 32.
TEST_F(LinkBmp, MaskWithoutTransparentPixelSendsOnlyTheXorRows)
{
    struct {
        uint8_t width;
        cBYTES and_row; // every AND row
        bool transparent;
    } cases[] = {
        {4, {0x0F, 0xFF, 0xFF, 0xFF}, false}, // set bits only in the padding
        {4, {0x10, 0x00, 0x00, 0x00}, true},
        {8, {0x01, 0x00, 0x00, 0x00}, true},
        {12, {0x00, 0x0F, 0xFF, 0xFF}, false},
        {12, {0x00, 0x10, 0x00, 0x00}, true},
        {32, {0x00, 0x00, 0x00, 0x00}, false},
        {32, {0x00, 0x00, 0x00, 0x01}, true},
        {33, {0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, false},
        {33, {0, 0, 0, 0, 0x80, 0x00, 0x00, 0x00}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.transparent ? " transparent" : " opaque"));
        restart(caching_client(3));
        cBYTES x0 = pattern(4u * c.width, 1), x1 = pattern(4u * c.width, 2);
        cBYTES in = cat({c.and_row, c.and_row, x0, x1});
        EXPECT_EQ(color(in, c.width, 2, 32), 0);
        auto bmps = sent_bmps();
        ASSERT_EQ(bmps.size(), 1u);
        EXPECT_EQ(bmps[0].type, c.transparent ? 1 : 0);
        EXPECT_EQ(bmps[0].and_depth, 1);
        EXPECT_EQ(bmps[0].xor_depth, 32);
        EXPECT_EQ(bmps[0].total_len, in.size() + 20);
        // An opaque shape goes out as type 0 with only its reversed XOR rows, and the rest is
        // zero-filled to the input length. total_len therefore stays the input size plus 20 either
        // way.
        cBYTES expected = c.transparent ? cat({c.and_row, c.and_row, x1, x0}) : cat({x1, x0});
        expected.resize(in.size(), 0);
        EXPECT_EQ(bmps[0].bitmap, expected);
        // The cache keeps the shape as asked for, COLOR.
        sent();
        // The wire type is 0, but the cache key keeps the requested type, so repeating the same
        // call hits slot 1.
        EXPECT_EQ(color(in, c.width, 2, 32), 0);
        EXPECT_EQ(sent(), std::vector<std::string>{"shape 1"});
    }
}

TEST_F(LinkBmp, ShortColorBitmapIsRefusedAndSendsNothing)
{
    client(caching_client(3));
    // 2 x 3 with a 32-bit XOR image needs (4 + 8) x 3 = 36 bytes.
    cBYTES in = pattern(35, 1);
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_ERROR);
    EXPECT_EQ(color(in, 2, 3, 32), -500);
    // The logged values are the AND and XOR row widths, the height and the length given: 4, 8, 3
    // and 35.
    EXPECT_TRUE(cap.has("dest buffer too small, aborting copy: alw 4 xlw 8 h 3 bl 35")) << cap.text();
    EXPECT_TRUE(sent().empty());
    // The refusal changed neither the card nor the cache, so the next shape still takes slot 1.
    EXPECT_EQ(alpha_n(1), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"bmp 0x81"});
}

TEST_F(LinkBmp, RefusedTypesDepthsAndArgumentsSendNothing)
{
    cBYTES b = pattern(64, 1);
    struct {
        const char *name;
        int type;
        uint8_t and_depth, xor_depth;
        const uint8_t *data;
        uint32_t len;
        int expected;
        const char *line;
        bool assertion;
    } cases[] = {
        {"alpha with mask", ALPHA, 1, 0, b.data(), 64, -511,
         "and_depth (1) AND xor_depth (0) must both be zero for ALPHA bitmaps", false},
        {"alpha with xor depth", ALPHA, 0, 32, b.data(), 64, -511,
         "and_depth (0) AND xor_depth (32) must both be zero for ALPHA bitmaps", false},
        {"color without mask", COLOR, 0, 32, b.data(), 64, -511,
         "and_depth (0) must be 1 for COLOR bitmaps", false},
        {"color 8-bit", COLOR, 1, 8, b.data(), 64, -511,
         "xor_depth 8 not supported for COLOR bitmaps", false},
        {"type 2", 2, 0, 0, b.data(), 64, -511, "bitmap_type 2 not supported", false},
        {"no data", ALPHA, 0, 0, nullptr, 64, -501, "invalid argument, bmp = NULL", true},
        {"no length", ALPHA, 0, 0, b.data(), 0, -501, "invalid argument, bmp_len = 0", true},
    };
    client(caching_client(3));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new debug-level capture per case, so the assertion check sees only this call's output.
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        EXPECT_EQ(m_link->lcur_shape_bmp_send(0, 0, 4, 4, c.and_depth, c.xor_depth, c.data, c.len,
                                              (eQYRA_QOVIX_LINK_KMP_CUR_BITMAP_TYPE)c.type),
                  c.expected);
        EXPECT_TRUE(cap.has(c.line)) << cap.text();
        EXPECT_EQ(cap.has("assertion in file"), c.assertion) << cap.text();
        EXPECT_TRUE(sent().empty());
    }
    // Nothing was cached by the refusals.
    EXPECT_EQ(alpha_n(1), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"bmp 0x81"});

    // A client that takes no bitmaps.
    restart("cur_shape_bmp_supported=1 cur_shape_bmp_color=1");
    // This client sets cur_shape_bmp_supported and cur_shape_bmp_color but not
    // cur_shape_bmp_alpha, so an ARGB shape is refused.
    EXPECT_EQ(alpha_n(1), -511);
    EXPECT_TRUE(sent().empty());
}

TEST_F(LinkBmp, ShapeSizeFitsTheClientsLimits)
{
    const std::string limits = "cur_shape_max_size_supported=1 cur_shape_cache_size_supported=1 ";
    struct {
        std::string ctxt;
        uint16_t w, h;
        int with_mask;
        int expected;
    } cases[] = {
        {limits + "cur_shape_max_size_x=64 cur_shape_max_size_y=64 cur_shape_cache_size=4096", 32, 32, 0, 0},
        {limits + "cur_shape_max_size_x=64 cur_shape_max_size_y=64 cur_shape_cache_size=4095", 32, 32, 0, -511},
        {limits + "cur_shape_max_size_x=64 cur_shape_max_size_y=64 cur_shape_cache_size=4224", 32, 32, 1, 0},
        {limits + "cur_shape_max_size_x=64 cur_shape_max_size_y=64 cur_shape_cache_size=4223", 32, 32, 1, -511},
        {limits + "cur_shape_max_size_x=64 cur_shape_max_size_y=64 cur_shape_cache_size=4095", 32, 32, 1, -511},
        {limits + "cur_shape_max_size_x=32 cur_shape_max_size_y=32 cur_shape_cache_size=99999", 33, 32, 0, -511},
        {limits + "cur_shape_max_size_x=32 cur_shape_max_size_y=32 cur_shape_cache_size=99999", 32, 33, 0, -511},
        // No slot size or no maximum size reported.
        {"cur_shape_max_size_supported=1 cur_shape_max_size_x=64 cur_shape_max_size_y=64 "
         "cur_shape_cache_size=99999", 32, 32, 0, -511},
        {"cur_shape_cache_size_supported=1 cur_shape_max_size_x=64 cur_shape_max_size_y=64 "
         "cur_shape_cache_size=99999", 32, 32, 0, -511},
        // 65535 x 65535 x 4 does not fit 32 bits and must not wrap into range.
        {limits + "cur_shape_max_size_x=65535 cur_shape_max_size_y=65535 cur_shape_cache_size=0xFFFFFFFF",
         65535, 65535, 1, -511},
        {limits + "cur_shape_max_size_x=65535 cur_shape_max_size_y=65535 cur_shape_cache_size=0xFFFFFFFF",
         32768, 32767, 0, 0},
    };
    // Before any client context is read, every size is refused.
    EXPECT_EQ(m_link->lcur_shape_size_valid(1, 1, 0), -511); // nothing read
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ctxt + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        // The size needed is w x h x 4, plus one bit per pixel when with_mask is set. For 32 x 32
        // that is 4096, or 4096 + 128 = 4224 with a mask, so 4095 and 4223 fall one byte short.
        // Both supported flags must be set, and a side over the maximum, as with 33 against 32, is
        // refused. 65535 x 65535 x 4 overflows 32 bits, while 32768 x 32767 x 4 = 4294836224 still
        // fits.
        restart(c.ctxt);
        EXPECT_EQ(m_link->lcur_shape_size_valid(c.w, c.h, c.with_mask), c.expected);
    }
}
