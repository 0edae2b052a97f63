// The host-card link: owns the two driver devices and turns every card
// operation into one request of the catalogue.
//   qyra_qovix_link.cpp      construction, start/stop, session poll
//   qyra_qovix_link_hmi.cpp  availability maps and HMI variables
//   qyra_qovix_link_img.cpp  image settings and display topology
//   qyra_qovix_link_kmp.cpp  keyboard/mouse/pointer channel, cursor bitmaps
#pragma once

#include <cstdint>

#include "qyra_catalogue.h"
#include "qyra_dev.h"
#include "qyra_qovix_link_records.h"
#include "qyra_status.h"

class cQYRA_QOVIX_LINK {
public:
    cQYRA_QOVIX_LINK();
    ~cQYRA_QOVIX_LINK();
    cQYRA_QOVIX_LINK(const cQYRA_QOVIX_LINK &) = delete;
    cQYRA_QOVIX_LINK &operator=(const cQYRA_QOVIX_LINK &) = delete;

    int start();
    void stop();
    bool is_ready();
    void link_heartbeat(int *changed, sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sess_link);

    // Availability maps (read once, by the constructor).
    void hmi_avail_cmd_reset();
    void hmi_avail_cmd_get();
    void hmi_avail_get_var_get();
    void hmi_avail_set_var_get();

    // Availability of HMI variables: 0 available, -511 not.
    int link_info_get_avail();
    int ipv4_cfg_get_avail();
    int sess_link_get_avail();
    int sess_link_disc_avail();
    int sess_link_disc_with_reason_avail();
    int sess_tag_set_avail();
    int sess_tag_version_1_key_scramble_feature_avail();
    int conn_port_get_avail();
    int sess_stat_get_avail();
    int sess_stat_reset_avail();
    int cached_topo_get_avail();
    int cached_topo_set_avail();
    int unicode_set_avail();
    int img_user_ext_cfg_get_avail();
    int img_user_ext_cfg_set_avail();
    int wol_cfg_get_avail();
    int wol_cfg_set_avail();

    // HMI variables.
    int link_info_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT *info);
    int ipv4_cfg_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT *cfg);
    int sess_link_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sess_link);
    int conn_port_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT *port);
    int sess_stat_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT *stat);
    int sess_stat_reset();
    int wol_cfg_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT *cfg);
    int wol_cfg_set(sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT *cfg);
    int sess_tag_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT *tag);
    int sess_tag_set(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT *tag);
    int unicode_set(uint32_t enable);
    int sess_link_disc(uint32_t reason);
    int local_info_get(uint32_t *value);
    int host_sess_state_get(eQYRA_QOVIX_HMI_HOST_SESSION_STATE *state);
    int host_sess_state_set(eQYRA_QOVIX_HMI_HOST_SESSION_STATE state);
    bool is_sess_view_brokered();

    // Image settings and display topology.
    int img_user_cfg_set(uint32_t quality);
    int img_user_cfg_cache_set(uint32_t value);
    int img_user_cfg_req_get(sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT *cfg);
    int disp_topology_get(sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT *topo);
    int async_disp_topology_get(sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *topo, uint32_t *async_id);
    int disp_topology_send(sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *topo, int primary_width,
                           int primary_height, int twinview);
    int cache_disp_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo);

    // Keyboard/mouse/pointer capabilities of the session's client.
    int lcur_lkbd_avail();
    int lcur_shape_bmp_send_avail();
    int lkbd_client_auto_repeat_avail();
    int lcur_idle_hide_avail();
    int lcur_spd_avail();
    int lcur_disable_avail();
    int zumi_avail();
    int is_client_sc();
    void kmp_pri_ctxt_get();
    void kmp_pri_ctxt_reset();

    // Keyboard/mouse/pointer channel and requests.
    int hdc_open();
    int hdc_close();
    int lcur_lkbd_enable();
    int lcur_lkbd_disable();
    int lcur_lkbd_dev_feat_stat_get(uint32_t *stat);
    int lcur_lkbd_last_stat_get(uint32_t *stat, uint32_t *cnt, uint32_t *zumi_devs,
                                uint32_t *tab_ack);
    int lcur_pointer_location_set(uint32_t tstamp, uint16_t x, uint16_t y);
    int lcur_pointer_location_set_if_new(uint16_t x, uint16_t y);
    int lcur_pointer_visibility_set(uint32_t tstamp, uint8_t visible);
    int lkbd_repeat_rates_set(uint16_t delay, uint16_t interval);
    int lkbd_repeat_rates_get(uint16_t *delay, uint16_t *interval);
    int lcur_spd_get(uint32_t *speed);
    int lcur_spd_set(uint32_t speed);
    int lcur_idle_hide_set(uint32_t value);
    int kmp_driver_cfg_set(sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT cfg);
    int proc_new_zumi_tablets();
    int send_zumi_host_ready();

    // Cursor shape bitmaps and the cache that mirrors the client's.
    int lcur_shape_size_valid(uint16_t width, uint16_t height, int with_mask);
    int lcur_shape_bmp_send(uint8_t hot_x, uint8_t hot_y, uint8_t width, uint8_t height,
                            uint8_t and_depth, uint8_t xor_depth, const uint8_t *bmp,
                            uint32_t bmp_len, eQYRA_QOVIX_LINK_KMP_CUR_BITMAP_TYPE type);
    int lcur_change_shape_send(uint8_t slot);
    int init_bitmap_cache();
    int flush_bitmap_cache();
    int is_bitmap_cached(uint8_t hot_x, uint8_t hot_y, uint8_t width, uint8_t height,
                         uint8_t and_depth, uint8_t xor_depth, const uint8_t *bmp,
                         uint32_t bmp_len, int type, uint8_t *slot);
    void add_bitmap_to_cache(uint8_t hot_x, uint8_t hot_y, uint8_t width, uint8_t height,
                             uint8_t and_depth, uint8_t xor_depth, const uint8_t *bmp,
                             uint32_t bmp_len, int type);
    int flip_bitmap(uint8_t width, uint8_t height, uint8_t xor_depth, uint32_t bmp_len,
                    const uint8_t *in, uint8_t *out, int *no_transparent);

