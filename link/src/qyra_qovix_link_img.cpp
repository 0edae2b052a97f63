// Image settings and display topology: the image-quality preference, the
// topologies the card holds (current, asynchronous, the client's cache) and the
// host topology with its pointer layout.
#include <cstdint>
#include <cstring>

#include "qyra_log.h"
#include "qyra_qovix_link.h"

namespace {

// Values placed in the type field of each request; each pairs with one request code below and goes
// out unchanged.
constexpr uint32_t IMG_USER_CFG_SET_TYPE = 22;
constexpr uint32_t IMG_USER_CFG_REQ_GET_TYPE = 23;
constexpr uint32_t IMG_USER_CFG_CACHE_SET_TYPE = 24;
constexpr uint32_t IMG_DISP_TOPO_SEND_TYPE = 12;
constexpr uint32_t IMG_CACHE_DISP_TOPO_GET_TYPE = 16;
// Inclusive upper bound: 100 is sent, while 101 is rejected before any availability check.
constexpr uint32_t IMG_QUALITY_MAX = 100;

// Scale of the normalised pointer layout and the numerator of its quotients.
constexpr int64_t PTR_LAYOUT_NORM = 65536;
// Three times PTR_LAYOUT_NORM. Divided by a total extent it gives quot_width and quot_height; for
// example, 196608 / 1920 = 102 after truncation.
constexpr int64_t PTR_LAYOUT_QUOT = 0x30000;

// Lengths of the monitor texts the link takes from the card's records.
constexpr size_t MON_VID_LEN = sizeof(sQYRA_QOVIX_LINK_MON_ID_STRUCT::vid);
constexpr size_t MON_PID_LEN = sizeof(sQYRA_QOVIX_LINK_MON_ID_STRUCT::pid);
constexpr size_t MON_SERIAL_LEN = sizeof(sQYRA_QOVIX_LINK_MON_ID_STRUCT::serial);
constexpr size_t MON_NAME_LEN = sizeof(sQYRA_QOVIX_LINK_MON_ID_STRUCT::name);
static_assert(MON_VID_LEN == 4 && MON_PID_LEN == 5 && MON_SERIAL_LEN == 14 && MON_NAME_LEN == 14,
              "monitor text lengths");

// A card rotation as the link keeps it: 0, 1 and 2 as they are, anything else 3.
uint32_t rotation_map(uint32_t rotation)
{
    return rotation <= 2 ? rotation : 3;
}

// Active needs both sides nonzero and empty needs both sides zero, so a slot with exactly one zero
// side is neither. The pointer layout skips such a slot, while the asynchronous and cached reads
// keep it as a display.
bool disp_entry_active(const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e)
{
    return e.width != 0 && e.height != 0;
}

bool disp_entry_empty(const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e)
{
    return e.width == 0 && e.height == 0;
}

void disp_entry_log(const char *func, unsigned slot, const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e)
{
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func,
                   "disp[%u]: pos_x=%d, pos_y=%d, width=%u, height=%u, rotation=%u", slot,
                   (int)e.pos_x, (int)e.pos_y, (unsigned)e.width, (unsigned)e.height,
                   (unsigned)e.rotation);
}

// Copies a card text of up to `src_len` bytes into a field of `dst_len` bytes:
// stops at the first NUL or the shorter width and zero-fills the rest, so a
// text that fills its field without a NUL never runs over.
void card_text_copy(char *dst, size_t dst_len, const char *src, size_t src_len)
{
    // For example, src_len 8 and dst_len 5 with "AB" followed by NUL give 'A', 'B' and three zero
    // bytes. A five-letter text in a five-byte field fills it with no NUL left.
    size_t n = dst_len < src_len ? dst_len : src_len;
    size_t i = 0;
    for (; i < n && src[i] != '\0'; i++)
        dst[i] = src[i];
    for (; i < dst_len; i++)
        dst[i] = '\0';
}

