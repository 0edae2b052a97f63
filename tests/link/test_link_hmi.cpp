// The device objects, the link object with its availability maps and session
// poll, and the HMI variables, against the simulated card.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link_test_util.h"
#include "qyra_qovix_link.h"
#include "sim_client.h"

using SessLink = sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT;

// Descriptors open in this process, found without opening one.
static std::set<int> open_fds()
{
    // Probes every descriptor number below the table size with F_GETFD, which fails for closed
    // numbers. The probe opens nothing itself, so the result can be diffed safely.
    std::set<int> fds;
    for (int fd = 0; fd < getdtablesize(); fd++)
        if (fcntl(fd, F_GETFD) != -1)
            fds.insert(fd);
    return fds;
}

// Descriptors open now that were not open in `before`.
static std::set<int> new_fds(const std::set<int> &before)
{
    // Reports only descriptors added since the snapshot. Ones closed in between are ignored.
    std::set<int> fresh;
    for (int fd : open_fds())
        if (!before.count(fd))
            fresh.insert(fd);
    return fresh;
}

// What a descriptor refers to, as /proc shows it ("socket:[1234]", a path).
static std::string fd_target(int fd)
{
    char buf[256];
    // readlink does not add a terminator, so the returned length bounds the string. A failure (-1)
    // yields "".
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
    return std::string(buf, n > 0 ? (size_t)n : 0);
}

// The address a connected Unix socket's peer is bound to ("" for others).
static std::string peer_path(int fd)
{
    sockaddr_un addr = {};
    socklen_t len = sizeof addr;
    // Fails for descriptors that are not connected sockets, which then yield "".
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return "";
    if (addr.sun_family != AF_UNIX)
        return "";
    // Copies up to the first NUL, so an address beginning with NUL also gives "".
    return std::string(addr.sun_path);
}

