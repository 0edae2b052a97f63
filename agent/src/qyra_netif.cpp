/*
 * Builds and serves a linked list of the host's IPv4 interfaces that are up and not loopback.
 * if_query asks the kernel for up to 32 interface records, then reads each one's flags, hardware
 * address and IPv4 address on one socket. It appends a calloc'd node for each record that passes
 * every query. m_if_mutex guards the list: if_query holds it for the whole scan, while the count,
 * get and clear methods take it with a locker. The list only grows until if_list_clear frees every
 * node, which the destructor does.
 */
#include "qyra_netif.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "qyra_log.h"
#include "qyra_status.h"

namespace {
// SIOCGIFCONF fills at most this many ifreq records, so interfaces beyond the 32nd are not seen.
constexpr int k_max_if = 32; // room for 32 interface records
} // namespace

cQYRA_NETIF::cQYRA_NETIF() : m_if_list(nullptr), m_if_count(0)
{
    // The status is dropped; after a failure the list keeps only the entries appended before it.
    if_query();
}

cQYRA_NETIF::~cQYRA_NETIF()
{
    if_list_clear();
}

int cQYRA_NETIF::if_query()
{
    int result = QYRA_STATUS_OK;
    // Held across the scan so no reader sees a half-built list; if_list_entry_add relies on the
    // caller holding it.
    m_if_mutex.Lock();

    int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        QYRA_LOG_ERR("failed to open socet to AF_INET");
        result = QYRA_STATUS_FAILURE;
    } else {
        struct ifreq reqs[k_max_if];
        struct ifconf conf;
        memset(reqs, 0, sizeof reqs);
        conf.ifc_len = sizeof reqs;
        conf.ifc_req = reqs;
        if (ioctl(sock, SIOCGIFCONF, &conf) < 0) {
            QYRA_LOG_ERR("failed to get list of interfaces");
            result = QYRA_STATUS_FAILURE;
        } else {
            // ifc_len comes back as the bytes used: three records give 3 * sizeof(ifreq) /
            // sizeof(ifreq) = 3.
            int count = conf.ifc_len / (int)sizeof(struct ifreq);
            for (int i = 0; i < count; i++) {
                // Each ioctl overwrites the union in req, so a fresh copy of the record is taken
                // before every query.
                struct ifreq req = reqs[i];
                if (ioctl(sock, SIOCGIFFLAGS, &req) < 0)
                    continue;
                if ((req.ifr_flags & IFF_LOOPBACK) || !(req.ifr_flags & IFF_UP))
                    continue;

                // calloc zeroes the node, so the name and address strings stay terminated if a
                // later step writes nothing.
                sNETIF *entry = static_cast<sNETIF *>(calloc(1, sizeof(sNETIF)));
                if (!entry) {
                    QYRA_LOG_ERR("failed to allocate memory");
                    result = QYRA_STATUS_FAILURE;
                    break;
                }
                req = reqs[i];
                if (ioctl(sock, SIOCGIFHWADDR, &req) < 0) {
                    free(entry);
                    continue;
                }
                memcpy(entry->mac_addr, req.ifr_hwaddr.sa_data, sizeof entry->mac_addr);
                req = reqs[i];
                if (ioctl(sock, SIOCGIFADDR, &req) < 0) {
                    free(entry);
                    continue;
                }
                const struct sockaddr_in *sin =
                    reinterpret_cast<const struct sockaddr_in *>(&req.ifr_addr);
                // An address that cannot be converted is kept as an empty string, and the entry is
                // still added.
                if (!inet_ntop(AF_INET, &sin->sin_addr, entry->ip_addr, sizeof entry->ip_addr))
                    entry->ip_addr[0] = '\0';
                // ifr_name may fill all IFNAMSIZ bytes without a terminator; the precision bounds
                // the read, and snprintf cuts to if_name's 30 bytes.
                snprintf(entry->if_name, sizeof entry->if_name, "%.*s", IFNAMSIZ,
                         reqs[i].ifr_name);

                const unsigned char *m = entry->mac_addr;
                QYRA_LOG_DBG("*******************");
                QYRA_LOG_DBG("%s", entry->if_name);
                QYRA_LOG_DBG("\tip address %s", entry->ip_addr);
                QYRA_LOG_DBG("\tmac address %02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2],
                             m[3], m[4], m[5]);
                QYRA_LOG_DBG("*******************");
                if_list_entry_add(entry);
            }
        }
        close(sock);
    }

    m_if_mutex.Unlock();
    // Called after Unlock because if_list_count locks the same mutex.
    QYRA_LOG_DBG("found '%u' interfaces:", if_list_count());
    return result;
}

unsigned int cQYRA_NETIF::if_list_count()
{
    wxMutexLocker lock(m_if_mutex);
    return m_if_count;
}

int cQYRA_NETIF::if_list_entry_get(unsigned index, char *name, char *ip, unsigned char *mac)
{
    wxMutexLocker lock(m_if_mutex);
    // Whole fields are copied, so ip needs 40 bytes, mac 6 and a non-null name 30.
    if (!ip || !mac || index >= m_if_count)
        return QYRA_STATUS_OPEN_FAILED;
    sNETIF *e = m_if_list;
    for (unsigned i = 0; e && i < index; i++)
        e = e->next;
    if (!e)
        return QYRA_STATUS_OPEN_FAILED;
    if (name)
        memcpy(name, e->if_name, sizeof e->if_name);
    memcpy(ip, e->ip_addr, sizeof e->ip_addr);
    memcpy(mac, e->mac_addr, sizeof e->mac_addr);
    return QYRA_STATUS_OK;
}

void cQYRA_NETIF::if_list_entry_add(sNETIF *entry)
{
    if (!entry) {
        QYRA_LOG_ASSERT();
        abort();
    }
    entry->next = nullptr;
    if (!m_if_list) {
        m_if_list = entry;
    } else {
        // Appending walks to the tail, so each add costs one step per entry already in the list.
        sNETIF *tail = m_if_list;
        while (tail->next)
            tail = tail->next;
        tail->next = entry;
    }
    m_if_count++;
}

void cQYRA_NETIF::if_list_clear()
{
    wxMutexLocker lock(m_if_mutex);
    QYRA_LOG_DBG("start - list contains '%u' entries", m_if_count);
    unsigned freed = 0;
    while (m_if_list) {
        sNETIF *next = m_if_list->next;
        free(m_if_list);
        m_if_list = next;
        freed++;
    }
    m_if_count = 0;
    QYRA_LOG_DBG("end - cleared '%u' entries", freed);
}
