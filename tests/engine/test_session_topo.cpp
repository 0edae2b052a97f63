// Tables of cases for the session engine's topology rules (no X server, no
// frame): normalisation, the client/host match, the checks of a client
// topology, the host ordered like the client, the host screens and the
// counters' decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "qovix_agent_topo.h"

namespace {

// One display row of a test table: position, size, rotation, refresh rate and a monitor identity
// text that set_mon splits. A width or height of 0 leaves the slot empty, so topo does not count
// it.
struct sDISP {
    int x, y, w, h;
    unsigned rot;
    unsigned rate;
    const char *mon; // "name/vid/pid/serial", nullptr for none
};

// Copies at most N bytes and never adds a terminator. A text of exactly N characters fills the
// field with no '\0', and a longer one is cut at N. Texts shorter than N end in zeros only because
// set_mon zeroes the identity first.
template <size_t N> void field_set(char (&field)[N], const char *text)
{
    memcpy(field, text, std::min(strlen(text), N));
}

// Zeroes the identity, then cuts the text at its slashes into name, vid, pid and serial. For
// example, "MonA/ACR/1234/1001" gives "MonA", "ACR", "1234" and "1001". A nullptr leaves all four
// fields zero.
void set_mon(sQYRA_QOVIX_LINK_MON_ID_STRUCT *m, const char *fields)
{
    memset(m, 0, sizeof *m);
    if (!fields)
        return;
    // The text is split in a local copy because each slash is overwritten with '\0', and the
    // caller's text is const. snprintf keeps at most 127 characters.
    char buf[128];
    snprintf(buf, sizeof buf, "%s", fields);
    char *parts[4] = {buf, nullptr, nullptr, nullptr};
    // Each pass finds the slash after the previous part, ends that part there and starts the next
    // part one byte on. Every identity text passed in this file holds three slashes.
    for (int i = 1; i < 4; i++) {
        parts[i] = strchr(parts[i - 1], '/');
        *parts[i]++ = '\0';
    }
    // A text may fill its whole field without a terminator.
    field_set(m->name, parts[0]);
    // An empty last part, as in "MonA/ACR/1234/", leaves serial all zeros. The sort tests use this
    // to give a monitor no identity.
    field_set(m->vid, parts[1]);
    field_set(m->pid, parts[2]);
    field_set(m->serial, parts[3]);
}

// Slot i takes the i-th row, the port name DUMMYi and port number i. Slots past the list stay
// zero, and normalized stays 0 from the memset. num_disp counts only rows with both a width and a
// height. The primary is stored exactly as given.
sQOVIX_TOPO topo(std::initializer_list<sDISP> disps, unsigned primary = 0)
{
    sQOVIX_TOPO t;
    memset(&t, 0, sizeof t);
    unsigned i = 0;
    for (const auto &d : disps) {
        t.disp[i].pos_x = d.x;
        t.disp[i].pos_y = d.y;
        // The width and height are narrowed to 16 bits and the rate to 8 bits. A width of 65535
        // still fits, which the client check table relies on.
        t.disp[i].width = (uint16_t)d.w;
        t.disp[i].height = (uint16_t)d.h;
        t.disp[i].rotation = d.rot;
        t.disp[i].rate = (uint8_t)d.rate;
        set_mon(&t.mon[i], d.mon);
        // The distinct port names let the sort test see which host slot ended up in which sorted
        // slot.
        snprintf(t.port[i].port_name, sizeof t.port[i].port_name, "DUMMY%u", i);
        t.port[i].portnum = i;
        // A row with only a width or only a height is not counted. client_half in the match test
        // therefore sets num_disp by hand.
        if (d.w && d.h)
            t.num_disp++;
        i++;
    }
    t.primary = primary;
    return t;
}

// Three monitor identities that differ from each other in all four fields.
const char *const MON_A = "MonA/ACR/1234/1001";
const char *const MON_B = "MonB/DEL/A0B1/2002";
const char *const MON_C = "MonC/SAM/0C0/3003";

// ---------------------------------------------------------------- normalisation
struct sNORM_CASE {
    // The fields are the case label, the input, the expected x and y of slots 0..3 after
    // normalisation (slots not listed expect 0), the expected bound width and height, and the
    // expected primary.
    const char *what;
    sQOVIX_TOPO in;
    int x[4], y[4];
    unsigned bw, bh, primary;
};

TEST(SessionTopoNormalize, ClientTable)
{
    // Worked case: for "side by side from 1920", subtracting the smallest x of 1920 gives
    // positions 0 and 1920 and a bound of 1920+1920 = 3840. For the rotated case, rotation 1 makes
    // display 0 1080 wide and 1920 tall, so display 1 ends at 1080+1920 = 3000 and the bound
    // height is 1920. Empty slots keep their raw position and add nothing to the bound.
    const sNORM_CASE cases[] = {
        {"side by side from 1920", topo({{1920, 0, 1920, 1080, 0, 60, MON_A}, {3840, 0, 1920, 1080, 0, 60, MON_B}}),
         {0, 1920}, {0, 0}, 3840, 1080, 0},
        {"left of the origin", topo({{0, 0, 1920, 1200, 0, 60, MON_A}, {-1920, 0, 1920, 1080, 0, 60, MON_B}}),
         {1920, 0}, {0, 0}, 3840, 1200, 0},
        {"two at the origin: the later is primary",
         topo({{0, 0, 1280, 1024, 0, 60, MON_A}, {0, 0, 1920, 1080, 0, 60, MON_B}}, 0),
         {0, 0}, {0, 0}, 1920, 1080, 1},
        {"none at the origin: primary 0", topo({{10, 10, 800, 600, 0, 60, MON_A}, {810, 10, 800, 600, 0, 60, MON_B}}, 1),
         {0, 800}, {0, 0}, 1600, 600, 0},
        {"rotated display with swapped extent",
         topo({{0, 0, 1920, 1080, 1, 60, MON_A}, {1080, 0, 1920, 1080, 0, 60, MON_B}}),
         {0, 1080}, {0, 0}, 3000, 1920, 0},
        {"empty slot keeps its position", topo({{500, 500, 0, 0, 0, 0, nullptr}, {100, 200, 640, 480, 0, 60, MON_A}}),
         {500, 0}, {500, 0}, 640, 480, 0},
        {"no display", topo({{5, 5, 0, 600, 0, 0, nullptr}}), {5}, {5}, 0, 0, 0},
        {"layout wholly right of 9999 is shifted to 0", topo({{20000, 12000, 1920, 1080, 0, 60, MON_A}}),
         {0}, {0}, 1920, 1080, 0},
        {"layout wholly left of -9999", topo({{-20000, -15000, 1920, 1080, 0, 60, MON_A}}),
         {0}, {0}, 1920, 1080, 0},
    };
    // Each case is copied because normalisation writes into the topology. Every case, even one
    // with no display, expects normalized to be set.
    for (const auto &c : cases) {
        sQOVIX_TOPO t = c.in;
        qovix_topo_normalize_client(&t);
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(t.disp[i].pos_x, c.x[i]) << "slot " << i;
            EXPECT_EQ(t.disp[i].pos_y, c.y[i]) << "slot " << i;
        }
        EXPECT_EQ(t.bound_width, c.bw);
        EXPECT_EQ(t.bound_height, c.bh);
        EXPECT_EQ(t.primary, c.primary);
        EXPECT_EQ(t.normalized, 1u);
    }
}