// The descriptor list of a program this process runs: `ls -l` of its own
// /proc/self/fd, one "N -> target" per descriptor.
static std::string child_fd_listing()
{
    std::string out;
    // "exec" makes ls replace the shell, so /proc/self/fd lists the descriptors ls inherited. Its
    // standard output is the popen pipe, which is why a pipe entry is expected.
    FILE *p = popen("exec ls -l /proc/self/fd/", "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    // Reads until end of file, whatever the size of the listing.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Reads four bytes at off in host byte order. The caller must keep off + 4 within b.size().
static uint32_t u32_at(const std::vector<uint8_t> &b, size_t off)
{
    uint32_t v;
    memcpy(&v, b.data() + off, 4);
    return v;
}

// ---------------------------------------------------------------- device objects

TEST(Dev, OpenRulesAndRequestStatuses)
{
    cQOVIX_SIM sim;
    cQYRA_DEV dev;
    uint8_t rec[32] = {};
    // Checked in order: a null path, a missing path, then a request on a device that never opened.
    EXPECT_EQ(dev.init(nullptr), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(dev.init("/nonexistent/qovix_host0"), QYRA_STATUS_OPEN_FAILED);
    EXPECT_FALSE(dev.is_ready());
    EXPECT_EQ(dev.synch_ioctl(HCC_IOCTL_HMI_AVAIL_CMD_GET, rec, 32, 1000), QYRA_STATUS_NOT_INITIALIZED);

    // The snapshot taken before init lets the test show init opened exactly one descriptor.
    std::set<int> before = open_fds();
    ASSERT_EQ(dev.init(QYRA_QOVIX_HCC_DEV_PATH), QYRA_STATUS_OK);
    std::set<int> opened = new_fds(before);
    ASSERT_EQ(opened.size(), 1u);
    // The device path is served by the simulator, so the new descriptor's peer is the simulator's
    // card socket.
    EXPECT_EQ(peer_path(*opened.begin()), sim.dir() + "/card.sock") << "the card's device";
    // A second init on an open device still returns OK and, as the next check shows, opens nothing
    // new.
    EXPECT_EQ(dev.init(QYRA_QOVIX_HCC_DEV_PATH), QYRA_STATUS_OK);
    EXPECT_EQ(new_fds(before), opened) << "a device is never opened twice";
    EXPECT_TRUE(dev.is_ready());

    // fail=1 refuses one request. The identical request that follows succeeds.
    sim.cmd("fault 0x7801 fail=1");
    EXPECT_EQ(dev.synch_ioctl(HCC_IOCTL_HMI_AVAIL_CMD_GET, rec, 32, 1000), QYRA_STATUS_FAILURE);
    EXPECT_EQ(dev.synch_ioctl(HCC_IOCTL_HMI_AVAIL_CMD_GET, rec, 32, 1000), QYRA_STATUS_OK);
    // Only a negative driver result is a failure: a positive one is success.
    sim.cmd("fault 0x7801 ret=7");
    EXPECT_EQ(dev.synch_ioctl(HCC_IOCTL_HMI_AVAIL_CMD_GET, rec, 32, 1000), QYRA_STATUS_OK);
    // The simulator logs the driver's 7 even though the caller saw only QYRA_STATUS_OK.
    EXPECT_EQ(sim.log(HCC_IOCTL_HMI_AVAIL_CMD_GET).back().result, 7);
}

TEST(Dev, RequestWithoutRecordIsPassedAsIs)
{
    cQOVIX_SIM sim;
    // The constructor taking a path opens the device, with no separate init call.
    cQYRA_DEV hdc(QYRA_QOVIX_HDC_DEV_PATH);
    sim.log_clear();
    // A null record with size 0 must reach the driver as a zero-length request.
    EXPECT_EQ(hdc.synch_ioctl(QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN, nullptr, 0, 5000), QYRA_STATUS_OK);
    auto reqs = sim.log(QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].dev, 1);
    EXPECT_EQ(reqs[0].size, 0u);
}

// ---------------------------------------------------------------- link object and maps

struct LinkFixture : ::testing::Test {
    // Declared before link, so it is destroyed after link, and the link's teardown still finds the
    // simulator.
    cQOVIX_SIM sim;
    std::unique_ptr<cQYRA_QOVIX_LINK> link;
    // reset constructs the new link before deleting the old one, so two links exist briefly.
    void make_link() { link.reset(new cQYRA_QOVIX_LINK()); }
};

TEST_F(LinkFixture, ConstructionReadsTheThreeMaps)
{
    // The get map 0x0042 sets bits 1 and 6, and the set map 0x0200 sets bit 9. Those three bits
    // decide the results below.
    sim.cmd("map cmd 0x7");
    sim.cmd("map get 0x0042");
    sim.cmd("map set 0x0200");
    make_link();
    EXPECT_TRUE(link->is_ready());
    // The command map is read once per construction.
    EXPECT_EQ(sim.log(HCC_IOCTL_HMI_AVAIL_CMD_GET).size(), 1u);
    EXPECT_EQ(link->link_info_get_avail(), QYRA_STATUS_OK);                // gettable bit 1
    EXPECT_EQ(link->ipv4_cfg_get_avail(), QYRA_STATUS_NOT_SUPPORTED);      // bit 2 clear
    EXPECT_EQ(link->sess_stat_get_avail(), QYRA_STATUS_OK);                // gettable bit 6
    EXPECT_EQ(link->sess_link_disc_with_reason_avail(), QYRA_STATUS_OK);   // settable bit 9
    EXPECT_EQ(link->sess_stat_reset_avail(), QYRA_STATUS_NOT_SUPPORTED);
}

TEST_F(LinkFixture, AvailabilityTestsReadTheirMapBit)
{
    // settable picks which map holds the bit: the set map when true, the get map otherwise.
    struct Case {
        const char *name;
        int (cQYRA_QOVIX_LINK::*test)();
        bool settable;
        int bit;
    } cases[] = {
        {"link_info_get", &cQYRA_QOVIX_LINK::link_info_get_avail, false, 1},
        {"ipv4_cfg_get", &cQYRA_QOVIX_LINK::ipv4_cfg_get_avail, false, 2},
        {"sess_link_get", &cQYRA_QOVIX_LINK::sess_link_get_avail, false, 3},
        {"sess_link_disc", &cQYRA_QOVIX_LINK::sess_link_disc_avail, true, 3},
        {"sess_link_disc_with_reason", &cQYRA_QOVIX_LINK::sess_link_disc_with_reason_avail, true, 9},
        {"sess_tag_set", &cQYRA_QOVIX_LINK::sess_tag_set_avail, true, 4},
        {"key_scramble", &cQYRA_QOVIX_LINK::sess_tag_version_1_key_scramble_feature_avail, true, 10},
        {"conn_port_get", &cQYRA_QOVIX_LINK::conn_port_get_avail, false, 5},
        {"sess_stat_get", &cQYRA_QOVIX_LINK::sess_stat_get_avail, false, 6},
        {"sess_stat_reset", &cQYRA_QOVIX_LINK::sess_stat_reset_avail, true, 6},
        {"cached_topo_get", &cQYRA_QOVIX_LINK::cached_topo_get_avail, false, 11},
        {"cached_topo_set", &cQYRA_QOVIX_LINK::cached_topo_set_avail, true, 11},
        {"unicode_set", &cQYRA_QOVIX_LINK::unicode_set_avail, true, 12},
        {"img_user_ext_cfg_get", &cQYRA_QOVIX_LINK::img_user_ext_cfg_get_avail, false, 13},
        {"img_user_ext_cfg_set", &cQYRA_QOVIX_LINK::img_user_ext_cfg_set_avail, true, 13},
        {"wol_cfg_get", &cQYRA_QOVIX_LINK::wol_cfg_get_avail, false, 8},
        {"wol_cfg_set", &cQYRA_QOVIX_LINK::wol_cfg_set_avail, true, 8},
    };
    for (const Case &c : cases) {
        sim.cmd("reset");
        // For example, bit 9 settable sends "map set 512" and then "map get 0". Zeroing the other
        // map shows each test reads only its own map.
        sim.cmd(std::string("map ") + (c.settable ? "set " : "get ") + std::to_string(1u << c.bit));
        sim.cmd(std::string("map ") + (c.settable ? "get " : "set ") + "0");
        make_link();
        EXPECT_EQ(((*link).*c.test)(), QYRA_STATUS_OK) << c.name;
        // Every bit but the tested one, with the other map still zero. So the earlier OK came from
        // that single bit.
        sim.cmd(std::string("map ") + (c.settable ? "set " : "get ") + std::to_string(~(1u << c.bit)));
        make_link();
        EXPECT_EQ(((*link).*c.test)(), QYRA_STATUS_NOT_SUPPORTED) << c.name;
    }
}

TEST_F(LinkFixture, MapsOfCommandsThatAreNotOfferedStayZero)
{
    sim.cmd("map cmd 0x3"); // variables can be read, not written
    make_link();
    // With this command map, construction makes no QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET request.
    EXPECT_EQ(sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET).size(), 0u);
    EXPECT_EQ(link->sess_link_get_avail(), QYRA_STATUS_OK);
    sim.log_clear();
    EXPECT_EQ(link->sess_link_disc(QOVIX_AGENT_DISC_REASON), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(link->sess_stat_reset(), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(sim.log().empty()) << "gated operations send nothing";

    // A failed command-map read leaves the get map zero as well.
    sim.cmd("fault 0x7801 fail=1");
    make_link();
    EXPECT_EQ(link->sess_link_get_avail(), QYRA_STATUS_NOT_SUPPORTED);
    SessLink rec = {};
    EXPECT_EQ(link->sess_link_get(&rec), QYRA_STATUS_NOT_SUPPORTED);

    sim.cmd("map cmd 0x7");
    // The command map is restored, but the variable-0 read is faulted. The get map stays zero
    // while disconnect, from the set map, stays available.
    sim.cmd("fault 0x7802 var=0 fail=1");
    make_link();
    EXPECT_EQ(link->sess_link_get_avail(), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(link->sess_link_disc_avail(), QYRA_STATUS_OK);
}

TEST_F(LinkFixture, MissingHccDeviceGivesZeroMapsAndNotInitialized)
{
    sim.cmd("absent hcc on");
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_ERROR);
    make_link();
    // The missing device's -510 appears in the error line.
    EXPECT_TRUE(cap.has("failed to initialize Qovix HCC device object (ret=-510)"));
    EXPECT_FALSE(link->is_ready());
    EXPECT_EQ(link->sess_link_get_avail(), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(link->sess_link_disc_avail(), QYRA_STATUS_NOT_SUPPORTED);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT tag = {};
    // An ungated getter on the missing device reports NOT_INITIALIZED rather than NOT_SUPPORTED.
    EXPECT_EQ(link->sess_tag_get(&tag), QYRA_STATUS_NOT_INITIALIZED);
    EXPECT_TRUE(cap.has("not m_initialized"));
    // The HDC device still works.
    EXPECT_EQ(link->send_zumi_host_ready(), QYRA_STATUS_OK);
}

TEST_F(LinkFixture, DeviceDescriptorsAreCloseOnExecAndReachNoChild)
{
    std::set<int> before = open_fds();
    make_link();
    std::set<int> devs = new_fds(before);
    // One descriptor per device and nothing else.
    ASSERT_EQ(devs.size(), 2u) << "the link opens one descriptor per device and nothing else";
    std::vector<std::string> targets;
    for (int fd : devs) {
        SCOPED_TRACE("descriptor " + std::to_string(fd));
        EXPECT_EQ(peer_path(fd), sim.dir() + "/card.sock") << "a card device";
        // Close-on-exec must be set on each device descriptor.
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        targets.push_back(fd_target(fd));
        // Keeps the "socket:[...]" targets so they can be searched for in the child's listing.
        ASSERT_EQ(targets.back().rfind("socket:[", 0), 0u) << targets.back();
    }

    std::string child = child_fd_listing();
    // Finding the pipe proves the listing really is the child's descriptor table.
    ASSERT_NE(child.find("pipe:["), std::string::npos) << "the child lists its output pipe:\n"
                                                        << child;
    for (const std::string &t : targets)
        EXPECT_EQ(child.find(t), std::string::npos) << t << " reached the child:\n" << child;
}

TEST_F(LinkFixture, StartAndStop)
{
    make_link();
    sim.log_clear();
    // stop before start must send nothing.
    link->stop();
    EXPECT_TRUE(sim.log().empty()) << "stop of a link never started sends nothing";
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_ERROR);
    // A second start logs "already started" at error level yet still returns OK.
    EXPECT_EQ(link->start(), QYRA_STATUS_OK);
    EXPECT_FALSE(cap.has("already started"));
    EXPECT_EQ(link->start(), QYRA_STATUS_OK);
    EXPECT_TRUE(cap.has("already started"));
    link->stop();
    auto reqs = sim.log();
    // Only two requests in total: one from the first start and one from stop.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].code, QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL);
    // The start request carries 1 in its first word and 0 in its second.
    EXPECT_EQ(u32_at(reqs[0].in, 0), 1u);
    EXPECT_EQ(u32_at(reqs[0].in, 4), 0u);
    EXPECT_EQ(reqs[1].code, QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE);
    sim.log_clear();
    // A second stop is also silent.
    link->stop();
    EXPECT_TRUE(sim.log().empty());
}

// ---------------------------------------------------------------- session poll

struct Heartbeat : LinkFixture {
    // Starts at -1, so a poll that never writes it cannot pass for a reported 0 or 1.
    int changed = -1;
    SessLink rec = {};
    void poll() { link->link_heartbeat(&changed, &rec); }
    // Counts context reads across all polls so far.
    size_t ctxt_reads() { return sim.log(HCC_IOCTL_KMP_PRI_CTXT_GET).size(); }
};

TEST_F(Heartbeat, FirstPollReportsAChangeWithoutASession)
{
    make_link();
    poll();
    // The first poll reports a change even with no session and a transition count of 0.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rec.trans_cnt, 0);
    EXPECT_EQ(ctxt_reads(), 0u) << "no session: the context is not read";
    poll();
    EXPECT_EQ(changed, 0);
}

TEST_F(Heartbeat, OneContextReadPerTransitionIntoASession)
{
    // With this simulator setting, the context read makes lcur_lkbd_avail report OK.
    sim.cmd("set kmp qovix_kmp_1_supported=1");
    make_link();
    poll();
    sim.cmd("session connect ip=10.1.2.3 mac=00:11:22:33:44:55");
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rec.flags & 1, 1);
    EXPECT_STREQ(rec.peer_ip, "10.1.2.3");
    EXPECT_EQ(ctxt_reads(), 1u);
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_OK);
    // Further polls in the same session report no change and read no context.
    for (int i = 0; i < 3; i++) {
        poll();
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(ctxt_reads(), 1u);

    // A reconnect is a new transition, so the context is read once more.
    sim.cmd("session reconnect");
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ctxt_reads(), 2u);

    // The end of a session is reported, but no context is read, and the context is reset.
    sim.cmd("session disconnect");
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ctxt_reads(), 2u);
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_NOT_SUPPORTED) << "context reset at session end";
}