void mon_id_copy(sQYRA_QOVIX_LINK_MON_ID_STRUCT *dst, const sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT &src)
{
    // Each field is bounded by both its own source width and its destination width.
    card_text_copy(dst->vid, MON_VID_LEN, src.vid, sizeof src.vid);
    card_text_copy(dst->pid, MON_PID_LEN, src.pid, sizeof src.pid);
    card_text_copy(dst->serial, MON_SERIAL_LEN, src.serial, sizeof src.serial);
    card_text_copy(dst->name, MON_NAME_LEN, src.name, sizeof src.name);
}

// The pointer layout of request 0x7910 for the displays of the card record.
// Everything is computed in 64 bits and narrowed to the record's 32-bit words,
// so no layout can overflow; a layout within the 32-bit range comes out the
// same as 32-bit arithmetic would give it. Divisions truncate toward zero.
void ptr_layout_build(const sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT &card, int twinview,
                      int primary_width, int primary_height,
                      sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT *layout)
{
    // Zeroing first leaves inactive slots all zero. When no slot is active, every bounding and
    // quotient field also stays 0.
    memset(layout, 0, sizeof *layout);
    layout->twinview = twinview;
    layout->primary_width = primary_width;
    layout->primary_height = primary_height;

    // The bounding box starts at the origin, not at the first display, so left and top never
    // exceed 0 and right and bottom never go below 0.
    int64_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t count = 0;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e = card.disp[i];
        if (!disp_entry_active(e))
            continue;
        // Inclusive far edge: pos_x 0 with width 1920 gives column 1919. It is computed in 64 bits
        // so a large position plus width does not wrap.
        int64_t col = (int64_t)e.pos_x + e.width - 1;
        int64_t row = (int64_t)e.pos_y + e.height - 1;
        sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT &d = layout->disp[i];
        d.active = 1;
        d.pos_x = e.pos_x;
        d.pos_y = e.pos_y;
        d.right = (int32_t)col;
        d.bottom = (int32_t)row;
        d.width = e.width;
        d.height = e.height;
        d.rotation = (int32_t)e.rotation;
        count++;
        if (e.pos_x < left)
            left = e.pos_x;
        if (col > right)
            right = col;
        if (e.pos_y < top)
            top = e.pos_y;
        if (row > bottom)
            bottom = row;
    }
    // Counts active slots only, and slot indexes are kept: displays in slots 0 and 3 give num_disp
    // 2, with slots 1 and 2 zeroed.
    layout->num_disp = count;
    if (count == 0)
        return;

    layout->left = (int32_t)left;
    layout->right = (int32_t)right;
    layout->top = (int32_t)top;
    layout->bottom = (int32_t)bottom;
    // left and top are at most 0, right and bottom at least 0: both totals >= 1.
    int64_t total_width = -left + right + 1;
    int64_t total_height = -top + bottom + 1;
    layout->total_width = (int32_t)total_width;
    layout->total_height = (int32_t)total_height;
    // With those totals, quot_width is 196608 / 3200 = 61 and quot_height is 196608 / 1080 = 182,
    // both truncated.
    layout->quot_width = (int32_t)(PTR_LAYOUT_QUOT / total_width);
    layout->quot_height = (int32_t)(PTR_LAYOUT_QUOT / total_height);

    // A second pass is needed because the normalised edges divide by totals that are known only
    // after every active slot has been seen.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e = card.disp[i];
        if (!disp_entry_active(e))
            continue;
        int64_t col = (int64_t)e.pos_x + e.width - 1;
        int64_t row = (int64_t)e.pos_y + e.height - 1;
        sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT &d = layout->disp[i];
        // Positions scale against the totals but stay relative to the origin. In the example, the
        // left display gets norm_left -1280 * 65536 / 3200 = -26214 (truncated toward zero), and
        // the first display's norm_right is 1920 * 65536 / 3200 - 1 = 39320.
        d.norm_left = (int32_t)((int64_t)e.pos_x * PTR_LAYOUT_NORM / total_width);
        d.norm_top = (int32_t)((int64_t)e.pos_y * PTR_LAYOUT_NORM / total_height);
        d.norm_right = (int32_t)((col + 1) * PTR_LAYOUT_NORM / total_width - 1);
        d.norm_bottom = (int32_t)((row + 1) * PTR_LAYOUT_NORM / total_height - 1);
    }
}

} // namespace

