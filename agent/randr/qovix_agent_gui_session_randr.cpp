// The main build's session state machine: one step per heartbeat from a new
// connection to the check state, the client's topology read from the card
// and pushed into the X server, and the host's topology sent back to the card
// in the client's slot order. The rules that need neither X nor the frame are
// in qovix_agent_topo.cpp; the helpers below log under the operation they are
// a step of.
#include <unistd.h>

#include <cstring>

#include "qovix_agent_gui.h"
#include "qovix_agent_topo.h"
#include "qyra_log.h"
#include "qyra_status.h"

#define OP_DBG(op, ...) qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, __VA_ARGS__)
#define OP_ERR(op, ...) qyra_log_write(QYRA_LOG_LEVEL_ERROR, op, __VA_ARGS__)

namespace {

// The names are in the order of the state values 0 to 7 of eQYRA_AGENT_GUI_STATE, and
// heartbeat_start gets this table with its count, so a state added to the enum needs its name at
// the same position here.
const char *const state_str_tbl[] = {
    "QYRA_AGENT_GUI_DISCONNECTED_STATE",
    "QYRA_AGENT_GUI_SESS_START_STATE",
    "QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE",
    "QYRA_AGENT_GUI_READ_HOST_TOPO_STATE",
    "QYRA_AGENT_GUI_READ_HOST_TOPO_STATE2",
    "QYRA_AGENT_GUI_PUSH_TOPO_STATE",
    "QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE",
    "QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE",
};
constexpr int STATE_COUNT = sizeof state_str_tbl / sizeof state_str_tbl[0];

#define STAR_LINE "****************************************************************************"
// sizeof counts the terminating NUL, so 77 bytes means exactly 76 asterisks; a changed banner
// width fails the build until the assertion is changed too.
static_assert(sizeof STAR_LINE == 77, "a line of 76 asterisks");

constexpr int FEAT_STAT_LOG_PERIOD = 30; // heartbeats between feature status lines

const char *const HB = "heartbeat";
const char *const PUSH = "push_client_topology";

// Refreshes m_host_topo and m_os_topo_changed together; check_topo_change and
// screen_topology_changed act on that flag, and push_to_os clears it after its own reread.
void host_read(cQOVIX_AGENT_GUI &f)
{
    f.m_disp.get_os_topology(&f.m_host_topo, &f.m_os_topo_changed);
}

// Called before each new push sequence: the retry budget is refilled, and the busy count and the
// read count that push_client_topology hands to qovix_sess_push_deferred start again from zero.
void push_counters_reset(cQOVIX_AGENT_GUI &f)
{
    f.m_host_push_retry = QOVIX_SESS_HOST_PUSH_RETRY;
    f.m_host_push_busy_cnt = 0;
    f.m_host_topo_read_cnt = 0;
}

void host_changed_log(cQOVIX_AGENT_GUI &f, const char *text)
{
    OP_DBG(HB, STAR_LINE);
    OP_DBG(HB, "%s", text);
    OP_DBG(HB, STAR_LINE);
    cQYRA_DISP::log_topo("  Host", &f.m_host_topo);
}

// State 1: the session has just connected.
void session_start(cQOVIX_AGENT_GUI &f)
{
    f.send_kbd_repeat_settings();
    f.m_client_topo_status = f.client_cache_topology_get();
    // The host is read even while the client topology is pending, so m_host_topo holds the current
    // layout before the screen list below or any later state uses it.
    host_read(f);
    if (qovix_sess_client_topo_pending(f.m_client_topo_status)) {
        OP_DBG(HB, "Changing state to read client topo again");
        f.m_client_read_retry = QOVIX_SESS_CLIENT_READ_RETRY;
        f.m_state = QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE;
        return;
    }
    // The screen list is built from both topologies, so it needs both reads above; it is not built
    // while the client read is pending.
    f.init_screen_list_from_topo();
    // A push is only considered when the client topology was read with status OK and holds at
    // least one display; the host is then read on the next heartbeat, in state 3.
    if (f.m_client_topo_status == QYRA_STATUS_OK && f.m_client_topo.num_disp != 0) {
        OP_DBG(HB, "Changing state to read host topo");
        f.m_state = QYRA_AGENT_GUI_READ_HOST_TOPO_STATE;
        return;
    }
    OP_DBG(HB, "Not pushing topo: topo status=%d, # client disp=%d", f.m_client_topo_status,
           (int)f.m_client_topo.num_disp);
    // With no push in this session the retry budget is zeroed, as use_client_topology does when it
    // refuses, before the host topology goes to the client.
    f.m_host_push_retry = 0;
    f.send_topo_to_client();
}

// State 2: the client topology was not ready; read it again.
void read_client_topo(cQOVIX_AGENT_GUI &f)
{
    f.m_client_topo_status = f.client_cache_topology_get();
    // While this allows it, the state stays 2 and the budget from session_start drops by one per
    // heartbeat, so the read is repeated on each heartbeat until the helper refuses.
    if (qovix_sess_client_read_again(f.m_client_topo_status, f.m_client_read_retry)) {
        f.m_client_read_retry--;
    } else if (f.m_client_topo_status == QYRA_STATUS_OK && f.m_client_topo.num_disp != 0) {
        OP_DBG(HB, "Changing state to read host topo");
        f.m_state = QYRA_AGENT_GUI_READ_HOST_TOPO_STATE;
    } else {
        OP_DBG(HB, "Not pushing client topo: client topo status=%d, read retry=%d, # client disp=%d",
               f.m_client_topo_status, f.m_client_read_retry, (int)f.m_client_topo.num_disp);
        f.m_host_push_retry = 0;
        f.send_topo_to_client();
    }
}

// State 4: read the host again, compare it with the client, decide on a push.
void compare_host_with_client(cQOVIX_AGENT_GUI &f)
{
    host_read(f);
    cQYRA_DISP::log_topo("  Host", &f.m_host_topo);
    // The flag comes from the read above; this function only logs it and does not clear it.
    if (f.m_os_topo_changed)
        host_changed_log(f, "OS Topology Changed_");
    // active feeds only m_mon_info_ok here: the push decision rests on use_client_topology alone,
    // and push_client_topology skips a push whose layout is already active.
    int active = qovix_topo_match(&f.m_host_topo, f.m_client_topo);
    OP_DBG(HB, "client topo active is %d", active);
    cQYRA_DISP::log_topo("Client", &f.m_client_topo);
    cQYRA_DISP::log_topo("  Host", &f.m_host_topo);
    if (f.use_client_topology() == QYRA_STATUS_OK) {
        OP_DBG(HB, "client topo desired. changing state to push topology");
        push_counters_reset(f);
        f.m_state = QYRA_AGENT_GUI_PUSH_TOPO_STATE;
        return;
    }
    // m_mon_info_ok is only raised here, never lowered, so it keeps its earlier value when the
    // layouts differ.
    if (active)
        f.m_mon_info_ok = 1;
    f.m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
}

// State 7, step 5: a new layout asked for by a software client.
void soft_client_topo_check(cQOVIX_AGENT_GUI &f)
{
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT async_topo;
    memset(&async_topo, 0, sizeof async_topo);
    uint32_t id = 0;
    // A failed async read or an id equal to the last handled one ends the check, so each new id is
    // acted on once.
    if (f.m_qovix_link.async_disp_topology_get(&async_topo, &id) != QYRA_STATUS_OK ||
        id == f.m_soft_client_topo_id)
        return;
    cQYRA_DISP::log_topo("client:", &f.m_client_topo);
    OP_DBG(HB, "soft client sent async topo (async_id=%d, last=%d)", (int)id,
           (int)f.m_soft_client_topo_id);
    // The async record serves only for its id; the client topology is read again from the card's
    // cache and compared with the host.
    if (f.client_cache_topology_get() == QYRA_STATUS_OK) {
        cQYRA_DISP::log_topo("client:", &f.m_client_topo);
        if (!qovix_topo_match(&f.m_host_topo, f.m_client_topo)) {
            OP_DBG(HB, "soft client updated topology, pushing new topology");
            if (f.use_client_topology() == QYRA_STATUS_OK) {
                push_counters_reset(f);
                f.push_client_topology_and_update_state();
            }
        }
    }
    // The id is stored even when the cache read failed or no push ran, so that layout is not tried
    // again unless the client sends a new id.
    f.m_soft_client_topo_id = id;
}

// State 7: watch the feature status, Zumi tablets, a pending push, host layout
// changes and a software client's layout.
void check_topo_change(cQOVIX_AGENT_GUI &f)
{
    // With a period of 30 the line is logged on heartbeat counts 0, 30, 60 and so on.
    if (f.m_heartbeat_cnt % FEAT_STAT_LOG_PERIOD == 0)
        OP_DBG(HB, "last feature status (cnt=%d stat=0x%X), client send topo retry=%d",
               (int)f.m_last_feat_cnt, f.m_last_feat_stat, f.m_client_send_topo_retry);
    f.feature_status_check(false);

    // The flag is set by host_topology_send and cleared by push_client_topology once a push
    // actually runs.
    if (f.m_client_push_pending) {
        // A push that the client topology does not allow is no longer due.
        if (f.use_client_topology() == QYRA_STATUS_OK)
            f.push_client_topology_and_update_state();
        else
            f.m_client_push_pending = 0;
    } else if (f.m_os_topo_changed) {
        // A host change is only reported when no push is pending, and this function does not clear
        // the flag.
        host_changed_log(f, "OS Topology Changed");
        f.send_topo_to_client();
    }

    if (f.m_qovix_link.is_client_sc())
        soft_client_topo_check(f);
}

// display_topology_send with an active session: 1 when a push of the client
// topology is due instead, else the status of the send.
int host_topology_send(cQOVIX_AGENT_GUI &f)
{
    const char *op = "display_topology_send";
    // A fresh read makes the topology sent match the layout at send time, not the last state
    // step's read.
    host_read(f);
    unsigned host_count = qovix_topo_present_count(f.m_host_topo);

    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO sorted;
    qovix_topo_sort_like_client(f.m_host_topo, f.m_client_topo, &sorted);
    // For example, a host with 3 present displays whose sorted copy holds 2 gives a pending push
    // when the client has displays and a push method is selected; the function then returns 1 and
    // sends nothing.
    unsigned sorted_count = qovix_topo_present_count(sorted);
    // Without a push method the host cannot follow: its topology is sent as it is.
    f.m_client_push_pending = sorted_count != host_count && f.m_client_topo.num_disp != 0 &&
                              qovix_sess_push_selected(f.m_push_type);

    cQYRA_DISP::log_topo("  Host:", &f.m_host_topo);
    cQYRA_DISP::log_topo("Client:", &f.m_client_topo);
    cQYRA_DISP::log_topo("Sorted", &sorted);
    if (f.m_client_push_pending) {
        OP_DBG(op, "Display count of Host topo differs from topo sent to client. Push to host needed.");
        return 1;
    }

    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
    uint32_t primary_width = 0, primary_height = 0;
    // On a failed record the status is returned before twinview or the primary size are touched.
    int rv = qovix_topo_send_record(sorted, &send, &primary_width, &primary_height);
    if (rv != QYRA_STATUS_OK)
        return rv;
    f.m_twinview_active = 1;
    f.m_primary_width = primary_width;
    f.m_primary_height = primary_height;
    OP_DBG(op, "primary_width=%d, primary_height=%d", (int)f.m_primary_width,
           (int)f.m_primary_height);
    OP_DBG(op, "Sending topo to client");
    return f.m_qovix_link.disp_topology_send(&send, (int)f.m_primary_width,
                                             (int)f.m_primary_height, f.m_twinview_active);
}

// The host shows another number of displays than the client has. Both are
// counted as present displays: the card's count of the client's also holds
// slots with a width or a height only.
bool host_count_differs(const cQOVIX_AGENT_GUI &f)
{
    // Used after each push to count a differing number as a failed display, even when the push
    // call returned OK.
    return qovix_topo_present_count(f.m_host_topo) != qovix_topo_present_count(f.m_client_topo);
}

// One push of the client topology; with `reread` the host is read again and
// the change it shows is the push's own.
int push_to_os(cQOVIX_AGENT_GUI &f, int disable_mask, int *failed_mask, uint32_t *push_type,
               bool reread)
{
    int rv = f.m_disp.push_topology_to_os(&f.m_client_topo, &f.m_host_topo, &f.m_gpu_outputs,
                                          disable_mask, failed_mask, push_type);
    if (reread) {
        host_read(f);
        // Clearing the flag keeps check_topo_change from sending, and screen_topology_changed from
        // rebuilding, for a change the push made itself.
        f.m_os_topo_changed = 0;
    }
    return rv;
}

// A push left displays failed: switch them off, then push once more.
int push_reset_and_retry(cQOVIX_AGENT_GUI &f, int failed_mask)
{
    OP_ERR(PUSH, "Topo push failed.");
    // Each sleep blocks the heartbeat for one second, so this path holds up the caller for at
    // least two seconds.
    sleep(1);
    OP_ERR(PUSH, "Trying topo reset...");
    // The reset gets the failed mask inverted as its disable mask and is not read back; only the
    // push below rereads the host.
    push_to_os(f, ~failed_mask, &failed_mask, &f.m_push_type, false);
    sleep(1);
    OP_ERR(PUSH, "Retrying topo push.");
    int rv = push_to_os(f, 0, &failed_mask, &f.m_push_type, true);
    // Any error or display still failed ends the sequence: the retry budget is zeroed and BUSY is
    // returned, which push_client_topology_and_update_state counts towards its busy limit.
    if (rv != QYRA_STATUS_OK || failed_mask) {
        OP_ERR(PUSH, "Topo Push Retry FAILED. Giving up.");
        f.m_host_push_retry = 0;
        return QYRA_STATUS_BUSY;
    }
    OP_ERR(PUSH, "Topo Push Retry OK.");
    OP_DBG(PUSH, "Successfully pushed client topo!!!");
    return QYRA_STATUS_OK;
}

// A push that failed without failed displays (or left panning): once more.
int push_retry(cQOVIX_AGENT_GUI &f)
{
    OP_ERR(PUSH, "Retrying topo push.");
    int failed_mask = 0;
    // The failed mask of this retry is not examined; success needs an OK status and no panning on
    // the host just reread.
    int rv = push_to_os(f, 0, &failed_mask, &f.m_push_type, true);
    if (rv != QYRA_STATUS_OK || qovix_topo_any_panning(f.m_host_topo)) {
        OP_ERR(PUSH, "Topo Push Retry FAILED. Giving up.");
        f.m_host_push_retry = 0;
        return QYRA_STATUS_FAILURE;
    }
    OP_ERR(PUSH, "Topo Push Retry OK.");
    return QYRA_STATUS_OK;
}

} // namespace