TEST_F(Heartbeat, TransitionCountWrapsFrom255To0)
{
    // The count starts at 255 so the next transition wraps it.
    sim.cmd("session trans=255 flags=1");
    make_link();
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rec.trans_cnt, 255);
    sim.cmd("session reconnect");
    // The count goes down from 255 to 0, yet the poll still reports a change and reads the
    // context.
    EXPECT_EQ(sim.get_num("sess_link", "trans_cnt"), 0);
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rec.trans_cnt, 0);
    EXPECT_EQ(ctxt_reads(), 2u);
}

TEST_F(Heartbeat, FailedPollResetsTheContextAndTheNextGoodPollRestoresIt)
{
    sim.cmd("set kmp qovix_kmp_1_supported=1");
    sim.cmd("session connect");
    make_link();
    poll();
    ASSERT_EQ(changed, 1);
    ASSERT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_OK);

    sim.cmd("fault 0x7802 var=3 fail=1");
    // A canary in the record, used to show the failed poll leaves the record alone.
    rec.trans_cnt = 0x5A;
    poll();
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(rec.trans_cnt, 0x5A) << "a failed read leaves the record alone";
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_NOT_SUPPORTED);

    // The read succeeds again with the same transition count. No change is reported, but the
    // context is read again.
    poll();
    EXPECT_EQ(changed, 0) << "same session: no change reported";
    EXPECT_EQ(ctxt_reads(), 2u);
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_OK);
    // Still only two reads: the context is restored once, not on every poll.
    poll();
    EXPECT_EQ(ctxt_reads(), 2u) << "read once, not on every poll";
}