// One image-quality write (0x7845 with type 22, or 0x7847 with type 24): the
// value is 0 to 100 and the card must offer the extended image settings.
int cQYRA_QOVIX_LINK::img_user_cfg_write(const char *func, uint32_t code, uint32_t value)
{
    // The request's name is looked up for the log messages only.
    const char *name = qyra_qovix_req_find(code)->name;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "start, value=%u", value);
    // The range check comes first, so a bad value is reported as QYRA_STATUS_INVALID_ARG even on a
    // card without extended image settings.
    if (value > IMG_QUALITY_MAX) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "invalid argument");
        return QYRA_STATUS_INVALID_ARG;
    }
    // Both writes are gated by the same writable-map bit, HMI_VAR_IMG_USER_EXT_CFG.
    if (img_user_ext_cfg_set_avail() != QYRA_STATUS_OK) {
        // The quality set reports itself under the name of the request it pairs with.
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "%s ioctl not supported",
                       code == HCC_IOCTL_IMG_USER_CFG_SET ? "HCC_IOCTL_IMG_USER_CFG_REQ_SET" : name);
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int rv;
    // The two requests use different records: the quality set fills qual, and the cache set fills
    // value.
    if (code == HCC_IOCTL_IMG_USER_CFG_SET) {
        sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT req;
        memset(&req, 0, sizeof req);
        req.type = IMG_USER_CFG_SET_TYPE;
        req.qual = value;
        rv = qovix_ioctl(code, &req);
    } else {
        sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_CACHE_STRUCT req;
        memset(&req, 0, sizeof req);
        req.type = IMG_USER_CFG_CACHE_SET_TYPE;
        req.value = value;
        rv = qovix_ioctl(code, &req);
    }
    if (rv != QYRA_STATUS_OK) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "%s ioctl failed (ret=%d)", name, rv);
        return rv;
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "end");
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::img_user_cfg_set(uint32_t quality)
{
    return img_user_cfg_write(__func__, HCC_IOCTL_IMG_USER_CFG_SET, quality);
}

int cQYRA_QOVIX_LINK::img_user_cfg_cache_set(uint32_t value)
{
    return img_user_cfg_write(__func__, HCC_IOCTL_IMG_USER_CFG_CACHE_SET, value);
}