// The client variant picks the primary from the display at the origin, as the table above shows.
// The host variant keeps the given primary 1 even though display 0 sits at the origin.
TEST(SessionTopoNormalize, HostKeepsPrimary)
{
    sQOVIX_TOPO t = topo({{0, 0, 800, 600, 0, 60, MON_A}, {800, 0, 800, 600, 0, 60, MON_B}}, 0);
    t.primary = 1;
    qovix_topo_normalize(&t);
    EXPECT_EQ(t.primary, 1u);
}

// Shifting INT32_MAX - 50 by INT32_MIN gives 2^32 - 51, which is past INT32_MAX. The test
// therefore expects the position to stop at INT32_MAX and the bound width at UINT32_MAX, and the
// geometry check to fail.
TEST(SessionTopoNormalize, ExtremeCoordinatesStayOutOfRange)
{
    // Far apart displays must not wrap into a small, usable-looking layout.
    sQOVIX_TOPO t = topo({{INT32_MIN, 0, 100, 100, 0, 60, MON_A}, {INT32_MAX - 50, 0, 100, 100, 0, 60, MON_B}});
    qovix_topo_normalize_client(&t);
    EXPECT_EQ(t.disp[0].pos_x, 0);
    EXPECT_EQ(t.disp[1].pos_x, INT32_MAX);
    EXPECT_EQ(t.bound_width, UINT32_MAX);
    EXPECT_FALSE(qovix_topo_client_geometry_ok(t));
}

