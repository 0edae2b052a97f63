// Topology rules of the session engine that need neither X nor the frame.
#include "qovix_agent_topo.h"

#include <algorithm>
#include <cstring>

#include "qyra_status.h"

// ---------------------------------------------------------------- records
bool qovix_topo_disp_present(const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d)
{
    // Present means both width and height are nonzero; a slot with only one of them is not a
    // display.
    return d.width != 0 && d.height != 0;
}

unsigned qovix_topo_present_count(const sQOVIX_TOPO &t)
{
    unsigned n = 0;
    // Counts every slot of the array, present or not.
    for (const auto &d : t.disp)
        n += qovix_topo_disp_present(d) ? 1 : 0;
    return n;
}

bool qovix_topo_any_panning(const sQOVIX_TOPO &t)
{
    for (const auto &d : t.disp)
        if (d.panning)
            return true;
    return false;
}

bool qovix_topo_mon_has_id(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m)
{
    // An identity needs vid, pid and serial all non-empty; the name is not required.
    return m.vid[0] != '\0' && m.pid[0] != '\0' && m.serial[0] != '\0';
}

template <size_t N> static bool field_equal(const char (&a)[N], const char (&b)[N])
{
    // strncmp is bounded by the array size, so fields that fill their array without a terminator
    // still compare within it.
    return strncmp(a, b, N) == 0;
}

bool qovix_topo_mon_equal(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &a,
                          const sQYRA_QOVIX_LINK_MON_ID_STRUCT &b)
{
    return field_equal(a.name, b.name) && field_equal(a.vid, b.vid) &&
           field_equal(a.pid, b.pid) && field_equal(a.serial, b.serial);
}

// ---------------------------------------------------------------- normalisation
// Width and height the display takes on the screen.
static void disp_extent(const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d, int64_t *w,
                        int64_t *h)
{
    // Rotations 1 and 3 swap width and height: 1920 by 1080 at rotation 1 takes 1080 wide by 1920
    // high.
    bool turned = d.rotation == 1 || d.rotation == 3;
    *w = turned ? d.height : d.width;
    *h = turned ? d.width : d.height;
}

static int32_t sat_i32(int64_t v)
{
    // Values outside the int32 range are clamped rather than wrapped.
    return (int32_t)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

static uint32_t sat_u32(int64_t v)
{
    // Negative values become 0 and large ones UINT32_MAX.
    return (uint32_t)std::clamp<int64_t>(v, 0, UINT32_MAX);
}

// The box is taken over the present displays themselves: fixed start values
// would leave a layout that lies wholly beyond them unshifted.
void qovix_topo_normalize(sQOVIX_TOPO *t)
{
    bool any = false;
    int64_t min_x = 0, min_y = 0, max_r = 0, max_b = 0;
    for (const auto &d : t->disp) {
        if (!qovix_topo_disp_present(d))
            continue;
        int64_t w, h;
        disp_extent(d, &w, &h);
        // The first present display seeds the box.
        if (!any) {
            min_x = d.pos_x;
            min_y = d.pos_y;
            max_r = d.pos_x + w;
            max_b = d.pos_y + h;
            any = true;
        }
        min_x = std::min<int64_t>(min_x, d.pos_x);
        min_y = std::min<int64_t>(min_y, d.pos_y);
        max_r = std::max<int64_t>(max_r, d.pos_x + w);
        max_b = std::max<int64_t>(max_b, d.pos_y + h);
    }
    // Every present display is shifted so the box's corner is at 0,0. Displays at -1920,0 (1920 by
    // 1080) and 0,0 (2560 by 1440) give min_x -1920 and max_r 2560, so they move to 0,0 and 1920,0
    // and the bounds become 4480 by 1440.
    for (auto &d : t->disp) {
        if (!qovix_topo_disp_present(d))
            continue;
        d.pos_x = sat_i32((int64_t)d.pos_x - min_x);
        d.pos_y = sat_i32((int64_t)d.pos_y - min_y);
    }
    // With no present display both bounds are 0.
    t->bound_width = any ? sat_u32(max_r - min_x) : 0;
    t->bound_height = any ? sat_u32(max_b - min_y) : 0;
    // Marked normalized even when there was nothing to shift.
    t->normalized = 1;
}

void qovix_topo_normalize_client(sQOVIX_TOPO *t)
{
    uint32_t primary = 0;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const auto &d = t->disp[i];
        // The last present slot at 0,0 before the shift becomes primary; with none, slot 0 does.
        if (qovix_topo_disp_present(d) && d.pos_x == 0 && d.pos_y == 0)
            primary = i;
    }
    qovix_topo_normalize(t);
    // Set after normalizing, because the shift moves the origin.
    t->primary = primary;
}

// ---------------------------------------------------------------- match
static bool disp_same_place(const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &h,
                            const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &c)
{
    int hr = h.rate, cr = c.rate;
    // Refresh rates may differ by 1: a client rate of 60 accepts host rates 59 to 61.
    return h.pos_x == c.pos_x && h.pos_y == c.pos_y && h.width == c.width &&
           h.height == c.height && h.rotation == c.rotation && cr - 1 <= hr && hr <= cr + 1;
}