int cQYRA_QOVIX_LINK::img_user_cfg_req_get(sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT *cfg)
{
    QYRA_LOG_DBG("start");
    if (!cfg) {
        QYRA_LOG_ERR("invalid argument");
        return QYRA_STATUS_INVALID_ARG;
    }
    // Checked before cfg is cleared, so on QYRA_STATUS_NOT_SUPPORTED the caller's record is left
    // as it was; after a failed request it comes back zeroed.
    if (img_user_ext_cfg_get_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_DBG("HCC_IOCTL_IMG_USER_CFG_REQ_GET ioctl not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    memset(cfg, 0, sizeof *cfg);
    sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT req;
    memset(&req, 0, sizeof req);
    req.type = IMG_USER_CFG_REQ_GET_TYPE;
    int rv = qovix_ioctl(HCC_IOCTL_IMG_USER_CFG_REQ_GET, &req);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_IMG_USER_CFG_REQ_GET ioctl failed (ret=%d)", rv);
        return rv;
    }
    cfg->qual = req.qual;
    cfg->b2l = req.b2l;
    QYRA_LOG_DBG("end, qual=%d, b2l=%d", (int)cfg->qual, (int)cfg->b2l);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::disp_topology_get(sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT *topo)
{
    QYRA_LOG_DBG("start");
    if (!topo) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    // The caller's record goes out as it is; it is written back only when the
    // request succeeded.
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT req;
    // The caller's record, not a zeroed one, goes out, so any fields the caller filled beforehand
    // are part of the request.
    memcpy(&req, topo, sizeof req);
    int rv = qovix_ioctl(HCC_IOCTL_IMG_DISP_TOPO_GET, &req);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_IMG_DISP_TOPO_GET ioctl failed (ret=%d)", rv);
        return rv;
    }
    memcpy(topo, &req, sizeof req);
    // Every slot is logged, including empty ones.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++)
        disp_entry_log(__func__, i, topo->disp[i]);
    QYRA_LOG_DBG("end");
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::async_disp_topology_get(sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *topo,
                                              uint32_t *async_id)
{
    QYRA_LOG_DBG("start");
    if (!topo || !async_id) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    sQYRA_QOVIX_HCC_APDU_IMG_ASYNC_DISP_TOPO_STRUCT req;
    memset(&req, 0, sizeof req);
    int rv = qovix_ioctl(HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET, &req);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET ioctl failed (ret=%d)", rv);
        return rv;
    }
    // topo is cleared only after a successful request, so on failure the caller's record is
    // untouched. Empty slots stay zero, and each display keeps its slot index.
    memset(topo, 0, sizeof *topo);
    uint32_t count = 0;
    // num_disp counts non-empty slots, not the highest index. Slots sized 1920x1080, 0x0 and
    // 0x1024 give count 2, and the 0x1024 slot is copied as a display.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e = req.topo.disp[i];
        if (disp_entry_empty(e))
            continue;
        topo->disp[i].pos_x = e.pos_x;
        topo->disp[i].pos_y = e.pos_y;
        topo->disp[i].width = e.width;
        topo->disp[i].height = e.height;
        topo->disp[i].rotation = rotation_map(e.rotation);
        count++;
    }
    topo->num_disp = count;
    *async_id = req.async_id;
    QYRA_LOG_DBG("end, num_disp=%u, async_id=%u", count, req.async_id);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::disp_topology_send(sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *topo,
                                         int primary_width, int primary_height, int twinview)
{
    QYRA_LOG_DBG("start");
    // Rejects a null record, a zero primary width or height, and a display count above
    // QYRA_QOVIX_MAX_DISP.
    if (!topo || primary_width == 0 || topo->num_disp > QYRA_QOVIX_MAX_DISP ||
        primary_height == 0) {
        QYRA_LOG_ERR("invalid argument: %d X %d", primary_width, primary_height);
        return QYRA_STATUS_INVALID_ARG;
    }

    // Every slot goes to the card, whatever num_disp says: a display keeps its slot.
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT card;
    memset(&card, 0, sizeof card);
    card.type = IMG_DISP_TOPO_SEND_TYPE;
    // The link rotation is copied as it is, without rotation_map, and each slot is logged before
    // anything is sent.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        card.disp[i].pos_x = topo->disp[i].pos_x;
        card.disp[i].pos_y = topo->disp[i].pos_y;
        card.disp[i].width = topo->disp[i].width;
        card.disp[i].height = topo->disp[i].height;
        card.disp[i].rotation = topo->disp[i].rotation;
        disp_entry_log(__func__, i, card.disp[i]);
    }

    sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT layout;
    // The layout is built before the session check, so with no active session nothing at all
    // reaches the card.
    ptr_layout_build(card, twinview, primary_width, primary_height, &layout);

    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
    memset(&sess_link, 0, sizeof sess_link);
    // Bit 0 of the session-link flags marks an active session. A failed read is treated the same
    // as no session and returns QYRA_STATUS_FAILURE.
    if (sess_link_get(&sess_link) != QYRA_STATUS_OK || !(sess_link.flags & 1)) {
        QYRA_LOG_DBG("disp topology not sent (failed to get topology or no active session");
        return QYRA_STATUS_FAILURE;
    }

    // The topology goes first, and a failed topology send returns before the layout request is
    // made.
    int rv = qovix_ioctl(HCC_IOCTL_IMG_DISP_TOPO_SEND, &card);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_IMG_DISP_TOPO_SEND ioctl failed (ret=%d)", rv);
        return rv;
    }
    // The pointer layout goes to the HCC device too, right after the topology.
    rv = qovix_ioctl(HDC_IOCTL_KMP_DISP_TOPO_SET, &layout);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HDC_IOCTL_KMP_DISP_TOPO_SET ioctl failed (ret=%d)", rv);
        return rv;
    }
    QYRA_LOG_DBG("end, num_disp=%d", (int)layout.num_disp);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::cache_disp_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo)
{
    QYRA_LOG_DBG("start");
    if (!topo) {
        QYRA_LOG_ERR("invalid argument");
        return QYRA_STATUS_INVALID_ARG;
    }
    // Cleared before the availability check, so a QYRA_STATUS_NOT_SUPPORTED answer or a failed
    // request leaves an all-zero record.
    memset(topo, 0, sizeof *topo);
    if (cached_topo_get_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_DBG("FW does not support get cached topology");
        return QYRA_STATUS_NOT_SUPPORTED;
    }

    sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT req;
    memset(&req, 0, sizeof req);
    req.type = IMG_CACHE_DISP_TOPO_GET_TYPE;
    int rv = qovix_ioctl(HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, &req);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET ioctl failed (ret=%d)", rv);
        return rv;
    }

    // A rate sentinel means something only in an empty slot; the last one decides.
    int result = QYRA_STATUS_OK;
    uint32_t count = 0;
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT &e = req.disp[i];
        uint8_t rate = req.rate[i];
        // A non-empty slot always counts. An empty slot counts only when its rate is one of the
        // two sentinels, and its rate then becomes 0. For example, slot 0 active, slot 1 empty
        // with NO_CACHING and slot 2 empty with NOT_ACTIVE give count 3 and result
        // QYRA_STATUS_NOT_ACTIVE.
        if (!disp_entry_empty(e)) {
            count++;
        } else if (rate == QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NO_CACHING) {
            rate = 0;
            count++;
            result = QYRA_STATUS_NO_CACHING;
        } else if (rate == QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE) {
            rate = 0;
            count++;
            result = QYRA_STATUS_NOT_ACTIVE;
        }
        // Every slot is copied, present or not, so an empty slot without a sentinel keeps the raw
        // rate the card reported.
        sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = topo->disp[i];
        d.pos_x = e.pos_x;
        d.pos_y = e.pos_y;
        d.width = e.width;
        d.height = e.height;
        d.rotation = rotation_map(e.rotation);
        d.rate = rate;
        // Monitor identity texts are copied for every slot through card_text_copy, bounded by both
        // field widths.
        mon_id_copy(&topo->mon[i], req.mon[i]);
    }
    topo->num_disp = count;
    topo->primary = req.primary;

    if (result == QYRA_STATUS_NO_CACHING)
        QYRA_LOG_DBG("FW returned QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NO_CACHING");
    else if (result == QYRA_STATUS_NOT_ACTIVE)
        QYRA_LOG_DBG("FW returned QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE");
    QYRA_LOG_DBG("primary=%u", topo->primary);
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = topo->disp[i];
        const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m = topo->mon[i];
        QYRA_LOG_DBG("disp[%u]: pos_x=%d, pos_y=%d, width=%u, height=%u, rotation=%u, rate=%u, "
                     "vid=%s, pid=%s, serial=%s, name=%s",
                     i, (int)d.pos_x, (int)d.pos_y, (unsigned)d.width, (unsigned)d.height,
                     (unsigned)d.rotation, (unsigned)d.rate, qyra_text(m.vid).s,
                     qyra_text(m.pid).s, qyra_text(m.serial).s, qyra_text(m.name).s);
    }
    QYRA_LOG_DBG("end, rv=%d, num_disp=%u", result, count);
    // A sentinel result is returned with the record fully filled, so callers get usable data
    // alongside QYRA_STATUS_NO_CACHING or QYRA_STATUS_NOT_ACTIVE.
    return result;
}
