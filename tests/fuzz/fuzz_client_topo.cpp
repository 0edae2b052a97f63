// Fuzz target: the client topology as the card returns it (the 272-byte
// record of the cached topology request, shorter input padded with zeros)
// through the session engine's checks, normalisation, match, client-ordered
// host topology and screen list. Build (standalone):
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined -Iagent/src -Ilink/src \
//     tests/fuzz/fuzz_client_topo.cpp agent/src/qovix_agent_topo.cpp \
//     link/src/qyra_status.cpp -o fuzz_client_topo
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qovix_agent_topo.h"

namespace {

// What the link makes of the card's record: every slot copied, rotation
// folded to 0..3, a rate sentinel in an empty slot counted and zeroed.
void client_from_card(const sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT &req, sQOVIX_TOPO *t)
{
    memset(t, 0, sizeof *t);
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const auto &e = req.disp[i];
        uint8_t rate = req.rate[i];
        bool empty = e.width == 0 || e.height == 0;
        if (!empty) {
            t->num_disp++;
        } else if (rate == QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NO_CACHING ||
                   rate == QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE) {
            rate = 0;
            t->num_disp++;
        }
        auto &d = t->disp[i];
        d.pos_x = e.pos_x;
        d.pos_y = e.pos_y;
        d.width = e.width;
        d.height = e.height;
        d.rotation = e.rotation <= 2 ? e.rotation : 3;
        d.rate = rate;
        memcpy(t->mon[i].vid, req.mon[i].vid, sizeof t->mon[i].vid);
        memcpy(t->mon[i].pid, req.mon[i].pid, sizeof t->mon[i].pid);
        memcpy(t->mon[i].serial, req.mon[i].serial, sizeof t->mon[i].serial);
        memcpy(t->mon[i].name, req.mon[i].name, sizeof t->mon[i].name);
    }
    t->primary = req.primary;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT req;
    memset(&req, 0, sizeof req);
    memcpy(&req, data, size < sizeof req ? size : sizeof req);

    sQOVIX_TOPO client;
    client_from_card(req, &client);
    qovix_topo_normalize_client(&client);
    bool usable = qovix_topo_client_settings_ok(client);

    // A usable topology has X positions (16-bit) and rates on every display.
    if (usable) {
        for (const auto &d : client.disp) {
            if (!qovix_topo_disp_present(d))
                continue;
            if (d.pos_x < -32768 || d.pos_x > 32767 || d.pos_y < -32768 || d.pos_y > 32767 ||
                d.rate == 0)
                __builtin_trap();
        }
    }

    // The client as a host topology (its own monitors in its own places), and
    // the rest of the exchange on it.
    sQOVIX_TOPO host = client;
    host.normalized = 0;
    host.num_disp = qovix_topo_present_count(host);
    qovix_topo_match(&host, client);

    sQOVIX_TOPO sorted;
    qovix_topo_sort_like_client(host, client, &sorted);
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
    uint32_t pw = 0, ph = 0;
    if (qovix_topo_send_record(sorted, &send, &pw, &ph) == 0 && (pw == 0 || ph == 0))
        __builtin_trap(); // a primary size of 0 makes the card refuse the send

    sQOVIX_TOPO_SCREEN_PICK picks[QYRA_QOVIX_MAX_DISP];
    unsigned n = qovix_topo_screen_picks(host, client, picks);
    if (n > QYRA_QOVIX_MAX_DISP)
        __builtin_trap();
    for (unsigned i = 0; i < n; i++)
        if (picks[i].slot >= QYRA_QOVIX_MAX_DISP ||
            (picks[i].mon != QOVIX_TOPO_SCREEN_NO_MON && picks[i].mon > QYRA_QOVIX_MAX_DISP))
            __builtin_trap();
    return 0;
}
