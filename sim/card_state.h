// The simulated card: one state shared by every connection, the answer to
// every request of the catalogue, fault injection and the request log.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "qyra_qovix_link_records.h"

// Everything a test can set or read by name (card_fields.cpp). Plain data:
// `reset` is value-initialisation plus the default maps.
struct sSIM_CARD_STATE {
    struct {
        uint32_t cmd[8], get[8], set[8];
    } maps;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT link_info;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT ipv4;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT sess_tag;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT conn_port;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT sess_stat;
    struct {
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT rec;
        uint32_t count; // sets received
    } wol;
    struct {
        uint32_t count, var, reason; // disconnects; variable (9 or 3) and reason of the last
    } disc;
    struct {
        uint32_t count;
    } stat_resets;
    struct {
        uint32_t value, count;
    } unicode, feat_en, idle_hide, speed;
    struct {
        uint32_t value;
    } feat_stat;
    struct {
        uint32_t host_state, info;
    } local;
    struct {
        uint8_t hcc, hdc; // 1 open
    } channel;
    sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT kmp;
    struct {
        uint32_t qual, b2l, cache_value, set_count, cache_count;
    } img;
    sQYRA_QOVIX_HDC_KMP_LAST_STAT_STRUCT last_stat;
    struct {
        uint16_t interval, delay;
        uint32_t count;
    } kbd_repeat;
    struct {
        uint32_t evt_alg, tablet, count;
    } driver_cfg;
    struct {
        uint32_t host_ready, proc_new_tab;
    } zumi;
    struct {
        uint16_t x, y;
        uint32_t tstamp, count;
    } pos;
    struct {
        uint16_t x, y;
        uint32_t count;
    } pos_if_new;
    struct {
        uint8_t visible;
        uint32_t count;
    } vis;
    sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT cache_topo;
    sQYRA_QOVIX_HCC_APDU_IMG_ASYNC_DISP_TOPO_STRUCT async_topo;
    // The last records of 0x7841 and 0x7910, with the device (0 none, 1 HCC,
    // 2 HDC) each came on.
    struct {
        uint8_t dev;
        uint32_t count;
        sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT rec;
    } host_topo;
    struct {
        uint8_t dev;
        uint32_t count;
        sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT rec;
    } ptr_layout;
    uint8_t absent[2]; // opens of HCC / HDC fail
};

// A cursor shape bitmap as the client holds it.
struct sSIM_BMP {
    sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT hdr;
    std::vector<uint8_t> bits;
};

// Faults of one request code, or of one variable id of it.
struct sSIM_FAULT {
    int fail = 0; // requests left to fail; -1 all
    int err = 5;  // EIO
    bool scribble = false;
    int delay_ms = 0;
    int ret = 0; // positive result of a successful request
    int pass = -1; // requests let through before the rest wait; -1 all
};

struct sSIM_ANSWER {
    int result = 0;
    int err = 0;
    std::vector<uint8_t> bytes;
    int delay_ms = 0;
};

struct sSIM_LOG_ENTRY {
    int pid;
    int dev;
    uint32_t code;
    uint32_t size;
    int result;
    std::vector<uint8_t> in, out;
};

// What a control command asks of the server beyond its answer.
struct sSIM_CTL_RESULT {
    std::string answer; // "OK ..." / "ERR ..."; lines joined by '\n'
    bool wait = false;  // answer once `wait_count` requests of `wait_code` are logged
    uint32_t wait_code = 0;
    unsigned wait_count = 1;
    int wait_ms = 5000;
    bool quit = false;
};

class cSIM_CARD {
public:
    cSIM_CARD() { reset(); }

    void reset();
    bool absent(int dev) const { return m_st.absent[dev] != 0; }
    // The answer to one request of a device connection.
    sSIM_ANSWER request(int dev, uint32_t code, const std::vector<uint8_t> &in);
    // False while a `pass=` gate holds requests like this one back; true
    // (using up one request of the gate) when it may be answered now.
    bool gate_pass(uint32_t code, const std::vector<uint8_t> &in);

    void log_add(sSIM_LOG_ENTRY entry);
    unsigned log_count(uint32_t code) const;

    // One line of the control language (card_control.cpp).
    sSIM_CTL_RESULT command(const std::string &line);

private:
    int answer(int dev, uint32_t code, std::vector<uint8_t> &rec);
    int hmi_var_get(std::vector<uint8_t> &rec);
    int hmi_var_set(std::vector<uint8_t> &rec);
    int local_var(uint32_t code, std::vector<uint8_t> &rec);
    int cursor_bitmap(std::vector<uint8_t> &rec);
    int cursor_select(std::vector<uint8_t> &rec);
    int channel_ctrl(const std::vector<uint8_t> &rec);
    int kmp_context(std::vector<uint8_t> &rec);
    int topo_get(std::vector<uint8_t> &rec);
    int cache_topo_get(std::vector<uint8_t> &rec);
    int img_user_cfg(uint32_t code, std::vector<uint8_t> &rec);
    int kbd_repeat(uint32_t code, std::vector<uint8_t> &rec);
    int pointer(uint32_t code, const std::vector<uint8_t> &rec);
    int driver_cfg(const std::vector<uint8_t> &rec);
    void session_transition(bool active);
    void disconnect(uint32_t var, uint32_t reason);
    const sSIM_FAULT *fault_apply(uint32_t code, const std::vector<uint8_t> &in, sSIM_ANSWER &ans);
    void faults_of(uint32_t code, const std::vector<uint8_t> &in, sSIM_FAULT *cand[2]);

    // control commands
    std::string cmd_map(const std::vector<std::string> &args);
    std::string cmd_session(const std::vector<std::string> &args);
    std::string cmd_set(const std::string &record, int slot, const std::vector<std::string> &args,
                        size_t first);
    std::string cmd_get(const std::vector<std::string> &args);
    std::string cmd_fault(const std::vector<std::string> &args);
    std::string cmd_absent(const std::vector<std::string> &args);
    std::string cmd_log() const;
    std::string cursor_text() const;

    sSIM_CARD_STATE m_st;
    // The client's cursor cache and the shape it shows.
    std::map<int, sSIM_BMP> m_client_slot;
    enum { SHOWN_NONE, SHOWN_SLOT, SHOWN_BITMAP } m_shown_kind;
    int m_shown_slot;
    sSIM_BMP m_shown;
    // Faults by (code, variable id or -1).
    std::map<std::pair<uint32_t, int>, sSIM_FAULT> m_faults;
    std::deque<sSIM_LOG_ENTRY> m_log;
};