private:
    // Issues catalogue request `code` on its device with the catalogue's size
    // and time-out (or the ones given, when not 0).
    int qovix_ioctl(uint32_t code, void *record, uint32_t size = 0, uint32_t timeout_ms = 0);
    // One HMI variable request: clears the envelope, writes the id and, for a
    // set, `len` bytes of `data`; a successful get copies `len` bytes out.
    int hmi_var_get(uint32_t var_id, void *out, uint32_t len, uint32_t timeout_ms = 0);
    int hmi_var_set(uint32_t var_id, const void *data, uint32_t len, uint32_t timeout_ms = 0);
    int hmi_local_var(uint32_t code, uint32_t id, uint32_t *value);
    // A whole HMI variable operation in the link's check order: null record
    // (-501), availability (-511, when `avail` is given), then the request,
    // whose failure is logged with `err_fmt` (one %d: the status) under `func`.
    int hmi_var_op(const char *func, uint32_t code, uint32_t var_id, void *rec, uint32_t len,
                   int (cQYRA_QOVIX_LINK::*avail)(), const char *err_fmt,
                   uint32_t timeout_ms = 0);
    int img_user_cfg_write(const char *func, uint32_t code, uint32_t value);
    // One keyboard/mouse/pointer request; a failure is logged under `func` as
    // "<request name> failed (ret=%d)".
    int kmp_request(const char *func, uint32_t code, void *rec);
    // A {message id, value} command.
    int kmp_u32_msg_send(const char *func, uint32_t code, uint32_t msg_id, uint32_t value);
    // A read whose answer is the word at offset 4 of an all-zero record;
    // `value` is written only on success.
    int kmp_u32_get(const char *func, uint32_t code, uint32_t *value);
    int lcur_lkbd_feat_en_set(const char *func, uint32_t enable);
    // The cache slot the next new bitmap goes to (the cache is not empty).
    uint8_t bmp_cache_next_slot() const;
    int avail_test(const sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT &map, unsigned bit) const;
    void hmi_avail_map_log(const char *title, const sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT &map,
                           const char *const *names, unsigned count);

    int m_started;
    cQYRA_DEV m_hcc;
    cQYRA_DEV m_hdc;
    sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT m_hmi_avail_cmd;
    sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT m_hmi_avail_get_var;
    sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT m_hmi_avail_set_var;
    sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT m_kmp_pri_ctxt;
    int m_kmp_pri_ctxt_valid;
    // A failed poll threw away a valid context in the middle of a session: the
    // next good poll of the same session reads it again.
    int m_kmp_pri_ctxt_lost;
    int m_bmp_cache_count;
    uint8_t m_bmp_cache_last;
    sQYRA_QOVIX_LINK_BMP_CACHE_SLOT m_bmp_cache[QYRA_QOVIX_LINK_BMP_CACHE_MAX];
};

// Names of the HMI commands and variables, indexed by bit / id.
extern const char *const hmi_cmd_str_tbl[3];
extern const char *const hmi_var_str_tbl[HMI_VAR_COUNT];
// Names of the cursor event modes: "Absolute", "Relative".
extern const char *const lcur_evt_alg_str_tbl[2];
