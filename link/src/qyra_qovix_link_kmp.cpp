// Keyboard/mouse/pointer channel of the link: the client's capabilities, the
// HDC channel, the pointer, keyboard and driver requests, and the cursor shape
// bitmaps with the cache that mirrors the client's own cursor cache.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qyra_log.h"
#include "qyra_qovix_link.h"

// Indexed by the cursor event setting in kmp_driver_cfg_set, which accepts only 0 and 1, so index
// 0 prints Absolute and index 1 prints Relative.
const char *const lcur_evt_alg_str_tbl[2] = {"Absolute", "Relative"};

namespace {

constexpr uint32_t k_kmp_ctxt_req_type = 2;
constexpr uint32_t k_hdc_comm_channel = 1;
// Inclusive bounds checked by lcur_spd_set before any request is sent.
constexpr uint32_t k_lcur_spd_min = 10;
constexpr uint32_t k_lcur_spd_max = 250;
// Added to a slot number in the bitmap header to offer that slot to the client; a header slot of 0
// makes no offer.
constexpr uint8_t k_cache_slot_offer = 0x80;
// 20 bytes, by the record's static_assert; this header comes before every bitmap payload and is
// counted in its total length.
constexpr uint32_t k_bmp_hdr_len = sizeof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT);

// Entry n masks the n leftmost pixels (bits) of a byte.
const uint8_t and_msk_lkup_table[8] = {0, 128, 192, 224, 240, 248, 252, 254};

int cap_test(int valid, bool flag)
{
    // A non-zero valid flag and a true capability flag give OK, and anything else gives
    // NOT_SUPPORTED, so a test that passes m_kmp_pri_ctxt_valid fails until kmp_pri_ctxt_get has
    // succeeded.
    return valid && flag ? QYRA_STATUS_OK : QYRA_STATUS_NOT_SUPPORTED;
}

// Bytes of one AND row (1 bit per pixel, padded to 32 bits) and of one XOR row.
uint32_t and_row_len(uint8_t width)
{
    // Rounds the width up to whole 32-bit words: width 1 gives 4 bytes, width 32 gives 4 bytes and
    // width 33 gives 8 bytes.
    return ((width + 31u) / 32u) * 4u;
}

uint32_t xor_row_len(uint8_t width, uint8_t xor_depth)
{
    // A 1-bit XOR image is padded like the AND mask, and any other depth is taken as 4 bytes per
    // pixel, so width 32 at 32 bits gives 128 bytes.
    return xor_depth == 1 ? and_row_len(width) : 4u * width;
}

// True when an AND row has a set bit among the bits that cover the width.
bool and_row_has_transparent(const uint8_t *row, uint8_t width)
{
    // Whole bytes are tested in full, then only the leftmost bits of the last partial byte. For
    // width 20, bytes 0 and 1 are tested whole and byte 2 is masked with entry 4 (240), so padding
    // bits past the width never count as transparent.
    unsigned full = width / 8u;
    for (unsigned i = 0; i < full; i++)
        if (row[i] & 0xFF)
            return true;
    unsigned rest = width % 8u;
    return rest && (row[full] & and_msk_lkup_table[rest]);
}

// Copies `rows` rows of `row_len` bytes to out, last row first.
uint8_t *copy_rows_reversed(uint8_t *out, const uint8_t *in, uint32_t row_len, unsigned rows)
{
    // Counts r down from rows-1 to 0, so the last input row is written first; with rows equal to 0
    // nothing is copied.
    for (unsigned r = rows; r-- > 0;) {
        memcpy(out, in + (size_t)r * row_len, row_len);
        out += row_len;
    }
    // Returns the position just past the written rows, so the caller can append the next block
    // there.
    return out;
}

} // namespace

// ---------------------------------------------------------------- capabilities

int cQYRA_QOVIX_LINK::lcur_lkbd_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid, m_kmp_pri_ctxt.qovix_kmp_1_supported);
}

int cQYRA_QOVIX_LINK::lcur_shape_bmp_send_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid, m_kmp_pri_ctxt.cur_shape_bmp_alpha);
}

int cQYRA_QOVIX_LINK::lkbd_client_auto_repeat_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid, m_kmp_pri_ctxt.kbd_client_auto_repeat_supported);
}

int cQYRA_QOVIX_LINK::lcur_idle_hide_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid, m_kmp_pri_ctxt.cur_shape_fadeout_enable);
}

int cQYRA_QOVIX_LINK::lcur_spd_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid, m_kmp_pri_ctxt.cur_speed_update_enable);
}

// The one test that ignores the valid flag: an unread context is all zero.
int cQYRA_QOVIX_LINK::lcur_disable_avail()
{
    return cap_test(1, m_kmp_pri_ctxt.usb_supported && m_kmp_pri_ctxt.usb_enable);
}