// ---------------------------------------------------------------- match
struct sMATCH_CASE {
    const char *what;
    sQOVIX_TOPO host, client;
    // This is the expected result of qovix_topo_match: 1 for a match, 0 for none.
    int active;
};

TEST(SessionTopoMatch, Table)
{
    // Builds a two-display client, A at the origin with B to its right, with B's rate and the
    // primary index varied per case. The result is flagged normalized.
    const auto client2 = [](unsigned rate_b, unsigned primary) {
        sQOVIX_TOPO c = topo({{0, 0, 1920, 1080, 0, 60, MON_A}, {1920, 0, 1280, 1024, 0, rate_b, MON_B}}, primary);
        c.normalized = 1;
        return c;
    };
    // The host lists the monitors in another order and off the origin.
    const sQOVIX_TOPO host = topo({{100 + 1920, 50, 1280, 1024, 0, 60, MON_B}, {100, 50, 1920, 1080, 0, 60, MON_A}}, 1);
    sQOVIX_TOPO host_one = topo({{0, 0, 1920, 1080, 0, 60, MON_A}}, 0);
    sQOVIX_TOPO host_noid = host;
    // With the serial erased, host slot 0 has no identity. The host then counts one display
    // against the client's two, so no match is expected.
    host_noid.mon[0].serial[0] = '\0';
    sQOVIX_TOPO host_rot = host;
    host_rot.disp[0].rotation = 2;
    sQOVIX_TOPO host_moved = host;
    // Moving B down by one leaves it at y 1 once the host is shifted by A's y of 50, while the
    // client has B at y 0.
    host_moved.disp[0].pos_y += 1;
    // The card counts a slot with a width but no height among its displays.
    sQOVIX_TOPO client_half = topo({{0, 0, 1920, 1080, 0, 60, MON_A}, {1920, 0, 1280, 0, 0, 60, nullptr}});
    client_half.num_disp = 2;

    // The host's B runs at 60, so client rates of 59 to 61 match and 58 or 62 do not. The rate is
    // therefore allowed to differ by one in either direction.
    const sMATCH_CASE cases[] = {
        {"same layout, rate equal", host, client2(60, 0), 1},
        {"rate one below", host, client2(61, 0), 1},
        {"rate one above", host, client2(59, 0), 1},
        {"rate two off", host, client2(62, 0), 0},
        {"rate two off the other way", host, client2(58, 0), 0},
        {"primary roles differ", host, client2(60, 1), 0},
        {"display counts differ", host_one, client2(60, 0), 0},
        {"host display without identity is not counted", host_noid, client2(60, 0), 0},
        {"rotation differs", host_rot, client2(60, 0), 0},
        {"position differs", host_moved, client2(60, 0), 0},
        {"client slot with a width only is no display", host_one, client_half, 1},
    };
    for (const auto &c : cases) {
        // A fresh copy of the host is made for each case because the match normalises the host in
        // place.
        sQOVIX_TOPO h = c.host;
        EXPECT_EQ(qovix_topo_match(&h, c.client), c.active) << c.what;
    }
}

