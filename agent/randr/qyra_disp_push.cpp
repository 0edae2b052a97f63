// The client's layout turned into a new host layout (each client monitor
// placed on the host output that shows the same monitor) and handed to the
// push method the flag word selects. No X server is needed here.
#include "qyra_disp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "qovix_agent_topo.h"
#include "qyra_disp_push.h"
#include "qyra_log.h"
#include "qyra_status.h"

namespace {

bool port_listed(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, const char *name)
{
    for (unsigned k = 0; k < QYRA_QOVIX_MAX_DISP; k++)
        if (strncmp(t.port[k].port_name, name, sizeof t.port[k].port_name) == 0)
            return true;
    return false;
}

} // namespace

void sQYRA_DISP_CMD::add(const std::string &arg, const std::string &shown)
{
    // argv keeps the raw argument for the run, while text is the readable line used for the log.
    argv.push_back(arg);
    if (!text.empty())
        text += ' ';
    text += shown;
}

void sQYRA_DISP_CMD::add_quoted(const std::string &arg)
{
    // The log shows the quoted form; the argument that is run stays unquoted.
    add(arg, qyra_cmd_quoted(arg));
}

int disp_push_dpi(int height_px, int height_mm)
{
    constexpr int DPI_FALLBACK = 96;
    // Pixels per inch: 1080 px over 300 mm gives 91; a height of 0 mm or a result of 0 or less
    // falls back to 96.
    const int dpi = height_mm != 0 ? (int)(height_px * 25.4 / height_mm) : 0;
    return dpi > 0 ? dpi : DPI_FALLBACK;
}

bool disp_push_portnum_used(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, uint32_t portnum)
{
    // Only present displays count, so ports kept only to be switched off never make a portnum
    // used.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++)
        if (qovix_topo_disp_present(t.disp[i]) && t.port[i].portnum == portnum)
            return true;
    return false;
}

void disp_push_modes_resolve(cQYRA_DISP *disp, sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *t)
{
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = t->disp[i];
        if (qovix_topo_disp_present(d))
            disp->find_display_res(&d.width, &d.height, &d.rate, t->port[i].portnum);
    }
}

int disp_push_cmd_run(const char *func, const sQYRA_DISP_CMD &cmd, int line_level,
                      const tQYRA_CMD_LINE_FN &on_line)
{
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "%s", cmd.text.c_str());
    const int rc = qyra_cmd_run(
        cmd.argv,
        [&](const char *line) {
            // Each output line is logged at the caller's level before being passed to the caller's
            // handler.
            qyra_log_write(line_level, func, "%s", line);
            if (on_line)
                on_line(line);
        },
        nullptr);
    if (rc != 0) {
        // errno is read straight after the run so that the logging calls cannot change it first.
        const int e = errno;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "popen() failed, code=%d (%s)", e, strerror(e));
        return QYRA_STATUS_FAILURE;
    }
    return QYRA_STATUS_OK;
}

int cQYRA_DISP::gen_new_host_topo(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                                  const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                  sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo, int disable_mask)
{
    const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &c = *client_topo;
    const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &h = *host_topo;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t = *new_topo;
    // Zeroed so that slots not filled below stay absent and have empty port names.
    memset(&t, 0, sizeof t);

    unsigned n = 0;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        if (!qovix_topo_disp_present(c.disp[i]))
            continue;
        int found = -1;
        // A client monitor without an id can never match a host monitor and is dropped.
        if (qovix_topo_mon_has_id(c.mon[i])) {
            for (unsigned j = 0; j < QYRA_QOVIX_MAX_DISP && found < 0; j++)
                if (qovix_topo_mon_equal(c.mon[i], h.mon[j]))
                    found = (int)j;
        }
        if (found < 0) {
            QYRA_LOG_DBG("Client Display [%s] not found on host.", qyra_text(c.mon[i].name).s);
            continue;
        }
        // Entries are packed: the geometry comes from the client and the monitor and port from the
        // host slot that was found, so client slot 2 may land in slot 0.
        t.disp[n] = c.disp[i];
        t.mon[n] = h.mon[found];
        t.port[n] = h.port[found];
        // When the client's primary monitor is not found on the host, primary keeps its zeroed
        // value 0.
        if (i == c.primary)
            t.primary = n;
        n++;
    }
    t.num_disp = n;

    // Host outputs that show no client monitor follow with a zero display
    // entry: they will be switched off.
    unsigned next = n;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        QYRA_LOG_DBG("old_host_disp %d: port %d, (%s)", i, (int)h.port[i].portnum,
                     qyra_text(h.port[i].port_name).s);
        // Host ports are appended only while free slots remain and only when their name is not
        // already listed.
        if (next < QYRA_QOVIX_MAX_DISP && !port_listed(t, h.port[i].port_name))
            t.port[next++] = h.port[i];
    }

    log_topo("gen_new_host_topo: client", &c);
    log_topo("gen_new_host_topo: h_orig", &h);
    log_topo("gen_new_host_topo:  h_new", &t);

    qovix_topo_normalize(&t);
    log_topo("gen_new_host_topo: h_norm", &t);

    if (disable_mask != 0) {
        QYRA_LOG_DBG("Disable Mask is: %d", disable_mask);
        for (unsigned k = 0; k < t.num_disp; k++) {
            // Mask bits refer to positions in the packed new record, not to client slots: a mask
            // of 2 blanks the second matched display.
            if (disable_mask & (1 << k)) {
                QYRA_LOG_DBG("Disable Mask set: Disabling Display %d", k);
                t.disp[k].width = 0;
                t.disp[k].height = 0;
            }
        }
    }

    log_topo("gen_new_host_topo", &t);
    // This failure happens only when no client monitor was found on the host; push_topology_to_os
    // then reports success without pushing anything.
    if (t.num_disp == 0) {
        QYRA_LOG_ERR("No displays in New Host Topo.");
        return QYRA_STATUS_FAILURE;
    }
    return QYRA_STATUS_OK;
}

int cQYRA_DISP::push_topology_to_os(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                                    const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                    sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs, int disable_mask,
                                    int *failed_mask, uint32_t *push_type)
{
    QYRA_LOG_DBG("Pushing display topology to host.");
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO new_topo;
    if (gen_new_host_topo(client_topo, host_topo, &new_topo, disable_mask) != 0) {
        QYRA_LOG_INFO("No displays to enable.");
        return QYRA_STATUS_OK;
    }
    // The bits are tested in this order and only the first one set chooses the method: a word with
    // both the xrandr command and nvsettings bits uses the command.
    if (*push_type & QYRA_TOPO_PUSH_LIBXRANDR)
        return push_topology_libxrandr(client_topo, host_topo, &new_topo, outputs, disable_mask,
                                       failed_mask, push_type);
    if (*push_type & QYRA_TOPO_PUSH_XRANDR_CMD)
        return push_topology_xrandr_cmd(client_topo, host_topo, &new_topo, outputs,
                                        disable_mask, failed_mask, push_type);
    if (*push_type & QYRA_TOPO_PUSH_NVSETTINGS)
        return push_topology_nvsettings(client_topo, host_topo, &new_topo, outputs,
                                        disable_mask, failed_mask, push_type);
    // No push method bit is set, so the generated layout is not applied.
    QYRA_LOG_DBG("Topology push disabled.");
    return QYRA_STATUS_OK;
}
