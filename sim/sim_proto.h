// Wire format between the interposer, the control clients and the card
// simulator. One Unix stream socket, $QOVIX_SIM_DIR/card.sock; every connection
// starts with a hello that says what it is, and the simulator answers it with
// one int32 (0, or -ENOENT when that device is absent).
//
// Device connection, then per request:
//   -> sQOVIX_SIM_REQ_HDR, then `size` record bytes
//   <- sQOVIX_SIM_ANS_HDR, then `size` record bytes (the record as answered)
// Control connection: text lines, one command per line; see sim/README.md.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t QOVIX_SIM_MAGIC = 0x51535631; // "QSV1"
constexpr const char *QOVIX_SIM_SOCK_NAME = "card.sock";

enum eQOVIX_SIM_CONN_KIND : uint32_t {
    QOVIX_SIM_CONN_HCC = 0,
    QOVIX_SIM_CONN_HDC = 1,
    QOVIX_SIM_CONN_CTL = 2,
};

#pragma pack(push, 1)
struct sQOVIX_SIM_HELLO {
    uint32_t magic;
    uint32_t kind; // eQOVIX_SIM_CONN_KIND
    int32_t pid;
};

struct sQOVIX_SIM_REQ_HDR {
    uint32_t code;
    uint32_t size;
    int32_t pid; // the caller at the time of the request (a forked child keeps the link)
};

struct sQOVIX_SIM_ANS_HDR {
    int32_t result;
    int32_t err; // errno when result < 0
    uint32_t size;
};
#pragma pack(pop)

// FNV-1a over a cursor shape bitmap (the bytes after the 20-byte header), as
// `get cursor` and `get client_slot` print it ("0x%08x").
inline uint32_t qovix_sim_bmp_hash(const uint8_t *data, size_t len)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < len; i++)
        h = (h ^ data[i]) * 16777619u;
    return h;
}
