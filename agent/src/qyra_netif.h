// The workstation's own network interfaces that are up, are not loopback and
// carry an IPv4 address, in the order the kernel reports them.
#pragma once

#include <wx/thread.h>

class cQYRA_NETIF {
public:
    struct sNETIF {
        sNETIF *next;
        char if_name[30];
        char ip_addr[40];
        unsigned char mac_addr[6];
    };

    cQYRA_NETIF(); // queries the interfaces
    ~cQYRA_NETIF();
    cQYRA_NETIF(const cQYRA_NETIF &) = delete;
    cQYRA_NETIF &operator=(const cQYRA_NETIF &) = delete;

    // Appends the current interfaces: 0, or -500 on failure.
    int if_query();
    unsigned int if_list_count();
    // Copies entry `index` (name may be null): 0, or -510 when ip or mac is
    // null or the index is out of range.
    int if_list_entry_get(unsigned index, char *name, char *ip, unsigned char *mac);
    // Appends at the tail; the caller holds the mutex.
    void if_list_entry_add(sNETIF *entry);
    void if_list_clear();

private:
    sNETIF *m_if_list;
    unsigned int m_if_count;
    wxMutex m_if_mutex;
};
