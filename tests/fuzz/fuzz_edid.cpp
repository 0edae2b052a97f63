// The EDID texts of an output property of any length and format, and the
// monitor records built from them (duplicate test, topology log).
//
// Input: byte 0 picks the property's format (8, 16, 32 or another value);
// the rest is the property's data, exactly as long as the input says.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "qyra_disp.h"
#include "qyra_log.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The debug lines go nowhere: the formatting still runs.
    const int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    qyra_log_init('u', QYRA_LOG_LEVEL_DEBUG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int formats[4] = {8, 16, 32, 0};
    const int format = formats[data[0] & 3];
    const size_t len = size - 1;
    // A copy of exactly len bytes, so that a read past its end is caught.
    unsigned char *prop = (unsigned char *)malloc(len ? len : 1);
    if (len)
        memcpy(prop, data + 1, len);

    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo;
    memset(&topo, 0, sizeof topo);
    const int rc = cQYRA_DISP::edid_mon_fill(&topo.mon[0], prop, len, format);
    if (rc == 0 && (format != 8 || len < 128))
        abort(); // a property that is no EDID must not fill a record
    free(prop);

    // The same bytes as raw monitor records and port names: fields without
    // terminators, as a record from the card may hold them.
    const size_t nmon = len < sizeof topo.mon ? len : sizeof topo.mon;
    memcpy(topo.mon, data + 1, nmon);
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const size_t off = nmon + i * sizeof topo.port[i].port_name;
        if (off < len)
            memcpy(topo.port[i].port_name, data + 1 + off,
                   len - off < sizeof topo.port[i].port_name ? len - off
                                                             : sizeof topo.port[i].port_name);
    }
    topo.primary = data[0] >> 2;
    cQYRA_DISP::edid_data_unique(topo.mon, 4);
    cQYRA_DISP::log_topo("fuzz", &topo);
    return 0;
}