TEST(SessionTopoMatch, NormalisesTheHostInPlaceOnce)
{
    // When the match succeeds, the host is normalised: its display moves from (300, 200) to the
    // origin and the bound becomes 800. When the counts differ, the host keeps its raw position
    // and its normalized flag stays 0.
    sQOVIX_TOPO h = topo({{300, 200, 800, 600, 0, 60, MON_A}});
    sQOVIX_TOPO c = topo({{0, 0, 800, 600, 0, 60, MON_A}});
    EXPECT_EQ(qovix_topo_match(&h, c), 1);
    EXPECT_EQ(h.normalized, 1u);
    EXPECT_EQ(h.disp[0].pos_x, 0);
    EXPECT_EQ(h.bound_width, 800u);
    // Counts differ: the host is left as it is.
    sQOVIX_TOPO h2 = topo({{300, 200, 800, 600, 0, 60, MON_A}});
    sQOVIX_TOPO c2 = topo({{0, 0, 800, 600, 0, 60, MON_A}, {800, 0, 800, 600, 0, 60, MON_B}});
    EXPECT_EQ(qovix_topo_match(&h2, c2), 0);
    EXPECT_EQ(h2.normalized, 0u);
    EXPECT_EQ(h2.disp[0].pos_x, 300);
}

TEST(SessionTopoMatch, TextsComparedWithinTheirFields)
{
    // Names of 14 characters without a terminator, differing only past them.
    sQOVIX_TOPO h = topo({{0, 0, 800, 600, 0, 60, "ABCDEFGHIJKLMN/ACR/1234/1"}});
    // The client starts as an exact copy of the host, so the first call matches. Changing
    // character 13, the name's last, must break the match. Clearing h.normalized first puts h back
    // in the state it had before the first call.
    sQOVIX_TOPO c = h;
    EXPECT_EQ(qovix_topo_match(&h, c), 1);
    c.mon[0].name[13] = 'X';
    h.normalized = 0;
    EXPECT_EQ(qovix_topo_match(&h, c), 0);
}

// ---------------------------------------------------------------- client checks
struct sCHECK_CASE {
    const char *what;
    sQOVIX_TOPO client;
    // This is the expected result of the geometry check, run on raw positions with no
    // normalisation.
    bool ok;
};