// ---------------------------------------------------------------- heartbeat
void cQOVIX_AGENT_GUI::heartbeat()
{
    // A closing agent takes no further step.
    if (!heartbeat_start(state_str_tbl, STATE_COUNT))
        return;

    switch (m_state) {
    case QYRA_AGENT_GUI_DISCONNECTED_STATE:
        break;
    case QYRA_AGENT_GUI_SESS_START_STATE:
        session_start(*this);
        break;
    case QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE:
        read_client_topo(*this);
        break;
    case QYRA_AGENT_GUI_READ_HOST_TOPO_STATE:
        host_read(*this);
        cQYRA_DISP::log_topo("  Host", &m_host_topo);
        m_state = QYRA_AGENT_GUI_READ_HOST_TOPO_STATE2;
        break;
    case QYRA_AGENT_GUI_READ_HOST_TOPO_STATE2:
        compare_host_with_client(*this);
        break;
    case QYRA_AGENT_GUI_PUSH_TOPO_STATE:
        QYRA_LOG_DBG("Checking OS topo...");
        host_read(*this);
        if (use_client_topology() == QYRA_STATUS_OK)
            push_client_topology_and_update_state();
        break;
    case QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE:
        send_topo_step();
        break;
    case QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE:
        check_topo_change(*this);
        break;
    default:
        QYRA_LOG_ERR("Unsupported state %d", m_state);
        m_state = QYRA_AGENT_GUI_DISCONNECTED_STATE;
        break;
    }
}