// The session-poll memory (last transition count, first poll) belongs to the
// process: a transition one link has seen is old news to every other link.
TEST_F(Heartbeat, LinksOfOneProcessShareTheSessionPollMemory)
{
    sim.cmd("set kmp qovix_kmp_1_supported=1");
    make_link();
    poll();
    ASSERT_EQ(changed, 1) << "first poll of the process";

    // Built while the first link is alive, sharing the same process.
    cQYRA_QOVIX_LINK other;
    other.link_heartbeat(&changed, &rec);
    EXPECT_EQ(changed, 0) << "a later link's first poll is not the process's first";

    sim.cmd("session connect ip=10.4.5.6");
    // The other link takes the connect transition and reads its own context.
    other.link_heartbeat(&changed, &rec);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(other.lcur_lkbd_avail(), QYRA_STATUS_OK);

    // The first link still refreshes its record but reports no change and reads no context.
    poll();
    EXPECT_EQ(changed, 0) << "the other link has taken this transition";
    EXPECT_STREQ(rec.peer_ip, "10.4.5.6") << "the record is still read";
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_NOT_SUPPORTED) << "its context was not read";
    EXPECT_EQ(ctxt_reads(), 1u);

    sim.cmd("session disconnect");
    // The disconnect is first seen by the first link, so the other link then reports nothing.
    poll();
    EXPECT_EQ(changed, 1);
    other.link_heartbeat(&changed, &rec);
    EXPECT_EQ(changed, 0);
}