int cQYRA_QOVIX_LINK::zumi_avail()
{
    return cap_test(m_kmp_pri_ctxt_valid,
                    m_kmp_pri_ctxt.zumi_supported && m_kmp_pri_ctxt.zumi_enable);
}

// 1 for a software client (it does not hide an idle cursor), 0 otherwise.
int cQYRA_QOVIX_LINK::is_client_sc()
{
    return m_kmp_pri_ctxt_valid && !m_kmp_pri_ctxt.cur_shape_fadeout_enable ? 1 : 0;
}

// ---------------------------------------------------------------- context

void cQYRA_QOVIX_LINK::kmp_pri_ctxt_get()
{
    // Builds the request in a zeroed local record, so a failed request leaves m_kmp_pri_ctxt and
    // its valid flag as they were.
    sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT ctxt;
    memset(&ctxt, 0, sizeof ctxt);
    // The request type 2 is sent as input, and the reply fills in the rest of the record.
    ctxt.req_type = k_kmp_ctxt_req_type;
    if (kmp_request(__func__, HCC_IOCTL_KMP_PRI_CTXT_GET, &ctxt) != QYRA_STATUS_OK)
        return;
    // The reply is copied and marked valid only on success; from then on the capability tests read
    // this copy.
    m_kmp_pri_ctxt = ctxt;
    m_kmp_pri_ctxt_valid = 1;

// Logs each field by name at debug level; zumi_enable is left out here and logged at info level
// below.
#define KMP_CTXT_LOG(field) QYRA_LOG_DBG(#field "=%u", (unsigned)ctxt.field)
    KMP_CTXT_LOG(pri_num);
    KMP_CTXT_LOG(kmp_supported);
    KMP_CTXT_LOG(kmp_enabled);
    KMP_CTXT_LOG(encodings_supported);
    KMP_CTXT_LOG(qovix_kmp_1_supported);
    KMP_CTXT_LOG(cur_shape_caches_supported);
    KMP_CTXT_LOG(cur_shape_cache_size_supported);
    KMP_CTXT_LOG(cur_shape_caches);
    KMP_CTXT_LOG(cur_shape_cache_size);
    KMP_CTXT_LOG(cur_shape_bmp_supported);
    KMP_CTXT_LOG(cur_shape_bmp_alpha);
    KMP_CTXT_LOG(cur_shape_bmp_color);
    KMP_CTXT_LOG(cur_shape_max_size_supported);
    KMP_CTXT_LOG(cur_shape_max_size_x);
    KMP_CTXT_LOG(cur_shape_max_size_y);
    KMP_CTXT_LOG(kbd_client_auto_repeat_supported);
    KMP_CTXT_LOG(kbd_client_auto_repeat_enable);
    KMP_CTXT_LOG(cur_shape_fadeout_supported);
    KMP_CTXT_LOG(cur_shape_fadeout_enable);
    KMP_CTXT_LOG(cur_speed_update_supported);
    KMP_CTXT_LOG(cur_speed_update_enable);
    KMP_CTXT_LOG(usb_supported);
    KMP_CTXT_LOG(usb_enable);
    KMP_CTXT_LOG(relative_mouse_supported);
    KMP_CTXT_LOG(relative_mouse_enable);
    KMP_CTXT_LOG(host_hid_driver_update_supported);
    KMP_CTXT_LOG(host_hid_driver_update_enable);
    KMP_CTXT_LOG(zumi_supported);
#undef KMP_CTXT_LOG
    if (ctxt.zumi_enable)
        QYRA_LOG_INFO("zumi_enable=%u: local tablet mode supported by host and client",
                      (unsigned)ctxt.zumi_enable);
    else
        QYRA_LOG_INFO("zumi_enable=%u: local tablet mode not supported by host and/or client",
                      (unsigned)ctxt.zumi_enable);
}

void cQYRA_QOVIX_LINK::kmp_pri_ctxt_reset()
{
    // Zeroing every flag and clearing the valid flag makes each capability test return
    // NOT_SUPPORTED, and is_client_sc return 0, until the next successful kmp_pri_ctxt_get.
    memset(&m_kmp_pri_ctxt, 0, sizeof m_kmp_pri_ctxt);
    m_kmp_pri_ctxt_valid = 0;
}

// ---------------------------------------------------------------- channel

int cQYRA_QOVIX_LINK::hdc_open()
{
    // Channel 1 with open set to 1 opens the HDC communication channel, and this must succeed
    // before the HDC open request is sent.
    sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT ctrl = {k_hdc_comm_channel, 1};
    int ret = qovix_ioctl(QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL, &ctrl);
    if (ret != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL(OPEN) failed (ret=%d)", ret);
        return ret;
    }
    QYRA_LOG_DBG("QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL(OPEN) okay");

    ret = qovix_ioctl(QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN, nullptr);
    if (ret != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN(OPEN) failed (ret=%d)", ret);
        // Undoes the channel open that already succeeded; the result of hdc_close is dropped, so
        // the caller sees the HDC open failure.
        hdc_close();
        return ret;
    }
    QYRA_LOG_DBG("QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN(OPEN) okay");
    return QYRA_STATUS_OK;
}

