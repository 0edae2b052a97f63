// Topology push with NVIDIA's nvidia-settings tool: one MetaMode for all
// outputs. The tool's output is logged, not examined.
#include "qyra_disp.h"
#include "qyra_disp_push.h"
#include "qyra_disp_xconn.h"
#include "qyra_log.h"
#include "qyra_status.h"

const char *const QYRA_DISP_NVSETTINGS_PATH = "/usr/bin/nvidia-settings";

namespace {
// The MetaMode's rotation texts; anything else is 0.
const char *const ROTATION_TEXTS[4] = {"0", "90", "180", "270"};
} // namespace

sQYRA_DISP_CMD nvsettings_push_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t,
                                   const sQYRA_DISP_GPU_OUTPUTS_STRUCT &outputs)
{
    // Entries each end in a comma; the last comma gives way to the closing
    // quote of the value.
    std::string value;
    // Every slot up to the maximum is examined, not just num_disp of them; unsized slots add
    // nothing.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = t.disp[i];
        if (d.width == 0 || d.height == 0)
            continue;
        // Example: portnum 2, 1920x1080 at 0,0 with rotation 1 adds " DPY-2: 1920x1080 +0+0
        // {Rotation=90},". A rotation code above 3 is written as 0.
        value += " DPY-" + std::to_string(t.port[i].portnum) + ": " + std::to_string(d.width) +
                 "x" + std::to_string(d.height) + " +" + std::to_string(d.pos_x) + "+" +
                 std::to_string(d.pos_y) + " {Rotation=" + ROTATION_TEXTS[d.rotation < 4 ? d.rotation : 0] + "},";
    }
    const unsigned count = std::min<uint32_t>(outputs.count, QYRA_DISP_MAX_GPU_OUTPUTS);
    for (unsigned j = 0; j < count; j++) {
        // An output that no sized slot uses is listed at 0x0, for example " DPY-3: 0x0 ,".
        if (!disp_push_portnum_used(t, outputs.port[j].portnum))
            value += " DPY-" + std::to_string(outputs.port[j].portnum) + ": 0x0 ,";
    }
    // Drops the final comma when there are entries. With no sized slot and no listed output, the
    // value stays empty.
    if (!value.empty())
        value.pop_back();

    sQYRA_DISP_CMD cmd;
    cmd.add(QYRA_DISP_NVSETTINGS_PATH);
    cmd.add("--display");
    cmd.add(QYRA_DISP_X_DISPLAY);
    cmd.add("-a");
    // The argument holds the bare value; only the logged text wraps it in double quotes.
    cmd.add("CurrentMetaMode=" + value, "CurrentMetaMode=\"" + value + "\"");
    // Changes only the logged text; argv is left as it is.
    cmd.text += " 2>&1";
    return cmd;
}

int cQYRA_DISP::push_topology_nvsettings(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO * /*client_topo*/,
                                         const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO * /*host_topo*/,
                                         sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                         const sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs,
                                         int /*disable_mask*/, int *failed_mask,
                                         uint32_t *push_type)
{
    QYRA_LOG_DBG("Pushing topology with %s", QYRA_DISP_NVSETTINGS_PATH);
    QYRA_LOG_DBG("Using push_type 0x%04x.", *push_type);
    disp_push_modes_resolve(this, new_topo);
    const uint32_t primary = new_topo->primary;
    // The primary is only logged here, and only when its index is in range and its slot has a
    // size; the MetaMode carries no primary.
    if (primary < QYRA_QOVIX_MAX_DISP && new_topo->disp[primary].width != 0 &&
        new_topo->disp[primary].height != 0)
        QYRA_LOG_DBG("NOT setting %s as primary", qyra_text(new_topo->port[primary].port_name).s);

    const sQYRA_DISP_CMD cmd = nvsettings_push_cmd(*new_topo, *outputs);
    *failed_mask = 0;
    // Neither the start result nor the tool's lines are examined, so failed_mask stays 0 and the
    // push always reports OK.
    disp_push_cmd_run(__func__, cmd, QYRA_LOG_LEVEL_DEBUG, nullptr);
    return QYRA_STATUS_OK;
}