// A driver result that is not negative is a success, whatever its value.
TEST_F(Heartbeat, PositiveDriverResultsArePolledAsSuccess)
{
    sim.cmd("set kmp qovix_kmp_1_supported=1");
    sim.cmd("session connect ip=10.7.8.9");
    // Faults on four request codes return positive results instead of failing.
    sim.cmd("fault 0x7801 ret=1");
    sim.cmd("fault 0x7802 ret=2");
    sim.cmd("fault 0x7803 ret=3");
    sim.cmd("fault 0x7822 ret=4");
    make_link();
    EXPECT_EQ(link->sess_link_get_avail(), QYRA_STATUS_OK) << "maps read";
    poll();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rec.flags & 1, 1);
    EXPECT_STREQ(rec.peer_ip, "10.7.8.9");
    EXPECT_EQ(link->lcur_lkbd_avail(), QYRA_STATUS_OK) << "context read";
    // Every logged request got a positive result, so each was polled as a success.
    for (const sQOVIX_SIM_REQ &r : sim.log())
        EXPECT_GT(r.result, 0) << std::hex << r.code;
}

// ---------------------------------------------------------------- HMI variables

TEST_F(LinkFixture, GettersCopyTheirRecordOnlyOnSuccess)
{
    // The simulator state is set before the link exists, so the getters read these values.
    sim.cmd("set link_info link_state=1 speed=3 flags=1 mac=00:AA:BB:CC:DD:EE");
    sim.cmd("set ipv4 flags=3 ip=192.168.7.9 mask=255.255.255.0");
    sim.cmd("session connect ip=10.0.0.2 mac=00:01:02:03:04:05");
    sim.cmd("set conn_port port=4172");
    sim.cmd("set sess_stat tx_pkt_cnt=5000000000 frame_rate_3=30");
    sim.cmd("set wol flags=1 mac=00:0A:0B:0C:0D:0E ip=10.9.9.9");
    make_link();

    // Each getter copies exactly its record: the canary after it survives.
    struct Case {
        const char *name;
        // Bytes the getter may write. Every size fits the 260-byte buffer, the largest being 244.
        size_t size;
        int (*call)(cQYRA_QOVIX_LINK &, void *);
        uint32_t var;
    } cases[] = {
        {"link_info_get", 32, [](cQYRA_QOVIX_LINK &l, void *r) { return l.link_info_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT *)r); }, 1},
        {"ipv4_cfg_get", 84, [](cQYRA_QOVIX_LINK &l, void *r) { return l.ipv4_cfg_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT *)r); }, 2},
        {"sess_link_get", 40, [](cQYRA_QOVIX_LINK &l, void *r) { return l.sess_link_get((SessLink *)r); }, 3},
        {"sess_tag_get", 244, [](cQYRA_QOVIX_LINK &l, void *r) { return l.sess_tag_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT *)r); }, 4},
        {"conn_port_get", 4, [](cQYRA_QOVIX_LINK &l, void *r) { return l.conn_port_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT *)r); }, 5},
        {"sess_stat_get", 100, [](cQYRA_QOVIX_LINK &l, void *r) { return l.sess_stat_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT *)r); }, 6},
        {"wol_cfg_get", 40, [](cQYRA_QOVIX_LINK &l, void *r) { return l.wol_cfg_get((sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT *)r); }, 8},
    };
    for (const Case &c : cases) {
        uint8_t buf[260];
        // 0xEE canary bytes show any write by the getter.
        memset(buf, 0xEE, sizeof buf);
        // The fault refuses the request and carries the scribble option. The check below requires
        // the buffer untouched, so a failed get copies nothing.
        sim.cmd("fault 0x7802 var=" + std::to_string(c.var) + " fail=1 scribble");
        EXPECT_EQ(c.call(*link, buf), QYRA_STATUS_FAILURE) << c.name;
        for (size_t i = 0; i < sizeof buf; i++)
            ASSERT_EQ(buf[i], 0xEE) << c.name << ": failed get wrote byte " << i;
        EXPECT_EQ(c.call(*link, buf), QYRA_STATUS_OK) << c.name;
        // Bytes from size onward must still hold the canary after a successful get.
        for (size_t i = c.size; i < sizeof buf; i++)
            ASSERT_EQ(buf[i], 0xEE) << c.name << ": copied past its record at " << i;
        EXPECT_EQ(c.call(*link, nullptr), QYRA_STATUS_INVALID_ARG) << c.name;
    }

    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT stat = {};
    ASSERT_EQ(link->sess_stat_get(&stat), QYRA_STATUS_OK);
    // 5000000000 exceeds 32 bits, so tx_pkt_cnt must hold at least 64 bits.
    EXPECT_EQ(stat.tx_pkt_cnt, 5000000000ull);
    EXPECT_EQ(stat.frame_rate_3, 30u);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT ip = {};
    ASSERT_EQ(link->ipv4_cfg_get(&ip), QYRA_STATUS_OK);
    EXPECT_STREQ(ip.ip, "192.168.7.9");
    EXPECT_EQ(ip.flags, 3u);
}