// ---------------------------------------------------------------- client topology
int cQOVIX_AGENT_GUI::use_client_topology()
{
    int edid_ok = cQYRA_DISP::edid_data_unique(m_client_topo.mon, (int)m_client_topo.num_disp);
    // Also a layout X cannot take (outside its 16-bit range, no refresh rate)
    // is no usable setting.
    int settings_ok = qovix_topo_client_settings_ok(m_client_topo) ? 1 : 0;
    if (!edid_ok || !settings_ok) {
        QYRA_LOG_DBG("Not pushing client topo to host: edid_ok=%d, client_settings_ok=%d", edid_ok,
                     settings_ok);
        // Both refusals zero the push retry budget and return the same status, so callers cannot
        // tell which check refused.
        m_host_push_retry = 0;
        return QYRA_STATUS_TOPO_UNUSABLE;
    }
    // Even a usable layout is refused when m_push_type selects no push method;
    // push_client_topology may change m_push_type after panning.
    if (!qovix_sess_push_selected(m_push_type)) {
        QYRA_LOG_DBG("Not pushing client topo to host: topology push disabled");
        m_host_push_retry = 0;
        return QYRA_STATUS_TOPO_UNUSABLE;
    }
    return QYRA_STATUS_OK;
}

// ---------------------------------------------------------------- host topology to the card
bool cQOVIX_AGENT_GUI::display_topology_send()
{
    int result;
    // result keeps the sess_link_get status, so a false return with an OK status means the link
    // answered but no session is active.
    if (!is_session_active(&result)) {
        if (result != QYRA_STATUS_OK) {
            QYRA_LOG_ERR("sess_link_get() failed (ret=%d)", result);
        } else {
            QYRA_LOG_DBG("no session active - abort sending monitor info");
            result = QYRA_STATUS_NOT_INITIALIZED;
        }
    } else {
        result = host_topology_send(*this);
        // The value 1 is not a status: a push is pending, so true is returned without the end log
        // and m_mon_info_ok keeps its value.
        if (result == 1)
            return true; // the push comes first; nothing was sent
    }
    QYRA_LOG_DBG("end (ret=%d)", result);
    m_mon_info_ok = result == QYRA_STATUS_OK ? 1 : 0;
    return result == QYRA_STATUS_OK;
}