// Both requests are always sent; the first failure is the result.
int cQYRA_QOVIX_LINK::hdc_close()
{
    sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT ctrl = {k_hdc_comm_channel, 0};
    int ret_hcc = kmp_request(__func__, QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL, &ctrl);
    if (ret_hcc == QYRA_STATUS_OK)
        QYRA_LOG_DBG("QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL okay");

    int ret_hdc = kmp_request(__func__, QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE, nullptr);
    if (ret_hdc == QYRA_STATUS_OK)
        QYRA_LOG_DBG("QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE okay");

    return ret_hcc != QYRA_STATUS_OK ? ret_hcc : ret_hdc;
}

// ---------------------------------------------------------------- requests

int cQYRA_QOVIX_LINK::kmp_request(const char *func, uint32_t code, void *rec)
{
    // Shared by most requests here: a failure is logged under the caller's name func together with
    // the request's catalogue name, and the result is passed on unchanged.
    int ret = qovix_ioctl(code, rec);
    if (ret != QYRA_STATUS_OK)
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "%s failed (ret=%d)",
                       qyra_qovix_req_find(code)->name, ret);
    return ret;
}

int cQYRA_QOVIX_LINK::kmp_u32_msg_send(const char *func, uint32_t code, uint32_t msg_id,
                                       uint32_t value)
{
    // Packs the message id and the value into the two-word record used by the single-value
    // requests.
    sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT rec = {msg_id, value};
    return kmp_request(func, code, &rec);
}

int cQYRA_QOVIX_LINK::kmp_u32_get(const char *func, uint32_t code, uint32_t *value)
{
    // The value is written only when the request succeeds; on failure the caller's word is left as
    // it was.
    sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT rec = {0, 0};
    int ret = kmp_request(func, code, &rec);
    if (ret == QYRA_STATUS_OK)
        *value = rec.value;
    return ret;
}

int cQYRA_QOVIX_LINK::lcur_lkbd_feat_en_set(const char *func, uint32_t enable)
{
    // Refused before any request is sent when the context is unread or the client lacks the first
    // keyboard/mouse/pointer version.
    if (lcur_lkbd_avail() != QYRA_STATUS_OK) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int ret = kmp_u32_msg_send(func, HDC_IOCTL_KMP_FEAT_EN, QYRA_QOVIX_KMP_MSG_FEAT_EN, enable);
    if (ret != QYRA_STATUS_OK)
        return ret;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "%s local cursor and keyboard",
                   enable ? "enabled" : "disabled");
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::lcur_lkbd_enable()
{
    return lcur_lkbd_feat_en_set(__func__, 1);
}

int cQYRA_QOVIX_LINK::lcur_lkbd_disable()
{
    return lcur_lkbd_feat_en_set(__func__, 0);
}

int cQYRA_QOVIX_LINK::lcur_lkbd_dev_feat_stat_get(uint32_t *stat)
{
    // A null pointer is treated as a caller error: it is asserted and refused before any request
    // is sent.
    if (!stat) {
        QYRA_LOG_ASSERT();
        return QYRA_STATUS_INVALID_ARG;
    }
    int ret = kmp_u32_get(__func__, HDC_IOCTL_KMP_FEAT_STAT_GET, stat);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("HDC_IOCTL_KMP_FEAT_STAT_GET ok, stat=0x%x", *stat);
    return ret;
}

int cQYRA_QOVIX_LINK::lcur_lkbd_last_stat_get(uint32_t *stat, uint32_t *cnt,
                                              uint32_t *zumi_devs, uint32_t *tab_ack)
{
    if (!stat || !cnt || !zumi_devs || !tab_ack) {
        QYRA_LOG_ASSERT();
        return QYRA_STATUS_INVALID_ARG;
    }
    // The four outputs are written only after a successful request, and then all four together; on
    // failure they are left untouched.
    sQYRA_QOVIX_HDC_KMP_LAST_STAT_STRUCT rec;
    memset(&rec, 0, sizeof rec);
    int ret = kmp_request(__func__, HDC_IOCTL_KMP_LAST_STAT, &rec);
    if (ret != QYRA_STATUS_OK)
        return ret;
    *stat = rec.stat;
    *cnt = rec.cnt;
    *zumi_devs = rec.zumi_devs;
    *tab_ack = rec.tab_ack;
    QYRA_LOG_DBG("HDC_IOCTL_KMP_LAST_STAT_GET ok, stat=0x%x, cnt=%d, %d Zumi HID devs, "
                 "Zumi tab activate ack %d",
                 rec.stat, (int)rec.cnt, (int)rec.zumi_devs, (int)rec.tab_ack);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::lcur_pointer_location_set(uint32_t tstamp, uint16_t x, uint16_t y)
{
    // The record starts with the position message id, and tstamp is passed through unchanged.
    sQYRA_QOVIX_HDC_KMP_CUR_POS_STRUCT rec = {QYRA_QOVIX_KMP_MSG_CUR_POS, tstamp, x, y};
    int ret = kmp_request(__func__, QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS, &rec);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS set okay, tstamp=%d, x,y=%d,%d",
                     (int)tstamp, x, y);
    return ret;
}