int qovix_topo_match(sQOVIX_TOPO *host, const sQOVIX_TOPO &client)
{
    // Displays counted by the one rule on both sides: a client slot with a
    // width but no height is in the card's count and is no display.
    unsigned count = qovix_topo_present_count(*host);
    // Differing counts fail before the host is normalized.
    if (count != qovix_topo_present_count(client))
        return 0;
    if (host->normalized == 0)
        qovix_topo_normalize(host);

    unsigned matches = 0;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        // Host displays without a full identity never add a match, yet count includes them, so any
        // such display makes the result 0.
        if (!qovix_topo_disp_present(host->disp[i]) || !qovix_topo_mon_has_id(host->mon[i]))
            continue;
        for (unsigned j = 0; j < QYRA_QOVIX_MAX_DISP; j++) {
            // The first client slot with the same identity and the same place is taken; the same
            // monitor placed elsewhere keeps the search going.
            if (!qovix_topo_mon_equal(client.mon[j], host->mon[i]) ||
                !disp_same_place(host->disp[i], client.disp[j]))
                continue;
            // The found pair counts only if both or neither are primary; either way the search
            // stops.
            if ((i == host->primary) == (j == client.primary))
                matches++;
            break;
        }
    }
    return matches == count ? 1 : 0;
}

// ---------------------------------------------------------------- client checks
bool qovix_topo_client_geometry_ok(const sQOVIX_TOPO &client)
{
    for (const auto &d : client.disp) {
        if (!qovix_topo_disp_present(d))
            continue;
        int64_t w, h;
        disp_extent(d, &w, &h);
        // Every present display needs a nonzero rate and its rotated extent inside
        // QOVIX_TOPO_COORD_MIN to QOVIX_TOPO_COORD_MAX.
        if (d.rate == 0 || d.pos_x < QOVIX_TOPO_COORD_MIN || d.pos_y < QOVIX_TOPO_COORD_MIN ||
            d.pos_x + w > QOVIX_TOPO_COORD_MAX || d.pos_y + h > QOVIX_TOPO_COORD_MAX)
            return false;
    }
    return true;
}

bool qovix_topo_client_settings_ok(const sQOVIX_TOPO &client)
{
    // Needs at least one present display, with all of them in range.
    return qovix_topo_present_count(client) > 0 && qovix_topo_client_geometry_ok(client);
}

// ---------------------------------------------------------------- host ordered like the client
void qovix_topo_sort_like_client(const sQOVIX_TOPO &host, const sQOVIX_TOPO &client,
                                 sQOVIX_TOPO *sorted)
{
    // Slots with no match stay zeroed.
    memset(sorted, 0, sizeof *sorted);
    for (unsigned d = 0; d < QYRA_QOVIX_MAX_DISP; d++) {
        // Each client slot with an identity takes the first host display of that monitor into the
        // same slot index, so the host record follows the client's order.
        if (!qovix_topo_mon_has_id(client.mon[d]))
            continue;
        for (unsigned j = 0; j < QYRA_QOVIX_MAX_DISP; j++) {
            if (!qovix_topo_mon_equal(host.mon[j], client.mon[d]))
                continue;
            const auto &e = host.disp[j];
            sorted->num_disp++;
            sorted->disp[d] = e;
            sorted->mon[d] = host.mon[j];
            sorted->port[d] = host.port[j];
            // Bounds use the host's unrotated width and height.
            sorted->bound_width =
                (uint32_t)std::max<int64_t>(sorted->bound_width, (int64_t)e.pos_x + e.width);
            sorted->bound_height =
                (uint32_t)std::max<int64_t>(sorted->bound_height, (int64_t)e.pos_y + e.height);
            // The primary follows its display to the client's slot.
            if (j == host.primary)
                sorted->primary = d;
            break;
        }
    }
}

int qovix_topo_send_record(const sQOVIX_TOPO &sorted, sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *send,
                           uint32_t *primary_width, uint32_t *primary_height)
{
    memset(send, 0, sizeof *send);
    send->num_disp = sorted.num_disp;
    int first = -1;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const auto &d = sorted.disp[i];
        // All slots are copied, absent ones included.
        send->disp[i] = {d.pos_x, d.pos_y, d.width, d.height, d.rotation};
        if (first < 0 && qovix_topo_disp_present(d))
            first = (int)i;
    }
    // Without a present display, the primary size outputs are left untouched.
    if (first < 0)
        return QYRA_STATUS_NOT_INITIALIZED;

    unsigned p = (unsigned)first;
    // The sorted primary is used when it is in range and present; otherwise the first present slot
    // is used.
    if (sorted.primary < QYRA_QOVIX_MAX_DISP && qovix_topo_disp_present(sorted.disp[sorted.primary]))
        p = sorted.primary;
    *primary_width = send->disp[p].width;
    *primary_height = send->disp[p].height;
    return QYRA_STATUS_OK;
}