// ---------------------------------------------------------------- host screens
void cQOVIX_AGENT_GUI::init_screen_list_from_topo()
{
    // A larger count would index past the arrays below; the screen list is then left as it was.
    if (m_host_topo.num_disp > QYRA_QOVIX_MAX_DISP) {
        QYRA_LOG_ERR("Host topo has %d screens - Probably uninitialized", (int)m_host_topo.num_disp);
        return;
    }
    sQOVIX_TOPO_SCREEN_PICK picks[QYRA_QOVIX_MAX_DISP];
    unsigned count = qovix_topo_screen_picks(m_host_topo, m_client_topo, picks);

    sQOVIX_AGENT_SCREEN_STRUCT screens[QYRA_QOVIX_MAX_DISP];
    memset(screens, 0, sizeof screens);
    for (unsigned s = 0; s < count; s++) {
        const auto &d = m_host_topo.disp[picks[s].slot];
        // A negative client slot only suppresses this log line; the screen is filled either way.
        if (picks[s].client_slot >= 0)
            QYRA_LOG_DBG("setting screen[%d] to %d", (int)s, picks[s].client_slot);
        screens[s].width = d.width;
        screens[s].height = d.height;
        screens[s].x = d.pos_x;
        screens[s].y = d.pos_y;
        screens[s].mon = picks[s].mon;
        const char *port = m_host_topo.port[picks[s].slot].port_name;
        // The port is cut to one byte less than the screen's field and always terminated.
        size_t len = strnlen(port, sizeof screens[s].port - 1);
        memcpy(screens[s].port, port, len);
        screens[s].port[len] = '\0';
    }
    QYRA_LOG_DBG("Calling screen_list_init with %d screens", (int)count);
    screen_list_init((int)count, screens);
}