// Called several times a second by the cursor sync: silent on success.
int cQYRA_QOVIX_LINK::lcur_pointer_location_set_if_new(uint16_t x, uint16_t y)
{
    // Carries only x and y, with no message id or timestamp, and logs only on failure, through
    // kmp_request.
    sQYRA_QOVIX_HDC_KMP_CUR_POS_IF_NEW_STRUCT rec = {x, y};
    return kmp_request(__func__, QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW, &rec);
}

int cQYRA_QOVIX_LINK::lcur_pointer_visibility_set(uint32_t tstamp, uint8_t visible)
{
    // Any non-zero visible is sent as 1.
    sQYRA_QOVIX_HDC_KMP_CUR_VIS_STRUCT rec = {QYRA_QOVIX_KMP_MSG_CUR_VIS, tstamp,
                                              (uint8_t)(visible ? 1 : 0), {0, 0, 0}};
    int ret = kmp_request(__func__, QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS, &rec);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS set okay, tstamp=%d, vis=%d",
                     (int)tstamp, rec.visible);
    return ret;
}

int cQYRA_QOVIX_LINK::lkbd_repeat_rates_set(uint16_t delay, uint16_t interval)
{
    // The arguments come as delay then interval, but the record holds interval before delay.
    // Unlike lkbd_repeat_rates_get, no capability test is made here.
    sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT rec = {QYRA_QOVIX_KMP_MSG_KBD_REPEAT, 0, interval,
                                                 delay};
    int ret = kmp_request(__func__, HDC_IOCTL_KMP_KBD_REPEAT, &rec);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("HDC_IOCTL_KMP_KBD_REPEAT set okay, delay=%d, int=%d", delay, interval);
    return ret;
}

