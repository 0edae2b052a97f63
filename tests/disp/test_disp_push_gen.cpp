// The new host layout built from the client's layout and the host's outputs:
// matching by monitor texts, slot order, primary, outputs to switch off,
// normalisation and the disable mask.
#include <gtest/gtest.h>

#include "../link/link_test_util.h"
#include "push_test_util.h"
#include "qyra_disp.h"

namespace {

// Host: C on DUMMY0, A on DUMMY1, B on DUMMY2 (switched off), D on DUMMY3.
tTOPO host_four()
{
    tTOPO h = {};
    const sMON_SPEC mons[] = {MON_C, MON_A, MON_B, MON_D};
    for (unsigned i = 0; i < 4; i++) {
        mon_set(&h, i, mons[i]);
        port_set(&h.port[i], ("DUMMY" + std::to_string(i)).c_str(), i, 0x40 + i);
    }
    disp_set(&h, 0, 0, 0, 1024, 768);
    disp_set(&h, 1, 1024, 0, 1920, 1080);
    // Slot 2 (B) gets no geometry and stays zero-sized, so num_disp counts only the three outputs
    // that have one; B's monitor and port are still filled, and the first test matches B there.
    disp_set(&h, 3, 2944, 0, 800, 600);
    h.num_disp = 3;
    return h;
}

// Return code and output topology of one gen_new_host_topo call, taken on a fresh cQYRA_DISP each
// time.
struct sGEN {
    int rc;
    tTOPO t;
};

sGEN gen(const tTOPO &client, const tTOPO &host, int disable_mask = 0)
{
    cQYRA_DISP disp;
    sGEN g;
    // The 0xA5 pattern makes any field the method leaves unwritten non-zero, so checks such as the
    // empty port names and zero sizes of unused slots prove that the method wrote them.
    memset(&g.t, 0xA5, sizeof g.t); // the method clears it
    g.rc = disp.gen_new_host_topo(&client, &host, &g.t, disable_mask);
    return g;
}

std::string port_of(const tTOPO &t, unsigned i)
{
    return qyra_text(t.port[i].port_name).s;
}

TEST(DispPushGen, MonitorsPlacedOnTheirOutputsInClientOrderOthersAppended)
{
    // The client lists B before A and has a monitor the host does not show.
    tTOPO c = {};
    mon_set(&c, 0, MON_B);
    disp_set(&c, 0, 0, 0, 1280, 1024, 0, 75);
    mon_set(&c, 1, {"NOP", "1", "9", "Elsewhere"});
    disp_set(&c, 1, 1280, 0, 1920, 1080);
    mon_set(&c, 2, MON_A);
    // A sits at x = 1280 + 1920 = 3200, with rotation 2 and rate 50, right of the unmatched
    // display.
    disp_set(&c, 2, 1280 + 1920, 0, 1920, 1080, 2, 50);
    // Index 2 is A in the client's list; after B and A are matched, A is slot 1, so primary must
    // come out as 1.
    c.primary = 2;
    c.num_disp = 3;
    c.disp[2].panning = 1;

    // The log is captured around the call and restored before the assertions, so that failing
    // checks still print normally.
    cLOG_CAPTURE log;
    const sGEN g = gen(c, host_four());
    log.restore();
    ASSERT_EQ(g.rc, 0);
    const tTOPO &t = g.t;
    // Only B and A are found on the host; the client's "Elsewhere" monitor is dropped, leaving two
    // displays.
    EXPECT_EQ(t.num_disp, 2u);
    // Slot 0: B, the client's geometry on the host's port of B.
    EXPECT_EQ(port_of(t, 0), "DUMMY2");
    EXPECT_EQ(t.port[0].portnum, 2u);
    EXPECT_EQ(t.port[0].output, 0x42u);
    EXPECT_STREQ(t.mon[0].serial, "1002");
    EXPECT_EQ(t.disp[0].width, 1280);
    EXPECT_EQ(t.disp[0].rate, 75);
    // Slot 1: A, after normalisation (the unmatched display's gap stays).
    EXPECT_EQ(port_of(t, 1), "DUMMY1");
    // The smallest x is B's 0, so normalisation moves nothing and A keeps 3200; the span
    // 1280..3200 of the dropped display stays empty.
    EXPECT_EQ(t.disp[1].pos_x, 3200);
    EXPECT_EQ(t.disp[1].rotation, 2u);
    EXPECT_EQ(t.disp[1].rate, 50);
    EXPECT_EQ(t.disp[1].panning, 1u);
    EXPECT_EQ(t.primary, 1u); // the client's primary A, now slot 1
    // The host outputs that show no client monitor follow with zero size.
    EXPECT_EQ(port_of(t, 2), "DUMMY0");
    EXPECT_EQ(port_of(t, 3), "DUMMY3");
    EXPECT_EQ(t.port[3].portnum, 3u);
    EXPECT_EQ(t.disp[2].width, 0);
    EXPECT_EQ(t.disp[3].height, 0);
    // 3200 + 1920 = 5120, the width the log reports after normalisation, while h_new was still
    // 0x0.
    EXPECT_EQ(t.bound_width, 3200u + 1920u);
    EXPECT_EQ(t.bound_height, 1080u);
    EXPECT_EQ(t.normalized, 1u);

    EXPECT_TRUE(log.has("Client Display [Elsewhere] not found on host."));
    EXPECT_TRUE(log.has("old_host_disp 3: port 3, (DUMMY3)"));
    EXPECT_TRUE(log.has("gen_new_host_topo: client: 3 Displays"));
    EXPECT_TRUE(log.has("gen_new_host_topo:  h_new: 2 Displays within (0x0)"));
    EXPECT_TRUE(log.has("gen_new_host_topo: h_norm: 2 Displays within (5120x1080)"));
    EXPECT_TRUE(log.has("gen_new_host_topo: 2 Displays within (5120x1080)"));
}

TEST(DispPushGen, OneOfTwoClientMonitorsOnTheHost)
{
    tTOPO h = {};
    mon_set(&h, 0, MON_A);
    port_set(&h.port[0], "DUMMY0", 0, 0x40);
    disp_set(&h, 0, 0, 0, 1920, 1080);
    port_set(&h.port[1], "DUMMY5", 5, 0x45); // EDID-less slot left over from the read
    // Only slot 0 has a monitor and geometry; slot 1 has a port and nothing else.
    h.num_disp = 1;
    tTOPO c = {};
    mon_set(&c, 0, MON_A);
    mon_set(&c, 1, MON_B);
    disp_set(&c, 0, 0, 0, 1920, 1080);
    disp_set(&c, 1, 1920, 0, 1920, 1080);
    // The client's primary is B, which the host lacks, so the result falls back to primary 0.
    c.primary = 1;

    const sGEN g = gen(c, h);
    ASSERT_EQ(g.rc, 0);
    EXPECT_EQ(g.t.num_disp, 1u);
    EXPECT_EQ(g.t.primary, 0u);
    // The monitorless port from host slot 1 is appended after the one matched display.
    EXPECT_EQ(port_of(g.t, 1), "DUMMY5");
    // Empty host slots are never appended.
    EXPECT_EQ(port_of(g.t, 2), "");
    EXPECT_EQ(port_of(g.t, 3), "");
    EXPECT_EQ(g.t.bound_width, 1920u);
}

TEST(DispPushGen, MatchNeedsIdentityAndEqualTexts)
{
    struct sCASE {
        const char *what;
        sMON_SPEC client;
        bool matched;
    } cases[] = {
        {"same monitor", MON_A, true},
        {"empty serial", {"ABC", "1234", "", "Left screen"}, false},
        {"empty vid", {"", "1234", "1001", "Left screen"}, false},
        {"empty pid", {"ABC", "", "1001", "Left screen"}, false},
        {"other name", {"ABC", "1234", "1001", "Left screen2"}, false},
        {"other serial", {"ABC", "1234", "1003", "Left screen"}, false},
        {"other product", {"ABC", "1235", "1001", "Left screen"}, false},
    };
    for (const sCASE &k : cases) {
        tTOPO h = {};
        // The host's serial is empty only when the client's is, so the "empty serial" case fails
        // although both serials are equal: an empty text never makes a match.
        mon_set(&h, 2, {"ABC", "1234", k.client.serial[0] ? "1001" : "", "Left screen"});
        port_set(&h.port[2], "DUMMY2", 2, 0x42);
        tTOPO c = {};
        mon_set(&c, 0, k.client);
        disp_set(&c, 0, 0, 0, 1920, 1080);
        cLOG_CAPTURE log;
        const sGEN g = gen(c, h);
        log.restore();
        // With nothing matched, the method returns -500 and logs that the new host topology has no
        // displays.
        EXPECT_EQ(g.rc, k.matched ? 0 : -500) << k.what;
        EXPECT_EQ(g.t.num_disp, k.matched ? 1u : 0u) << k.what;
        EXPECT_EQ(log.has("No displays in New Host Topo."), !k.matched) << k.what;
    }
}

TEST(DispPushGen, MonitorTextsFillingTheirFieldsCompareWithinTheirWidths)
{
    tTOPO h = {};
    tTOPO c = {};
    for (tTOPO *t : {&h, &c}) {
        sQYRA_QOVIX_LINK_MON_ID_STRUCT &m = t->mon[0];
        // Every byte of both monitor records is 'M', so no text field has a terminating zero.
        memset(&m, 'M', sizeof m); // no terminator in any field
    }
    // Only the serial's last byte differs; the mismatch gives -500, and restoring it gives 0, so
    // each field is compared over its full width and no further.
    c.mon[0].serial[13] = 'S'; // last byte of the serial differs
    port_set(&h.port[0], "DUMMY0", 0, 0x40);
    disp_set(&c, 0, 0, 0, 640, 480);
    EXPECT_EQ(gen(c, h).rc, -500);
    c.mon[0].serial[13] = 'M';
    // The name field is followed by other bytes in memory: no overread into them.
    EXPECT_EQ(gen(c, h).rc, 0);
}

TEST(DispPushGen, Normalisation)
{
    struct sCASE {
        const char *what;
        int x0, y0;
        unsigned w0, h0, r0;
        int x1, y1;
        unsigned w1, h1, r1;
        int want_x0, want_x1, want_y0, want_y1;
        // x/y/w/h/r describe the client's two displays; want_* are the expected positions after
        // normalisation and bw/bh the expected bound.
        unsigned bw, bh;
    } cases[] = {
        {"none at the origin", 1920, 0, 1920, 1080, 0, 3840, 0, 1920, 1080, 0, 0, 1920, 0, 0,
         3840, 1080},
        {"turned by 90 degrees", 0, 0, 1920, 1080, 1, 1080, 0, 1920, 1080, 0, 0, 1080, 0, 0,
         3000, 1920},
        {"turned by 270, above and left", -1080, -500, 1920, 1080, 3, 0, 0, 1920, 1080, 2, 0,
         1080, 0, 500, 3000, 1920},
        {"negative and overlapping", -100, -100, 800, 600, 0, 0, 0, 800, 600, 0, 0, 100, 0, 100,
         900, 700},
    };
    for (const sCASE &k : cases) {
        tTOPO h = {};
        mon_set(&h, 0, MON_A);
        // The host has monitors but no ports or geometry; matching goes by the monitor texts
        // alone.
        mon_set(&h, 1, MON_B);
        tTOPO c = {};
        mon_set(&c, 0, MON_A);
        mon_set(&c, 1, MON_B);
        disp_set(&c, 0, k.x0, k.y0, k.w0, k.h0, k.r0);
        disp_set(&c, 1, k.x1, k.y1, k.w1, k.h1, k.r1);
        const sGEN g = gen(c, h);
        ASSERT_EQ(g.rc, 0) << k.what;
        EXPECT_EQ(g.t.disp[0].pos_x, k.want_x0) << k.what;
        EXPECT_EQ(g.t.disp[1].pos_x, k.want_x1) << k.what;
        EXPECT_EQ(g.t.disp[0].pos_y, k.want_y0) << k.what;
        EXPECT_EQ(g.t.disp[1].pos_y, k.want_y1) << k.what;
        EXPECT_EQ(g.t.bound_width, k.bw) << k.what;
        EXPECT_EQ(g.t.bound_height, k.bh) << k.what;
        // Sizes stay as the modes are: unrotated.
        EXPECT_EQ(g.t.disp[0].width, k.w0) << k.what;
    }
}

TEST(DispPushGen, DisableMaskSwitchesSlotsOffAfterTheBound)
{
    tTOPO h = {};
    tTOPO c = {};
    const sMON_SPEC mons[] = {MON_A, MON_B, MON_C};
    for (unsigned i = 0; i < 3; i++) {
        mon_set(&h, i, mons[i]);
        port_set(&h.port[i], ("DUMMY" + std::to_string(i)).c_str(), i, 0x40 + i);
        mon_set(&c, i, mons[i]);
        // Side by side at x = 0, 1920 and 3840.
        disp_set(&c, i, 1920 * (int)i, 0, 1920, 1080);
    }
    cLOG_CAPTURE log;
    // ~1 is -2, the value the log prints.
    const sGEN g = gen(c, h, ~1); // all bits but bit 0: the reset after slot 0 failed
    log.restore();
    ASSERT_EQ(g.rc, 0);
    EXPECT_EQ(g.t.num_disp, 3u);
    EXPECT_EQ(g.t.disp[0].width, 1920);
    for (unsigned k = 1; k < 3; k++) {
        EXPECT_EQ(g.t.disp[k].width, 0) << k;
        EXPECT_EQ(g.t.disp[k].height, 0) << k;
        EXPECT_EQ(g.t.disp[k].pos_x, 1920 * (int)k) << k; // positions kept
    }
    // 3 x 1920 = 5760: the bound covers the switched-off slots, because they keep their positions.
    EXPECT_EQ(g.t.bound_width, 5760u); // still covers all three
    EXPECT_EQ(g.t.bound_height, 1080u);
    EXPECT_TRUE(log.has("Disable Mask is: -2"));
    EXPECT_TRUE(log.has("Disable Mask set: Disabling Display 2"));
    EXPECT_FALSE(log.has("Disabling Display 0"));
    // The mask's bits at and above num_disp switch nothing off.
    EXPECT_FALSE(log.has("Disabling Display 3")); // only slots below num_disp
}

TEST(DispPushGen, PushWithoutMatchOrWithoutMethodChangesNothing)
{
    cQYRA_DISP disp;
    tTOPO h = host_four();
    tTOPO c = {};
    // Without A's serial, nothing on the host matches.
    mon_set(&c, 0, {"ABC", "1234", "", "Left screen"}); // A without its serial text
    disp_set(&c, 0, 0, 0, 1920, 1080);
    sQYRA_DISP_GPU_OUTPUTS_STRUCT outputs = {};
    int failed = 7;
    uint32_t push_type = QYRA_TOPO_PUSH_DEFAULT | QYRA_TOPO_PUSH_LIBXRANDR;
    {
        cLOG_CAPTURE log;
        // The push still returns 0; one log line carries t[I] and the other t[E].
        EXPECT_EQ(disp.push_topology_to_os(&c, &h, &outputs, 0, &failed, &push_type), 0);
        EXPECT_TRUE(log.has("Pushing display topology to host."));
        EXPECT_NE(line_with(log.text(), "No displays to enable.").find("t[I]"), std::string::npos);
        EXPECT_NE(line_with(log.text(), "No displays in New Host Topo.").find("t[E]"),
                  std::string::npos);
        // No push type is reported as chosen when there is nothing to enable.
        EXPECT_FALSE(log.has("Using push_type"));
    }
    mon_set(&c, 0, MON_A);
    // This mask has neither the default nor the libxrandr bit, and the push then logs that it is
    // disabled.
    push_type = QYRA_TOPO_PUSH_PANNING_OFF | QYRA_TOPO_PUSH_FB_LARGER;
    {
        cLOG_CAPTURE log;
        EXPECT_EQ(disp.push_topology_to_os(&c, &h, &outputs, 0, &failed, &push_type), 0);
        EXPECT_TRUE(log.has("Topology push disabled."));
        EXPECT_FALSE(log.has("Using push_type"));
    }
    // Neither call wrote back through push_type.
    EXPECT_EQ(push_type, QYRA_TOPO_PUSH_PANNING_OFF | QYRA_TOPO_PUSH_FB_LARGER);
}

} // namespace