TEST_F(LinkFixture, NullRecordComesBeforeAvailability)
{
    // With the get map zero, the null check must still come first and report INVALID_ARG.
    sim.cmd("map get 0");
    make_link();
    sim.log_clear();
    EXPECT_EQ(link->sess_stat_get(nullptr), QYRA_STATUS_INVALID_ARG);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT stat;
    EXPECT_EQ(link->sess_stat_get(&stat), QYRA_STATUS_NOT_SUPPORTED);
    // Neither call sent a request.
    EXPECT_TRUE(sim.log().empty());
}

TEST_F(LinkFixture, DisconnectFallsBackFromVariable9ToVariable3)
{
    make_link();
    sim.cmd("session connect");
    sim.log_clear();
    ASSERT_EQ(link->sess_link_disc(QOVIX_AGENT_DISC_REASON), QYRA_STATUS_OK);
    auto sets = sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET);
    ASSERT_EQ(sets.size(), 1u);
    // By default variable 9 is set, with the reason 512 as its second word.
    EXPECT_EQ(u32_at(sets[0].in, 0), 9u);
    EXPECT_EQ(u32_at(sets[0].in, 4), 512u);
    EXPECT_EQ(sim.get("disc", "var"), "9");
    EXPECT_EQ(sim.get("disc", "reason"), "512");

    sim.cmd("session connect");
    // Variable 9 refused: the link falls back to variable 3 and still returns OK, logging both
    // sets.
    sim.cmd("fault 0x7803 var=9 fail=1");
    sim.log_clear();
    EXPECT_EQ(link->sess_link_disc(QOVIX_AGENT_DISC_REASON), QYRA_STATUS_OK);
    sets = sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(u32_at(sets[1].in, 0), 3u);
    for (size_t i = 4; i < sets[1].in.size(); i++)
        ASSERT_EQ(sets[1].in[i], 0) << "variable 3 is set with zero data";
    EXPECT_EQ(sim.get("disc", "var"), "3");

    sim.cmd("fault 0x7803 var=9 fail=1");
    sim.cmd("fault 0x7803 var=3 fail=1");
    // Both variables refused, so the call returns FAILURE.
    EXPECT_EQ(link->sess_link_disc(QOVIX_AGENT_DISC_REASON), QYRA_STATUS_FAILURE);

    // 0x10 sets only bit 4, so neither bit 9 nor bit 3 is offered, and nothing is sent.
    sim.cmd("map set 0x10");
    make_link();
    sim.log_clear();
    EXPECT_EQ(link->sess_link_disc(QOVIX_AGENT_DISC_REASON), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(sim.log().empty());
}