int cQYRA_QOVIX_LINK::lkbd_repeat_rates_get(uint16_t *delay, uint16_t *interval)
{
    QYRA_LOG_DBG("start");
    if (!delay || !interval) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    // The capability is tested after the pointer check, so a null pointer reports INVALID_ARG even
    // on an unsupported client.
    if (lkbd_client_auto_repeat_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT rec;
    memset(&rec, 0, sizeof rec);
    int ret = kmp_request(__func__, HDC_IOCTL_KMP_KBD_REPEAT_GET, &rec);
    if (ret != QYRA_STATUS_OK)
        return ret;
    *delay = rec.delay;
    *interval = rec.interval;
    QYRA_LOG_DBG("HDC_IOCTL_KMP_KBD_REPEAT_GET ok, delay=%d, interval=%d", rec.delay,
                 rec.interval);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::lcur_spd_get(uint32_t *speed)
{
    if (!speed) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    if (lcur_spd_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int ret = kmp_u32_get(__func__, HDC_IOCTL_KMP_CUR_SPD_GET, speed);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("HDC_IOCTL_KMP_CUR_SPD_GET ok, speed=%d", (int)*speed);
    return ret;
}

int cQYRA_QOVIX_LINK::lcur_spd_set(uint32_t speed)
{
    if (lcur_spd_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    // The range is inclusive: 10 and 250 are accepted, while 9 or 251 give INVALID_ARG and nothing
    // is sent.
    if (speed < k_lcur_spd_min || speed > k_lcur_spd_max) {
        QYRA_LOG_ERR("error setting speed equal to %d, must be >= %d and <= %d", (int)speed,
                     (int)k_lcur_spd_min, (int)k_lcur_spd_max);
        return QYRA_STATUS_INVALID_ARG;
    }
    sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT rec = {QYRA_QOVIX_KMP_MSG_CUR_SPD, speed};
    // Sent with qovix_ioctl directly rather than through kmp_request, so the failure log can
    // include the speed.
    int ret = qovix_ioctl(HDC_IOCTL_KMP_CUR_SPD_SET, &rec);
    if (ret != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HDC_IOCTL_KMP_CUR_SPD_SET failed, speed=%d (ret=%d)", (int)speed, ret);
        return ret;
    }
    QYRA_LOG_DBG("HDC_IOCTL_KMP_CUR_SPD_SET ok, speed=%d", (int)speed);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::lcur_idle_hide_set(uint32_t value)
{
    QYRA_LOG_DBG("start");
    if (lcur_idle_hide_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_DBG("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int ret = kmp_u32_msg_send(__func__, HDC_IOCTL_KMP_CUR_IDLE_HIDE,
                               QYRA_QOVIX_KMP_MSG_CUR_IDLE_HIDE, value);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("local cursor idle hide set successfully");
    return ret;
}

int cQYRA_QOVIX_LINK::kmp_driver_cfg_set(sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT cfg)
{
    // type must be 0 or 1 and setting must be 0 or 1; this also keeps the index into
    // lcur_evt_alg_str_tbl below in range.
    if (cfg.type > QYRA_QOVIX_HDC_KMP_DRIVER_CFG_LOCAL_TABLET || cfg.setting > 1) {
        QYRA_LOG_ERR("invalid input: type %d setting %d", (int)cfg.type, (int)cfg.setting);
        return QYRA_STATUS_INVALID_ARG;
    }
    int ret = qovix_ioctl(HDC_IOCTL_KMP_DRIVER_CFG_SET, &cfg);
    if (ret != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HDC_IOCTL_KMP_DRIVER_CFG_SET type %d failed (ret=%d)", (int)cfg.type, ret);
        return ret;
    }
    // For the event type, setting 0 logs Absolute and setting 1 logs Relative; the only other type
    // accepted is the local tablet switch.
    if (cfg.type == QYRA_QOVIX_HDC_KMP_DRIVER_CFG_CUR_EVT_ALG)
        QYRA_LOG_DBG("cursor event processing mode: %s", lcur_evt_alg_str_tbl[cfg.setting]);
    else
        QYRA_LOG_DBG("local tablet enable mode: %d", (int)cfg.setting);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::proc_new_zumi_tablets()
{
    // This request sends no record.
    int ret = kmp_request(__func__, HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB, nullptr);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("Sent command to process new Zumi tablets");
    return ret;
}

int cQYRA_QOVIX_LINK::send_zumi_host_ready()
{
    int ret = kmp_request(__func__, HDC_IOCTL_KMP_ZUMI_HOST_RDY, nullptr);
    if (ret == QYRA_STATUS_OK)
        QYRA_LOG_DBG("Sent Zumi Host Ready TLV to client");
    return ret;
}

// ---------------------------------------------------------------- cursor shapes

int cQYRA_QOVIX_LINK::lcur_shape_size_valid(uint16_t width, uint16_t height, int with_mask)
{
    const sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT &c = m_kmp_pri_ctxt;
    // The client must report both its size limits and its cache size. An unread or reset context
    // has both flags zero and fails here.
    if (!c.cur_shape_max_size_supported || width > c.cur_shape_max_size_x ||
        height > c.cur_shape_max_size_y || !c.cur_shape_cache_size_supported)
        return QYRA_STATUS_NOT_SUPPORTED;
    // Needs 4 bytes per pixel, plus one mask bit per pixel when with_mask is set: 32x32 with a
    // mask needs 4096 + 128 = 4224 bytes, which must not exceed cur_shape_cache_size. 64-bit math
    // keeps 65535x65535 from wrapping.
    uint64_t pixels = (uint64_t)width * height;
    uint64_t bytes = pixels * 4 + (with_mask ? pixels / 8 : 0);
    return bytes <= c.cur_shape_cache_size ? QYRA_STATUS_OK : QYRA_STATUS_NOT_SUPPORTED;
}

int cQYRA_QOVIX_LINK::lcur_shape_bmp_send(uint8_t hot_x, uint8_t hot_y, uint8_t width,
                                          uint8_t height, uint8_t and_depth, uint8_t xor_depth,
                                          const uint8_t *bmp, uint32_t bmp_len,
                                          eQYRA_QOVIX_LINK_KMP_CUR_BITMAP_TYPE type)
{
    QYRA_LOG_DBG("bmp_len=%d width=%d height=%d", (int)bmp_len, width, height);
    if (!bmp) {
        QYRA_LOG_ERR("invalid argument, bmp = NULL");
        QYRA_LOG_ASSERT();
        return QYRA_STATUS_INVALID_ARG;
    }
    if (bmp_len == 0) {
        QYRA_LOG_ERR("invalid argument, bmp_len = 0");
        QYRA_LOG_ASSERT();
        return QYRA_STATUS_INVALID_ARG;
    }
    // The header's total length (bitmap + header) must fit its u32.
    if (bmp_len > UINT32_MAX - k_bmp_hdr_len) {
        QYRA_LOG_ERR("invalid argument, bmp_len = %u", bmp_len);
        return QYRA_STATUS_INVALID_ARG;
    }
    if (lcur_shape_bmp_send_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }

    // An ALPHA bitmap carries no masks, so both depths must be 0; a COLOR bitmap needs a 1-bit AND
    // mask with a 1-bit or 32-bit XOR image.
    if (type == QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA) {
        if (and_depth != 0 || xor_depth != 0) {
            QYRA_LOG_ERR("and_depth (%d) AND xor_depth (%d) must both be zero for ALPHA bitmaps",
                         and_depth, xor_depth);
            return QYRA_STATUS_NOT_SUPPORTED;
        }
    } else if (type == QYRA_QOVIX_LINK_KMP_CUR_BITMAP_COLOR) {
        if (and_depth != 1) {
            QYRA_LOG_ERR("and_depth (%d) must be 1 for COLOR bitmaps", and_depth);
            return QYRA_STATUS_NOT_SUPPORTED;
        }
        if (xor_depth != 1 && xor_depth != 32) {
            QYRA_LOG_ERR("xor_depth %d not supported for COLOR bitmaps", xor_depth);
            return QYRA_STATUS_NOT_SUPPORTED;
        }
        // A monochrome bitmap's height counts both masks.
        if (xor_depth == 1)
            height = (uint8_t)((height / 2) & 0x7F);
    } else {
        QYRA_LOG_ERR("bitmap_type %d not supported", (int)type);
        return QYRA_STATUS_NOT_SUPPORTED;
    }

    uint8_t slot = 0;
    // Looked up with the height already halved for monochrome, matching how add_bitmap_to_cache
    // stores it. On a hit only the slot number is sent, and the bitmap is neither copied nor sent
    // again.
    if (is_bitmap_cached(hot_x, hot_y, width, height, and_depth, xor_depth, bmp, bmp_len, type,
                         &slot))
        return lcur_change_shape_send(slot);

    // calloc zeroes the buffer, so when flip_bitmap writes only the XOR rows, the rest of the
    // payload up to bmp_len stays zero.
    uint8_t *buf = (uint8_t *)calloc(1, (size_t)bmp_len + k_bmp_hdr_len);
    if (!buf) {
        QYRA_LOG_ERR("failed to allocate memory for ioctl buffer");
        return QYRA_STATUS_NO_MEMORY;
    }

    // Offer the next round-robin slot when the client caches and the bitmap
    // fits a slot; add_bitmap_to_cache fills the same slot after the send.
    const sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT &c = m_kmp_pri_ctxt;
    bool offer = false;
    uint8_t next = 0;
    if (c.cur_shape_caches_supported && c.cur_shape_cache_size_supported &&
        m_bmp_cache_count > 0) {
        next = bmp_cache_next_slot();
        // Example: with 4 slots and m_bmp_cache_last at 3, slot 0 is offered and sent as 0x80. A
        // bitmap larger than the client's slot size or the local slot's capacity is sent without
        // an offer.
        offer = bmp_len <= c.cur_shape_cache_size && bmp_len <= m_bmp_cache[next].capacity;
    }

    sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT hdr;
    memset(&hdr, 0, sizeof hdr);
    hdr.msg_id = QYRA_QOVIX_KMP_MSG_CUR_SHAPE_BMP;
    hdr.type = (uint8_t)type;
    hdr.slot = offer ? (uint8_t)(k_cache_slot_offer + next) : 0;
    hdr.hot_x = hot_x;
    hdr.hot_y = hot_y;
    hdr.width = width;
    hdr.height = height;
    hdr.and_depth = and_depth;
    hdr.xor_depth = xor_depth;
    // total_len includes the 20-byte header; the length check above keeps this sum within u32.
    hdr.total_len = bmp_len + k_bmp_hdr_len;

    int ret = QYRA_STATUS_OK;
    if (type == QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA) {
        // ALPHA bitmaps are sent as given, while COLOR bitmaps are reordered by flip_bitmap.
        memcpy(buf + k_bmp_hdr_len, bmp, bmp_len);
    } else {
        int no_transparent = 0;
        ret = flip_bitmap(width, height, xor_depth, bmp_len, bmp, buf + k_bmp_hdr_len,
                          &no_transparent);
        // When no pixel is transparent, flip_bitmap drops the AND rows and the header type is set
        // to 0, the ALPHA value.
        if (no_transparent)
            hdr.type = 0;
    }
    // The header is copied in last because the flip can still change its type.
    memcpy(buf, &hdr, sizeof hdr);

    // A failed flip skips the request; the buffer is freed either way and the flip's error is
    // returned.
    if (ret == QYRA_STATUS_OK)
        ret = qovix_ioctl(HDC_IOCTL_KMP_CUR_SHAPE_BMP, buf, bmp_len + k_bmp_hdr_len);
    free(buf);
    if (ret != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HDC_IOCTL_KMP_CUR_SHAPE_BMP failed (ret=%d)", ret);
        return ret;
    }
    // The local copy is filled only when the client was offered the slot and the send succeeded,
    // so both caches name the same slot. It stores the caller's unflipped bytes, which is what
    // is_bitmap_cached compares against.
    if (offer)
        add_bitmap_to_cache(hot_x, hot_y, width, height, and_depth, xor_depth, bmp, bmp_len,
                            type);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::lcur_change_shape_send(uint8_t slot)
{
    // Bounded by the client's cache count, not by the local m_bmp_cache_count, which can be
    // smaller.
    if (slot >= m_kmp_pri_ctxt.cur_shape_caches) {
        QYRA_LOG_ERR("invalid argument, index>=%d", m_kmp_pri_ctxt.cur_shape_caches);
        return QYRA_STATUS_INVALID_ARG;
    }
    sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT rec = {QYRA_QOVIX_KMP_MSG_CUR_SHAPE, 0, slot, {0, 0, 0}};
    int ret = qovix_ioctl(HDC_IOCTL_KMP_CUR_SHAPE, &rec);
    if (ret != QYRA_STATUS_OK)
        QYRA_LOG_ERR("HDC_IOCTL_KMP_CUR_SHAPE failed, index=%d (ret=%d)", slot, ret);
    return ret;
}

int cQYRA_QOVIX_LINK::init_bitmap_cache()
{
    const sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT &c = m_kmp_pri_ctxt;
    // Without client caching the local cache is emptied and m_bmp_cache_count stays 0, which turns
    // off both lookups and offers in lcur_shape_bmp_send.
    if (!c.cur_shape_caches_supported || !c.cur_shape_cache_size_supported) {
        if (m_bmp_cache_count > 0)
            flush_bitmap_cache();
        QYRA_LOG_DBG("bitmap caching disabled because client does not support it");
        m_bmp_cache_count = 0;
        return QYRA_STATUS_OK;
    }
    // A repeated call frees the old slots first, so no buffer is leaked and no stale bitmap can
    // match.
    if (m_bmp_cache_count > 0) {
        flush_bitmap_cache();
        QYRA_LOG_DBG("stored bitmap cache is already initialized");
    }

    // Example: a client reporting 20 caches of 4096 bytes gets 16 local slots, each of the smaller
    // of 4096 and QYRA_QOVIX_CUR_SHAPE_BMP_MAX bytes.
    int count = c.cur_shape_caches < QYRA_QOVIX_LINK_BMP_CACHE_MAX ? c.cur_shape_caches
                                                                   : QYRA_QOVIX_LINK_BMP_CACHE_MAX;
    // No slot needs more than the largest bitmap a header can describe,
    // whatever the client claims.
    uint32_t capacity = c.cur_shape_cache_size < QYRA_QOVIX_CUR_SHAPE_BMP_MAX
                            ? c.cur_shape_cache_size
                            : QYRA_QOVIX_CUR_SHAPE_BMP_MAX;
    // Starting last at 0 sends the first new bitmap to slot 1 when there are two or more slots,
    // and to slot 0 when there is one.
    m_bmp_cache_last = 0;
    m_bmp_cache_count = 0;
    for (int i = 0; i < count; i++) {
        sQYRA_QOVIX_LINK_BMP_CACHE_SLOT &s = m_bmp_cache[i];
        memset(&s, 0, sizeof s);
        // At least one byte is allocated, so data is non-null even when the capacity is zero.
        s.data = (uint8_t *)malloc(capacity ? capacity : 1);
        // On failure the slots already allocated stay in use, and m_bmp_cache_count counts only
        // those.
        if (!s.data) {
            QYRA_LOG_ERR("unable to allocate storage for %d cached bitmap", count - i);
            break;
        }
        s.capacity = capacity;
        m_bmp_cache_count = i + 1;
    }
    QYRA_LOG_DBG("allocated storage for %d cached bitmaps with size %d", m_bmp_cache_count,
                 (int)capacity);
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::flush_bitmap_cache()
{
    if (m_bmp_cache_count > 0)
        QYRA_LOG_DBG("freeing storage for %d bitmaps", m_bmp_cache_count);
    // Walks the whole array, not just the counted slots; freeing a null pointer does nothing.
    for (sQYRA_QOVIX_LINK_BMP_CACHE_SLOT &s : m_bmp_cache) {
        free(s.data);
        s.data = nullptr;
        s.length = 0;
        s.capacity = 0;
    }
    m_bmp_cache_count = 0;
    return QYRA_STATUS_OK;
}

// The slot the next new bitmap goes to: round robin after the last one written.
uint8_t cQYRA_QOVIX_LINK::bmp_cache_next_slot() const
{
    // m_bmp_cache_count must be non-zero, and both callers test it first. Example: with 4 slots
    // and last at 3, the next slot is 0.
    return (uint8_t)((m_bmp_cache_last + 1) % m_bmp_cache_count);
}

int cQYRA_QOVIX_LINK::is_bitmap_cached(uint8_t hot_x, uint8_t hot_y, uint8_t width,
                                       uint8_t height, uint8_t and_depth, uint8_t xor_depth,
                                       const uint8_t *bmp, uint32_t bmp_len, int type,
                                       uint8_t *slot)
{
    // Every field, the length and the bytes must all match. The first match wins and sets *slot,
    // which is left untouched on a miss.
    for (int i = 0; i < m_bmp_cache_count; i++) {
        const sQYRA_QOVIX_LINK_BMP_CACHE_SLOT &s = m_bmp_cache[i];
        // length never exceeds capacity, so the compare stays inside the slot.
        if (s.type == type && s.hot_x == hot_x && s.hot_y == hot_y && s.width == width &&
            s.height == height && s.and_depth == and_depth && s.xor_depth == xor_depth &&
            s.length == bmp_len && s.data && s.length <= s.capacity &&
            memcmp(s.data, bmp, bmp_len) == 0) {
            *slot = (uint8_t)i;
            return 1;
        }
    }
    return 0;
}

void cQYRA_QOVIX_LINK::add_bitmap_to_cache(uint8_t hot_x, uint8_t hot_y, uint8_t width,
                                           uint8_t height, uint8_t and_depth, uint8_t xor_depth,
                                           const uint8_t *bmp, uint32_t bmp_len, int type)
{
    if (m_bmp_cache_count == 0) {
        QYRA_LOG_ERR("attempt to add bitmap to empty cache!!!");
        QYRA_LOG_ASSERT();
        return;
    }
    uint8_t next = bmp_cache_next_slot();
    sQYRA_QOVIX_LINK_BMP_CACHE_SLOT &s = m_bmp_cache[next];
    // Must pick the same slot that lcur_shape_bmp_send offered, and nothing between that offer and
    // this call moves m_bmp_cache_last. A bitmap that does not fit is not stored.
    if (!s.data || bmp_len > s.capacity) {
        QYRA_LOG_ERR("bitmap of %u bytes does not fit cache slot %d (%u bytes)", bmp_len, next,
                     s.capacity);
        return;
    }
    // Advanced only after the fit check, so a refused bitmap does not skip a slot.
    m_bmp_cache_last = next;
    s.type = type;
    s.hot_x = hot_x;
    s.hot_y = hot_y;
    s.width = width;
    s.height = height;
    s.and_depth = and_depth;
    s.xor_depth = xor_depth;
    memcpy(s.data, bmp, bmp_len);
    s.length = bmp_len;
}

// Turns a bottom-up COLOR bitmap into the top-down layout the client takes:
// AND rows then XOR rows, or only the XOR rows when no pixel is transparent.
int cQYRA_QOVIX_LINK::flip_bitmap(uint8_t width, uint8_t height, uint8_t xor_depth,
                                  uint32_t bmp_len, const uint8_t *in, uint8_t *out,
                                  int *no_transparent)
{
    uint32_t alw = and_row_len(width);
    uint32_t xlw = xor_row_len(width, xor_depth);
    // The input must hold height AND rows plus height XOR rows: 32x32 at 32 bits needs (4 + 128) *
    // 32 = 4224 bytes. Any extra bytes are ignored.
    if (bmp_len < (alw + xlw) * height) {
        QYRA_LOG_ERR("dest buffer too small, aborting copy: alw %d xlw %d h %d bl %d", (int)alw,
                     (int)xlw, height, (int)bmp_len);
        return QYRA_STATUS_FAILURE;
    }
    // Monochrome bitmaps hold the XOR rows first, 32-bit ones the AND rows.
    const uint8_t *and_rows = xor_depth == 1 ? in + (size_t)xlw * height : in;
    const uint8_t *xor_rows = xor_depth == 1 ? in : in + (size_t)alw * height;

    bool transparent = false;
    // Stops at the first row that has a transparent pixel.
    for (unsigned r = 0; r < height && !transparent; r++)
        transparent = and_row_has_transparent(and_rows + (size_t)r * alw, width);

    if (transparent) {
        // The AND rows go first, flipped, and out moves past them so the XOR rows follow.
        out = copy_rows_reversed(out, and_rows, alw, height);
    } else {
        *no_transparent = 1;
        QYRA_LOG_DBG("Zero transparent bits in AND mask");
    }
    // The XOR rows are always written, flipped; when there is no transparency they start at the
    // front of out.
    copy_rows_reversed(out, xor_rows, xlw, height);
    return QYRA_STATUS_OK;
}