// ---------------------------------------------------------------- host screens
unsigned qovix_topo_screen_picks(const sQOVIX_TOPO &host, const sQOVIX_TOPO &client,
                                 sQOVIX_TOPO_SCREEN_PICK picks[QYRA_QOVIX_MAX_DISP])
{
    unsigned count = 0;
    for (unsigned j = 0; j < QYRA_QOVIX_MAX_DISP; j++) {
        if (!qovix_topo_disp_present(host.disp[j]))
            continue;
        // There is one pick per present host display, in slot order. Each starts with no monitor
        // and client slot -1.
        picks[count++] = {j, QOVIX_TOPO_SCREEN_NO_MON, -1};
    }

    // Client monitors in slot order, numbered from 1 among the present ones;
    // each is shown on the first host screen of the same monitor.
    uint32_t number = 0;
    for (unsigned d = 0; d < QYRA_QOVIX_MAX_DISP; d++) {
        if (!qovix_topo_disp_present(client.disp[d]))
            continue;
        // Every present client display takes a number, with or without identity, so numbers follow
        // position. With slot 0 absent, slots 1 and 2 present and only slot 2 identified, that
        // monitor gets number 2.
        number++;
        if (!qovix_topo_mon_has_id(client.mon[d]))
            continue;
        for (unsigned s = 0; s < count; s++) {
            // Only the first host screen showing that monitor gets the number; the others keep no
            // monitor.
            if (qovix_topo_mon_equal(host.mon[picks[s].slot], client.mon[d])) {
                picks[s].mon = number;
                picks[s].client_slot = (int)d;
                break;
            }
        }
    }
    return count;
}

// ---------------------------------------------------------------- counters
bool qovix_sess_client_topo_pending(int status)
{
    return status == QYRA_STATUS_NOT_READY || status == QYRA_STATUS_NOT_ACTIVE;
}

bool qovix_sess_client_read_again(int status, int read_retry)
{
    // Read again only while the status is pending and retries remain.
    return qovix_sess_client_topo_pending(status) && read_retry != 0;
}

bool qovix_sess_push_deferred(unsigned n_host, unsigned n_client, int read_cnt)
{
    // Deferred while the host has fewer displays than a multi-display client and the read count
    // has not passed QOVIX_SESS_PUSH_DEFER_MAX.
    return n_host < n_client && n_client > 1 && read_cnt <= QOVIX_SESS_PUSH_DEFER_MAX;
}

bool qovix_sess_push_busy_give_up(int busy_cnt)
{
    return busy_cnt >= QOVIX_SESS_PUSH_BUSY_MAX;
}

bool qovix_sess_feat_status_new(uint32_t last_cnt, uint32_t last_stat, uint32_t cnt,
                                uint32_t stat)
{
    return last_cnt < cnt || stat != last_stat;
}

uint32_t qovix_sess_feat_cnt_stored(uint32_t cnt)
{
    // One past the count, except UINT32_MAX, which is kept so the value does not wrap to 0.
    return cnt == UINT32_MAX ? cnt : cnt + 1;
}

bool qovix_sess_send_countdown_even(int *send_retry)
{
    // Decrements before testing: 1 gives 0 and true, 2 gives 1 and false.
    --*send_retry;
    return *send_retry <= 0;
}

bool qovix_sess_send_refresh_dialog(int send_retry)
{
    return send_retry == 4 || send_retry == 0;
}

bool qovix_sess_push_selected(uint32_t push_type)
{
    return (push_type & (QYRA_TOPO_PUSH_LIBXRANDR | QYRA_TOPO_PUSH_XRANDR_CMD |
                         QYRA_TOPO_PUSH_NVSETTINGS)) != 0;
}

bool qovix_sess_push_extra_nvsettings(uint32_t push_type)
{
    // The NVSETTINGS flag counts as extra only when one of the two xrandr pushes is also selected.
    return (push_type & QYRA_TOPO_PUSH_NVSETTINGS) &&
           (push_type & (QYRA_TOPO_PUSH_LIBXRANDR | QYRA_TOPO_PUSH_XRANDR_CMD));
}

uint32_t qovix_sess_push_type_after_panning(uint32_t push_type)
{
    // Cycles the panning methods. Without PANNING_XRANDR, that flag is added. With it, OFF is
    // added and WINDOW dropped. With both XRANDR and OFF, OFF is swapped for WINDOW. From 0,
    // successive calls give XRANDR, XRANDR|OFF, XRANDR|WINDOW, XRANDR|OFF, and so on.
    if (!(push_type & QYRA_TOPO_PUSH_PANNING_XRANDR))
        return push_type | QYRA_TOPO_PUSH_PANNING_XRANDR;
    if (!(push_type & QYRA_TOPO_PUSH_PANNING_OFF))
        return (push_type | QYRA_TOPO_PUSH_PANNING_OFF) & ~QYRA_TOPO_PUSH_PANNING_WINDOW;
    return (push_type & ~QYRA_TOPO_PUSH_PANNING_OFF) | QYRA_TOPO_PUSH_PANNING_WINDOW;
}