TEST_F(LinkFixture, SettersSendTheirData)
{
    make_link();
    sim.log_clear();
    // The reset sets variable 6 with zero data, as checked below.
    EXPECT_EQ(link->sess_stat_reset(), QYRA_STATUS_OK);
    EXPECT_EQ(sim.get_num("stat_resets", "count"), 1);
    EXPECT_EQ(link->unicode_set(1), QYRA_STATUS_OK);
    EXPECT_EQ(sim.get_num("unicode", "value"), 1);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT tag = {};
    tag.flags = 1;
    strcpy(tag.tag, "secret-tag");
    EXPECT_EQ(link->sess_tag_set(&tag), QYRA_STATUS_OK);
    // 10 is the length of "secret-tag".
    EXPECT_EQ(sim.get_num("sess_tag", "len"), 10);
    auto sets = sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET);
    // The three setters each send one set.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(u32_at(sets[0].in, 0), 6u);
    for (size_t i = 4; i < sets[0].in.size(); i++)
        ASSERT_EQ(sets[0].in[i], 0);
}

TEST_F(LinkFixture, SessionTagIsNeverLogged)
{
    // The tag value is 17 characters long, which matches the "tag length=17" expected below.
    sim.cmd("set sess_tag flags=1 tag=very-secret-value");
    make_link();
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT tag = {};
    EXPECT_EQ(link->sess_tag_get(&tag), QYRA_STATUS_OK);
    // flags=1 in the tag makes the session brokered.
    EXPECT_TRUE(link->is_sess_view_brokered());
    EXPECT_FALSE(cap.has("very-secret-value"));
    EXPECT_TRUE(cap.has("tag length=17"));
}

