// The interface list against real interfaces: each case moves its own test
// process into a new network namespace (root only) and builds dummy
// interfaces there (or ifb ones, on a kernel without the dummy driver), so the
// machine's own interfaces are never seen or changed.
#include <sched.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qyra_netif.h"
#include "qyra_status.h"
#include "test_util.h"

namespace {
bool sh(const std::string &cmd)
{
    return system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

struct sENTRY {
    std::string name;
    std::string ip;
    std::string mac;
};

std::vector<sENTRY> entries(cQYRA_NETIF &netif)
{
    std::vector<sENTRY> out;
    for (unsigned i = 0; i < netif.if_list_count(); i++) {
        char name[30], ip[40];
        unsigned char mac[6];
        if (netif.if_list_entry_get(i, name, ip, mac) != QYRA_STATUS_OK)
            break;
        char text[18];
        snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                 mac[3], mac[4], mac[5]);
        out.push_back({name, ip, text});
    }
    return out;
}
} // namespace

class Netif : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "needs root for a private network namespace";
        if (!sh("ip link show lo"))
            GTEST_SKIP() << "ip (iproute2) not usable";
        for (const char *type : {"dummy", "ifb"}) {
            if (sh(std::string("ip link add qprobe type ") + type)) {
                sh("ip link del qprobe");
                m_type = type;
                break;
            }
        }
        if (m_type.empty())
            GTEST_SKIP() << "no dummy-like interface type in this kernel";
    }
    // A dummy interface with a fixed MAC, optionally up and with an address.
    void dummy(const std::string &name, const std::string &mac, bool up, const char *addr)
    {
        ASSERT_TRUE(sh("ip link add " + name + " address " + mac + " type " + m_type));
        if (addr) {
            ASSERT_TRUE(sh("ip addr add " + std::string(addr) + " dev " + name));
        }
        if (up) {
            ASSERT_TRUE(sh("ip link set " + name + " up"));
        }
    }

    std::string m_type;
};

TEST_F(Netif, LoopbackOnlyGivesAnEmptyList)
{
    ASSERT_TRUE(sh("ip link set lo up"));
    cQYRA_NETIF netif;
    EXPECT_EQ(netif.if_list_count(), 0u);
    char ip[40];
    unsigned char mac[6];
    EXPECT_EQ(netif.if_list_entry_get(0, nullptr, ip, mac), QYRA_STATUS_OPEN_FAILED);
}

TEST_F(Netif, ListsUpInterfacesWithIpv4InKernelOrder)
{
    ASSERT_TRUE(sh("ip link set lo up"));
    dummy("qa0", "02:00:00:00:00:01", true, "192.0.2.1/24");
    dummy("qdown", "02:00:00:00:00:02", false, "192.0.2.2/24");
    dummy("qnoip", "02:00:00:00:00:03", true, nullptr);
    dummy("qb1", "02:00:00:00:00:0a", true, "198.51.100.7/24");

    cQYRA_NETIF netif;
    std::vector<sENTRY> got = entries(netif);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "qa0");
    EXPECT_EQ(got[0].ip, "192.0.2.1");
    EXPECT_EQ(got[0].mac, "02:00:00:00:00:01");
    EXPECT_EQ(got[1].name, "qb1");
    EXPECT_EQ(got[1].ip, "198.51.100.7");
    EXPECT_EQ(got[1].mac, "02:00:00:00:00:0a");

    // Out of range or without somewhere to copy to: -510 and nothing copied.
    char name[30] = "unchanged", ip[40] = "unchanged";
    unsigned char mac[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(netif.if_list_entry_get(2, name, ip, mac), QYRA_STATUS_OPEN_FAILED);
    EXPECT_EQ(netif.if_list_entry_get(0, name, nullptr, mac), QYRA_STATUS_OPEN_FAILED);
    EXPECT_EQ(netif.if_list_entry_get(0, name, ip, nullptr), QYRA_STATUS_OPEN_FAILED);
    EXPECT_STREQ(name, "unchanged");
    EXPECT_STREQ(ip, "unchanged");
    EXPECT_EQ(mac[0], 9);
    // Without a name buffer the address and MAC are still copied.
    EXPECT_EQ(netif.if_list_entry_get(1, nullptr, ip, mac), QYRA_STATUS_OK);
    EXPECT_STREQ(ip, "198.51.100.7");
    EXPECT_EQ(mac[5], 0x0a);
}

TEST_F(Netif, OnlyTheFirst32RecordsAreExamined)
{
    // lo stays down and without an address: every record is a dummy's.
    for (int i = 0; i < 40; i++) {
        char name[16], mac[18], addr[24];
        snprintf(name, sizeof name, "qn%02d", i);
        snprintf(mac, sizeof mac, "02:00:00:00:01:%02x", i);
        snprintf(addr, sizeof addr, "192.0.2.%d/24", i + 1);
        dummy(name, mac, true, addr);
    }
    cQYRA_NETIF netif;
    std::vector<sENTRY> got = entries(netif);
    ASSERT_EQ(got.size(), 32u);
    EXPECT_EQ(got.front().name, "qn00");
    EXPECT_EQ(got.back().name, "qn31");
    EXPECT_EQ(got.back().ip, "192.0.2.32");
}

TEST_F(Netif, QueryAgainAppendsAndClearEmpties)
{
    dummy("qa0", "02:00:00:00:00:01", true, "192.0.2.1/24");
    cQYRA_NETIF netif;
    EXPECT_EQ(netif.if_list_count(), 1u);
    EXPECT_EQ(netif.if_query(), QYRA_STATUS_OK);
    EXPECT_EQ(netif.if_list_count(), 2u);
    netif.if_list_clear();
    EXPECT_EQ(netif.if_list_count(), 0u);
}