bool cQOVIX_AGENT_GUI::screen_topology_changed()
{
    // Only a connected session with a pending host change reports one; the flag is consumed here,
    // so check_topo_change no longer sees that change.
    if (!m_connected || !m_os_topo_changed)
        return false;
    QYRA_LOG_DBG("screen topology change detected");
    m_os_topo_changed = 0;
    init_screen_list_from_topo();
    return true;
}

// ---------------------------------------------------------------- push
int cQOVIX_AGENT_GUI::push_client_topology()
{
    QYRA_LOG_DBG("start");
    int active = qovix_topo_match(&m_host_topo, m_client_topo);
    // The GPU outputs are fetched before every push, and push_to_os uses them for each of its
    // passes.
    m_disp.get_gpu_outputs(&m_gpu_outputs);
    QYRA_LOG_DBG("client topo active is %d", active);

    // The read count grows on each call until push_counters_reset; while the push is deferred,
    // NOT_READY keeps the session in state 5, where the next heartbeat rereads the host and calls
    // here again.
    m_host_topo_read_cnt++;
    if (qovix_sess_push_deferred(qovix_topo_present_count(m_host_topo),
                                 qovix_topo_present_count(m_client_topo), m_host_topo_read_cnt)) {
        QYRA_LOG_DBG("Scheduling reading of the host topology because #host disp < #client disp");
        return QYRA_STATUS_NOT_READY;
    }
    // An active layout is not pushed again unless m_force_push is set; the force flag is used up
    // by the first push that proceeds.
    if (active && !m_force_push) {
        QYRA_LOG_DBG("Not pushing client topo because it's already in use!!!");
        return QYRA_STATUS_OK;
    }
    m_force_push = 0;
    QYRA_LOG_DBG("Calling push_topology_to_os");

    int failed_mask = 0;
    int rv = push_to_os(*this, 0, &failed_mask, &m_push_type, true);
    // The retry budget drops once per push that actually runs, whatever its outcome.
    m_host_push_retry--;
    m_client_push_pending = 0;
    // For example, 1 present host display against 2 client displays after the push counts as a
    // failed display even when rv is OK.
    if (host_count_differs(*this))
        failed_mask = 1;

    // The extra pass pushes with the nvidia-settings method alone and replaces rv; it runs only
    // when panning or failures remain and m_push_type allows it.
    if ((qovix_topo_any_panning(m_host_topo) || failed_mask) &&
        qovix_sess_push_extra_nvsettings(m_push_type)) {
        uint32_t nv_only = QYRA_TOPO_PUSH_NVSETTINGS;
        rv = push_to_os(*this, 0, &failed_mask, &nv_only, true);
        // nvidia-settings reports no failure: the host shows whether it took.
        if (host_count_differs(*this))
            failed_mask = 1;
    }

    // Panning left after all passes changes m_push_type for later pushes and turns this attempt
    // into a failure, which push_retry below handles.
    if (qovix_topo_any_panning(m_host_topo)) {
        m_push_type = qovix_sess_push_type_after_panning(m_push_type);
        rv = QYRA_STATUS_FAILURE;
    }

    // Failed displays come first: the reset-and-retry path returns OK or BUSY, the plain retry OK
    // or FAILURE.
    if (failed_mask)
        return push_reset_and_retry(*this, failed_mask);
    if (rv != QYRA_STATUS_OK)
        return push_retry(*this);
    QYRA_LOG_DBG("Successfully pushed client topo!!!");
    return QYRA_STATUS_OK;
}