TEST_F(LinkFixture, WakeOnLanIsNotOfferedForABrokeredSession)
{
    make_link();
    // Set after construction: availability reads the tag each time it is asked.
    sim.cmd("set sess_tag flags=1");
    EXPECT_EQ(link->wol_cfg_get_avail(), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(link->wol_cfg_set_avail(), QYRA_STATUS_NOT_SUPPORTED);
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT wol = {};
    EXPECT_EQ(link->wol_cfg_get(&wol), QYRA_STATUS_NOT_SUPPORTED);
    sim.cmd("fault 0x7802 var=4 fail=1");
    // A failed tag read counts as not brokered, so wake-on-LAN is offered again.
    EXPECT_EQ(link->wol_cfg_get_avail(), QYRA_STATUS_OK) << "a failed tag read counts as not brokered";
    sim.cmd("set sess_tag flags=0");
    sim.log_clear();
    EXPECT_EQ(link->wol_cfg_set(&wol), QYRA_STATUS_OK);
    auto sets = sim.log(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET);
    // Only wol_cfg_set's own set, of variable 8, is logged. The tag read is a get.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(u32_at(sets[0].in, 0), 8u);
}

TEST_F(LinkFixture, LocalVariables)
{
    // Local variables are set in the simulator before construction.
    sim.cmd("set local info=1 host_state=5");
    make_link();
    uint32_t info = 77;
    EXPECT_EQ(link->local_info_get(&info), QYRA_STATUS_OK);
    EXPECT_EQ(info, 1u);
    eQYRA_QOVIX_HMI_HOST_SESSION_STATE state;
    EXPECT_EQ(link->host_sess_state_get(&state), QYRA_STATUS_OK);
    EXPECT_EQ((int)state, 5);
    EXPECT_EQ(link->host_sess_state_get(nullptr), QYRA_STATUS_INVALID_ARG);
    EXPECT_EQ(link->local_info_get(nullptr), QYRA_STATUS_INVALID_ARG);

    sim.log_clear();
    // 9 is rejected without any request, while 8 is sent and stored.
    EXPECT_EQ(link->host_sess_state_set((eQYRA_QOVIX_HMI_HOST_SESSION_STATE)9), QYRA_STATUS_NOT_SUPPORTED);
    EXPECT_TRUE(sim.log().empty());
    EXPECT_EQ(link->host_sess_state_set((eQYRA_QOVIX_HMI_HOST_SESSION_STATE)8), QYRA_STATUS_OK);
    EXPECT_EQ(sim.get_num("local", "host_state"), 8);

    sim.cmd("fault 0x7804 fail=1");
    info = 77;
    EXPECT_EQ(link->local_info_get(&info), QYRA_STATUS_FAILURE);
    // A failed read leaves the caller's 77 untouched.
    EXPECT_EQ(info, 77u);
}