TEST(SessionTopoClientCheck, Table)
{
    // The edge rule is that x + width, or y + height, may reach 32767 but not 32768, and x or y
    // may go down to -32768. For example, 32767 - 1920 plus 1920 gives exactly 32767. Under
    // rotation 1 or 3 the height counts across. Empty slots are not checked, even at x 99999 with
    // rate 0.
    const sCHECK_CASE cases[] = {
        {"ordinary", topo({{0, 0, 1920, 1080, 0, 60, MON_A}}), true},
        {"right edge at 32767", topo({{32767 - 1920, 0, 1920, 1080, 0, 60, MON_A}}), true},
        {"right edge at 32768", topo({{32768 - 1920, 0, 1920, 1080, 0, 60, MON_A}}), false},
        {"bottom edge at 32768", topo({{0, 32768 - 1080, 1920, 1080, 0, 60, MON_A}}), false},
        {"left edge at -32768", topo({{-32768, 0, 1920, 1080, 0, 60, MON_A}}), true},
        {"left edge at -32769", topo({{-32769, 0, 1920, 1080, 0, 60, MON_A}}), false},
        {"top edge at -32769", topo({{0, -32769, 1920, 1080, 0, 60, MON_A}}), false},
        {"width 65535", topo({{0, 0, 65535, 1080, 0, 60, MON_A}}), false},
        {"rotated: height counts across", topo({{32767 - 1080, 0, 1920, 1080, 1, 60, MON_A}}), true},
        {"rotated: too tall", topo({{0, 32767 - 1080, 1920, 1080, 3, 60, MON_A}}), false},
        {"rate 0 on a present display", topo({{0, 0, 1920, 1080, 0, 60, MON_A}, {1920, 0, 800, 600, 0, 0, MON_B}}), false},
        {"rate 0 on an empty slot", topo({{0, 0, 1920, 1080, 0, 60, MON_A}, {99999, 0, 0, 600, 0, 0, nullptr}}), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qovix_topo_client_geometry_ok(c.client), c.ok) << c.what;

    // The settings check needs at least one present display and a nonzero rate on each present
    // display.
    EXPECT_FALSE(qovix_topo_client_settings_ok(topo({{0, 0, 0, 0, 0, 0, MON_A}})));
    EXPECT_TRUE(qovix_topo_client_settings_ok(topo({{0, 0, 640, 480, 0, 75, MON_A}})));
    EXPECT_FALSE(qovix_topo_client_settings_ok(topo({{0, 0, 640, 480, 0, 0, MON_A}})));
}

// ---------------------------------------------------------------- host ordered like the client
TEST(SessionTopoSort, ClientOrderAndPrimary)
{
    // Host: A at 0 (primary), B right of it. Client lists B before A, and C
    // that the host does not show.
    sQOVIX_TOPO host = topo({{0, 0, 1920, 1080, 0, 60, MON_A}, {1920, 0, 1280, 1024, 0, 60, MON_B}}, 0);
    // The client lists B, then A, then C, which the host lacks. Sorted slot 0 should get host B
    // (DUMMY1, x 1920) and slot 1 host A, while slot 2 stays empty. The host's own positions are
    // kept, the primary follows A to slot 1, and the bound is 1920+1280 = 3200 wide.
    sQOVIX_TOPO client = topo({{0, 0, 1280, 1024, 0, 60, MON_B}, {1280, 0, 1920, 1080, 0, 60, MON_A},
                               {0, 0, 800, 600, 0, 60, MON_C}});
    sQOVIX_TOPO s;
    qovix_topo_sort_like_client(host, client, &s);
    EXPECT_EQ(s.num_disp, 2u);
    EXPECT_EQ(s.disp[0].pos_x, 1920);
    EXPECT_EQ(s.disp[0].width, 1280);
    EXPECT_STREQ(s.port[0].port_name, "DUMMY1");
    EXPECT_EQ(s.disp[1].pos_x, 0);
    EXPECT_EQ(s.disp[1].width, 1920);
    EXPECT_STREQ(s.port[1].port_name, "DUMMY0");
    EXPECT_EQ(s.disp[2].width, 0);
    EXPECT_EQ(s.primary, 1u);
    EXPECT_EQ(s.bound_width, 3200u);
    EXPECT_EQ(s.bound_height, 1080u);

    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
    // Both outputs start at 7 so the test can see them overwritten with the primary's size: A's
    // 1920x1080 in slot 1.
    uint32_t pw = 7, ph = 7;
    ASSERT_EQ(qovix_topo_send_record(s, &send, &pw, &ph), 0);
    EXPECT_EQ(send.num_disp, 2u);
    EXPECT_EQ(send.disp[0].pos_x, 1920);
    EXPECT_EQ(send.disp[0].width, 1280);
    EXPECT_EQ(send.disp[0].height, 1024);
    EXPECT_EQ(send.disp[1].width, 1920);
    EXPECT_EQ(send.disp[2].width, 0);
    EXPECT_EQ(pw, 1920u);
    EXPECT_EQ(ph, 1080u);
}

TEST(SessionTopoSort, ClientMonitorWithoutIdentityIsSkipped)
{
    // Host and client share the same identity with an empty serial. The client monitor is skipped,
    // so the sorted host has no display and the send record returns -503, leaving pw at its
    // starting 7.
    sQOVIX_TOPO host = topo({{0, 0, 1920, 1080, 0, 60, "MonA/ACR/1234/"}});
    sQOVIX_TOPO client = topo({{0, 0, 1920, 1080, 0, 60, "MonA/ACR/1234/"}});
    sQOVIX_TOPO s;
    qovix_topo_sort_like_client(host, client, &s);
    EXPECT_EQ(s.num_disp, 0u);
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
    uint32_t pw = 7, ph = 7;
    EXPECT_EQ(qovix_topo_send_record(s, &send, &pw, &ph), -503);
    EXPECT_EQ(pw, 7u);
}

TEST(SessionTopoSort, PrimarySizeFromFirstPresentSlotWhenPrimaryIsEmpty)
{
    struct {
        const char *what;
        unsigned primary;
    } cases[] = {{"primary slot empty", 0}, {"primary index past the slots", 9}};
    for (const auto &c : cases) {
        // Slots 0 and 1 are empty, so in both cases the primary size should come from slot 2, the
        // first present slot: 1600x900.
        sQOVIX_TOPO s = topo({{0, 0, 0, 0, 0, 0, nullptr}, {0, 0, 0, 0, 0, 0, nullptr},
                              {0, 0, 1600, 900, 0, 60, MON_A}, {1600, 0, 1024, 768, 0, 60, MON_B}});
        s.primary = c.primary;
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
        uint32_t pw = 0, ph = 0;
        ASSERT_EQ(qovix_topo_send_record(s, &send, &pw, &ph), 0) << c.what;
        EXPECT_EQ(pw, 1600u) << c.what;
        EXPECT_EQ(ph, 900u) << c.what;
    }
}

// ---------------------------------------------------------------- host screens
TEST(SessionTopoScreens, PresentHostSlotsWithTheirClientMonitor)
{
    // Host slot 0 holds a switched-off output; slots 1 and 3 show B and A.
    sQOVIX_TOPO host = topo({{0, 0, 0, 0, 0, 0, MON_C}, {0, 0, 1920, 1080, 0, 60, MON_B},
                             {0, 0, 0, 0, 0, 0, nullptr}, {1920, 0, 1280, 1024, 0, 60, MON_A}});
    // Host slot 0 names C but has no size, so it is not counted. Only slots 1 and 3 are present.
    ASSERT_EQ(host.num_disp, 2u);
    // Client: an empty slot, then A, then B: A is monitor 1, B monitor 2.
    sQOVIX_TOPO client = topo({{0, 0, 0, 0, 0, 0, nullptr}, {0, 0, 1280, 1024, 0, 60, MON_A},
                               {1280, 0, 1920, 1080, 0, 60, MON_B}});
    // There is one pick per present host slot, in slot order. mon numbers the present client
    // displays from 1 and skips empty slots, while client_slot is the raw client index. So host
    // slot 1 (B) gets mon 2 at client slot 2, and host slot 3 (A) gets mon 1 at client slot 1.
    sQOVIX_TOPO_SCREEN_PICK picks[4];
    ASSERT_EQ(qovix_topo_screen_picks(host, client, picks), 2u);
    EXPECT_EQ(picks[0].slot, 1u);
    EXPECT_EQ(picks[0].mon, 2u);
    EXPECT_EQ(picks[0].client_slot, 2);
    EXPECT_EQ(picks[1].slot, 3u);
    EXPECT_EQ(picks[1].mon, 1u);
    EXPECT_EQ(picks[1].client_slot, 1);

    // The stranger client shows only C, so neither present host slot finds its monitor and both
    // expect 255.
    sQOVIX_TOPO stranger = topo({{0, 0, 800, 600, 0, 60, MON_C}});
    ASSERT_EQ(qovix_topo_screen_picks(host, stranger, picks), 2u);
    EXPECT_EQ(picks[0].mon, 255u);
    EXPECT_EQ(picks[1].mon, 255u);
}

// ---------------------------------------------------------------- counters
TEST(SessionCounters, ClientReadRetry)
{
    // Among the codes shown, only -504 and -519 are read again. A count of 0 stops even -519.
    EXPECT_TRUE(qovix_sess_client_read_again(-504, 1));
    EXPECT_TRUE(qovix_sess_client_read_again(-519, 5));
    EXPECT_FALSE(qovix_sess_client_read_again(-519, 0));
    EXPECT_FALSE(qovix_sess_client_read_again(-506, 5));
    EXPECT_FALSE(qovix_sess_client_read_again(0, 5));
    EXPECT_FALSE(qovix_sess_client_read_again(-511, 5));
}

TEST(SessionCounters, PushDeferredFourTimes)
{
    // For (1, 2), only read counts 1 to 4 are deferred: four of the eight, and count 5 is not. A
    // first argument equal to or above the second never defers.
    int deferred = 0;
    for (int read_cnt = 1; read_cnt <= 8; read_cnt++)
        deferred += qovix_sess_push_deferred(1, 2, read_cnt) ? 1 : 0;
    EXPECT_EQ(deferred, 4);
    EXPECT_FALSE(qovix_sess_push_deferred(1, 2, 5));
    EXPECT_FALSE(qovix_sess_push_deferred(0, 1, 1)); // one client display: no wait
    EXPECT_FALSE(qovix_sess_push_deferred(2, 2, 1));
    EXPECT_FALSE(qovix_sess_push_deferred(3, 2, 1));
}

TEST(SessionCounters, BusyGiveUpAtTenAndAfter)
{
    // The busy give-up holds from 10 onward, not just at 10.
    EXPECT_FALSE(qovix_sess_push_busy_give_up(9));
    EXPECT_TRUE(qovix_sess_push_busy_give_up(10));
    EXPECT_TRUE(qovix_sess_push_busy_give_up(11));
}

TEST(SessionCounters, FeatureStatusNew)
{
    // A status is new when the count rises, or when the status changes at the same count. A lower
    // count with the same status is not new. Counts are compared unsigned, so 0xFFFFFFFF is above
    // 0 rather than -1.
    struct {
        uint32_t last_cnt, last_stat, cnt, stat;
        bool is_new;
    } cases[] = {
        {0, 0, 0, 0, false}, {0, 0, 1, 0, true},  {3, 5, 3, 6, true},
        {4, 5, 3, 5, false}, {4, 5, 4, 5, false}, {4, 5, 5, 5, true},
        {0, 0, 0xFFFFFFFF, 0, true}, // counts compared unsigned
    };
    for (const auto &c : cases)
        EXPECT_EQ(qovix_sess_feat_status_new(c.last_cnt, c.last_stat, c.cnt, c.stat), c.is_new)
            << c.last_cnt << " " << c.last_stat << " " << c.cnt << " " << c.stat;
}

// Trace: 6 is even, so the even step makes it 5. At 5 the status step runs and drops it to 4,
// which asks for a refresh. The even step makes 3, the status step 2, the even step 1, the status
// step 0, which asks for a refresh again. Then the even step at 0 ends the loop on the seventh
// heartbeat.
TEST(SessionCounters, SendCountdownRunsTheStatusStepAtFiveThreeOne)
{
    // Every status step fails (the count goes down by one in it).
    int retry = 6, heartbeats = 0;
    std::vector<int> steps_at, refresh_after;
    bool done = false;
    // The cap of 20 heartbeats ends the loop even if the even step never reports done.
    while (!done && heartbeats < 20) {
        heartbeats++;
        if (retry % 2 != 0) {
            steps_at.push_back(retry);
            if (retry != 0)
                retry--;
            if (qovix_sess_send_refresh_dialog(retry))
                refresh_after.push_back(retry);
        } else {
            done = qovix_sess_send_countdown_even(&retry);
        }
    }
    EXPECT_EQ(steps_at, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(refresh_after, (std::vector<int>{4, 0}));
    EXPECT_EQ(heartbeats, 7); // 6 to 0, then the even step below 0
}

TEST(SessionCounters, PushFlags)
{
    // A push counts as selected when it has 0x01, 0x02 or 0x40. The bits 0x04 to 0x20 alone do not
    // select it.
    EXPECT_FALSE(qovix_sess_push_selected(0));
    EXPECT_FALSE(qovix_sess_push_selected(0x04 | 0x08 | 0x10 | 0x20));
    EXPECT_TRUE(qovix_sess_push_selected(0x01));
    EXPECT_TRUE(qovix_sess_push_selected(0x02));
    EXPECT_TRUE(qovix_sess_push_selected(0x40));

    // The extra nvsettings push is expected only when 0x40 comes together with other bits: 0x41
    // and 0x56 yes, 0x40 or 0x16 alone no.
    EXPECT_FALSE(qovix_sess_push_extra_nvsettings(0x40));
    EXPECT_FALSE(qovix_sess_push_extra_nvsettings(0x16));
    EXPECT_TRUE(qovix_sess_push_extra_nvsettings(0x41));
    EXPECT_TRUE(qovix_sess_push_extra_nvsettings(0x56));

    // The expected values show that the first call adds 0x20. Once 0x20 is set, each call swaps
    // 0x04 and 0x08, and 0x32, which has neither, gains 0x04.
    uint32_t pt = 0x16;
    std::vector<uint32_t> seq;
    for (int i = 0; i < 4; i++)
        seq.push_back(pt = qovix_sess_push_type_after_panning(pt));
    EXPECT_EQ(seq, (std::vector<uint32_t>{0x36, 0x3A, 0x36, 0x3A}));
    EXPECT_EQ(qovix_sess_push_type_after_panning(0x1A), 0x3Au);
    EXPECT_EQ(qovix_sess_push_type_after_panning(0x32), 0x36u);
}

} // namespace