void cQOVIX_AGENT_GUI::push_client_topology_and_update_state()
{
    // The state is set to 5 before pushing, so a call from state 7 stays in state 5 when the push
    // is deferred or busy, and the heartbeat retries it there.
    m_state = QYRA_AGENT_GUI_PUSH_TOPO_STATE;
    int rv = push_client_topology();

    if (rv == QYRA_STATUS_BUSY) {
        m_host_push_busy_cnt++;
        // At the busy limit the session goes to state 7 with a refilled send retry budget, and the
        // host topology is sent directly.
        if (qovix_sess_push_busy_give_up(m_host_push_busy_cnt)) {
            m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
            m_client_send_topo_retry = QOVIX_SESS_SEND_TOPO_RETRY;
            display_topology_send();
            QYRA_LOG_DBG("reached m_host_push_busy_cnt maximum, stop trying to push topo");
            // The push retry budget drops here as well as in push_client_topology; at zero or
            // below the giving-up error is logged.
            m_host_push_retry--;
            if (m_host_push_retry <= 0)
                QYRA_LOG_ERR("Failed to push client topo, giving up!!!");
        }
    } else {
        m_host_push_busy_cnt = 0;
        QYRA_LOG_DBG("resetting m_host_push_busy_cnt: push_status=%d", rv);
        // NOT_READY leaves the state at 5 for another host read and push on the next heartbeat;
        // OK, FAILURE and TOPO_UNUSABLE end the push by sending the host topology to the client.
        if (rv == QYRA_STATUS_NOT_READY)
            QYRA_LOG_DBG("client_push_topo timed out (host detected 1 of 2 client monitors)");
        else if (rv == QYRA_STATUS_OK || rv == QYRA_STATUS_FAILURE ||
                 rv == QYRA_STATUS_TOPO_UNUSABLE)
            send_topo_to_client();
    }
    // The screen list is rebuilt after every attempt, whatever its result, from the host topology
    // that was last read.
    init_screen_list_from_topo();
}
