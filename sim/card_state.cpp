// How the simulated card answers each request of the catalogue.
#include "card_state.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "qyra_catalogue.h"

namespace {

constexpr size_t LOG_MAX = 100000; // oldest entries are dropped beyond this
constexpr size_t ENV_DATA = offsetof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT, data);

template <typename T> void put(std::vector<uint8_t> &rec, size_t off, const T &value)
{
    memcpy(rec.data() + off, &value, sizeof value);
}

template <typename T> T take(const std::vector<uint8_t> &rec, size_t off)
{
    T value;
    memcpy(&value, rec.data() + off, sizeof value);
    return value;
}

// A request's record as its structure (the size was checked against the
// catalogue before), and a structure written back as the answer.
template <typename R> R as(const std::vector<uint8_t> &rec)
{
    R r;
    memcpy(&r, rec.data(), sizeof r);
    return r;
}

template <typename R> int give(std::vector<uint8_t> &rec, const R &r)
{
    memcpy(rec.data(), &r, sizeof r);
    return 0;
}

// A read answered with one word at offset 4 (after the message id word).
int give_word(std::vector<uint8_t> &rec, uint32_t value)
{
    put(rec, 4, value);
    return 0;
}

// A command whose word at offset 4 the card keeps, counting the commands.
template <typename S> int keep_word(S &state, const std::vector<uint8_t> &rec)
{
    state.value = take<uint32_t>(rec, 4);
    state.count++;
    return 0;
}

// A whole record the card keeps, with the device (1 HCC, 2 HDC) it came on.
template <typename S> int keep(S &state, int dev, const std::vector<uint8_t> &rec)
{
    state.rec = as<decltype(state.rec)>(rec);
    state.dev = (uint8_t)(dev + 1);
    state.count++;
    return 0;
}

// An HMI variable answered: its record from envelope offset 4, the rest zero.
int give_var(std::vector<uint8_t> &rec, const void *var, size_t len)
{
    memset(rec.data() + ENV_DATA, 0, QYRA_QOVIX_HMI_VAR_DATA_SIZE);
    if (len)
        memcpy(rec.data() + ENV_DATA, var, len);
    return 0;
}

template <typename T> int give_var(std::vector<uint8_t> &rec, const T &var)
{
    static_assert(sizeof var <= QYRA_QOVIX_HMI_VAR_DATA_SIZE, "fits the envelope");
    return give_var(rec, &var, sizeof var);
}

bool all_zero(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i])
            return false;
    return true;
}

// Codes whose first word is a variable id that faults can be keyed on.
bool has_var_id(uint32_t code)
{
    return code >= QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET && code <= HCC_IOCTL_HMI_LOCAL_VAR_SET;
}

} // namespace

void cSIM_CARD::reset()
{
    m_st = sSIM_CARD_STATE();
    m_st.maps.cmd[0] = 0x7;
    m_st.maps.get[0] = 0x3FFF;
    m_st.maps.set[0] = 0x3FFF;
    m_client_slot.clear();
    m_shown_kind = SHOWN_NONE;
    m_shown_slot = 0;
    m_shown = sSIM_BMP();
    m_faults.clear();
    m_log.clear();
}

void cSIM_CARD::log_add(sSIM_LOG_ENTRY entry)
{
    m_log.push_back(std::move(entry));
    if (m_log.size() > LOG_MAX)
        m_log.pop_front();
}

unsigned cSIM_CARD::log_count(uint32_t code) const
{
    unsigned n = 0;
    for (const sSIM_LOG_ENTRY &e : m_log)
        n += e.code == code;
    return n;
}

// The faults of (code, var) and of (code, any), the variable's first.
void cSIM_CARD::faults_of(uint32_t code, const std::vector<uint8_t> &in, sSIM_FAULT *cand[2])
{
    int var = has_var_id(code) && in.size() >= 4 ? (int)take<uint32_t>(in, 0) : -1;
    cand[0] = cand[1] = nullptr;
    auto it = m_faults.find({code, var});
    if (var >= 0 && it != m_faults.end())
        cand[0] = &it->second;
    it = m_faults.find({code, -1});
    if (it != m_faults.end())
        cand[1] = &it->second;
}

bool cSIM_CARD::gate_pass(uint32_t code, const std::vector<uint8_t> &in)
{
    sSIM_FAULT *cand[2];
    faults_of(code, in, cand);
    for (sSIM_FAULT *f : cand)
        if (f && f->pass == 0)
            return false;
    for (sSIM_FAULT *f : cand)
        if (f && f->pass > 0)
            f->pass--;
    return true;
}

// Applies the faults of (code, var) and (code, any). Returns the fault that
// failed the request, or nullptr when the request goes ahead.
const sSIM_FAULT *cSIM_CARD::fault_apply(uint32_t code, const std::vector<uint8_t> &in, sSIM_ANSWER &ans)
{
    sSIM_FAULT *cand[2];
    faults_of(code, in, cand);

    const sSIM_FAULT *failed = nullptr;
    for (sSIM_FAULT *f : cand) {
        if (!f)
            continue;
        if (!ans.delay_ms)
            ans.delay_ms = f->delay_ms;
        if (!ans.result)
            ans.result = f->ret;
        if (!failed && f->fail != 0) {
            if (f->fail > 0)
                f->fail--;
            failed = f;
        }
    }
    return failed;
}

sSIM_ANSWER cSIM_CARD::request(int dev, uint32_t code, const std::vector<uint8_t> &in)
{
    sSIM_ANSWER ans;
    const sSIM_FAULT *failed = fault_apply(code, in, ans);
    ans.bytes = in;
    if (failed) {
        ans.result = -1;
        ans.err = failed->err;
        if (failed->scribble)
            memset(ans.bytes.data(), 0xA5, ans.bytes.size());
        return ans;
    }
    int err = answer(dev, code, ans.bytes);
    if (err) {
        ans.result = -1;
        ans.err = err;
        ans.bytes = in;
    }
    return ans;
}

void cSIM_CARD::session_transition(bool active)
{
    m_st.sess_link.flags = active ? (m_st.sess_link.flags | 1) : (m_st.sess_link.flags & ~1);
    m_st.sess_link.trans_cnt++; // a byte: 255 wraps to 0
}

void cSIM_CARD::disconnect(uint32_t var, uint32_t reason)
{
    session_transition(false);
    m_st.disc.count++;
    m_st.disc.var = var;
    m_st.disc.reason = reason;
}

// 0x7802: variable 0 is the gettable map, the others their records.
int cSIM_CARD::hmi_var_get(std::vector<uint8_t> &rec)
{
    uint32_t id = take<uint32_t>(rec, 0);
    switch (id) {
    case HMI_VAR_AVAIL_VAR:
        return give_var(rec, m_st.maps.get);
    case HMI_VAR_LINK_INFO:
        return give_var(rec, m_st.link_info);
    case HMI_VAR_IPV4_CFG:
        return give_var(rec, m_st.ipv4);
    case HMI_VAR_SESS_LINK:
        return give_var(rec, m_st.sess_link);
    case HMI_VAR_SESS_TAG:
        return give_var(rec, m_st.sess_tag);
    case HMI_VAR_CONN_PORT:
        return give_var(rec, m_st.conn_port);
    case HMI_VAR_SESS_STAT:
        return give_var(rec, m_st.sess_stat);
    case HMI_VAR_WOL_CFG:
        return give_var(rec, m_st.wol.rec);
    default:
        // Known but without a readable record: zero data.
        return id < HMI_VAR_COUNT ? give_var(rec, nullptr, 0) : EINVAL;
    }
}

// 0x7803: variable 0 answers the settable map; 3 and 9 disconnect, 6 resets
// the statistics; 4, 8 and 12 are stored.
int cSIM_CARD::hmi_var_set(std::vector<uint8_t> &rec)
{
    uint32_t id = take<uint32_t>(rec, 0);
    const uint8_t *data = rec.data() + ENV_DATA;
    switch (id) {
    case HMI_VAR_AVAIL_VAR:
        return give_var(rec, m_st.maps.set);
    case HMI_VAR_SESS_LINK:
        if (!all_zero(data, QYRA_QOVIX_HMI_VAR_DATA_SIZE))
            return EINVAL;
        disconnect(HMI_VAR_SESS_LINK, 0);
        return 0;
    case HMI_VAR_SESS_DISC:
        disconnect(HMI_VAR_SESS_DISC, take<uint32_t>(rec, ENV_DATA));
        return 0;
    case HMI_VAR_SESS_STAT:
        if (!all_zero(data, QYRA_QOVIX_HMI_VAR_DATA_SIZE))
            return EINVAL;
        m_st.sess_stat = sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT();
        m_st.stat_resets.count++;
        return 0;
    case HMI_VAR_SESS_TAG:
        memcpy(&m_st.sess_tag, data, sizeof m_st.sess_tag);
        return 0;
    case HMI_VAR_WOL_CFG:
        memcpy(&m_st.wol.rec, data, sizeof m_st.wol.rec);
        m_st.wol.count++;
        return 0;
    case HMI_VAR_UNICODE:
        m_st.unicode.value = take<uint32_t>(rec, ENV_DATA);
        m_st.unicode.count++;
        return 0;
    default:
        return EINVAL;
    }
}

// 0x7804 / 0x7805: id 0 host session state, id 1 the local info word (read only).
int cSIM_CARD::local_var(uint32_t code, std::vector<uint8_t> &rec)
{
    uint32_t id = take<uint32_t>(rec, 0);
    uint32_t *value = id == HMI_LOCAL_VAR_HOST_SESS_STATE ? &m_st.local.host_state
                      : id == HMI_LOCAL_VAR_LOCAL_INFO    ? &m_st.local.info
                                                          : nullptr;
    if (!value)
        return EINVAL;
    if (code == HCC_IOCTL_HMI_LOCAL_VAR_GET) {
        put(rec, 4, *value);
        return 0;
    }
    if (id != HMI_LOCAL_VAR_HOST_SESS_STATE)
        return EINVAL;
    *value = take<uint32_t>(rec, 4);
    return 0;
}

// 0x7906: the client shows the bitmap, and stores it in slot N when the slot
// byte is 0x80 + N.
int cSIM_CARD::cursor_bitmap(std::vector<uint8_t> &rec)
{
    sSIM_BMP bmp;
    memcpy(&bmp.hdr, rec.data(), sizeof bmp.hdr);
    if (bmp.hdr.total_len != rec.size())
        return EINVAL;
    bmp.bits.assign(rec.begin() + sizeof bmp.hdr, rec.end());
    if (bmp.hdr.slot & 0x80) {
        int slot = bmp.hdr.slot & 0x7F;
        m_client_slot[slot] = bmp;
        m_shown_kind = SHOWN_SLOT;
        m_shown_slot = slot;
    } else {
        m_shown_kind = SHOWN_BITMAP;
    }
    m_shown = std::move(bmp);
    return 0;
}

// 0x7907: the client shows what its slot N holds (nothing when never filled).
int cSIM_CARD::cursor_select(std::vector<uint8_t> &rec)
{
    int slot = rec[offsetof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT, slot)];
    auto it = m_client_slot.find(slot);
    if (it == m_client_slot.end()) {
        m_shown_kind = SHOWN_NONE;
        m_shown = sSIM_BMP();
    } else {
        m_shown_kind = SHOWN_SLOT;
        m_shown = it->second;
    }
    m_shown_slot = slot;
    return 0;
}

// 0x7821: {1, 1 open / 0 close} for the HDC channel.
int cSIM_CARD::channel_ctrl(const std::vector<uint8_t> &rec)
{
    auto r = as<sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT>(rec);
    if (r.channel != 1 || r.open > 1)
        return EINVAL;
    m_st.channel.hcc = (uint8_t)r.open;
    return 0;
}

// 0x7822: the client's context; the request type stays as the caller sent it.
int cSIM_CARD::kmp_context(std::vector<uint8_t> &rec)
{
    sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT r = m_st.kmp;
    r.req_type = as<sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT>(rec).req_type;
    return give(rec, r);
}

// 0x7840: the display entries of the last topology sent; the rest as sent.
int cSIM_CARD::topo_get(std::vector<uint8_t> &rec)
{
    auto r = as<sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT>(rec);
    memcpy(r.disp, m_st.host_topo.rec.disp, sizeof r.disp);
    return give(rec, r);
}

// 0x7843: everything from the display entries on; type and word 1 as sent.
int cSIM_CARD::cache_topo_get(std::vector<uint8_t> &rec)
{
    auto r = m_st.cache_topo;
    auto in = as<sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT>(rec);
    r.type = in.type;
    r.rsvd = in.rsvd;
    return give(rec, r);
}

// 0x7845, 0x7846, 0x7847: the image quality preference.
int cSIM_CARD::img_user_cfg(uint32_t code, std::vector<uint8_t> &rec)
{
    if (code == HCC_IOCTL_IMG_USER_CFG_CACHE_SET) {
        m_st.img.cache_value = as<sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_CACHE_STRUCT>(rec).value;
        m_st.img.cache_count++;
        return 0;
    }
    auto r = as<sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT>(rec);
    if (code == HCC_IOCTL_IMG_USER_CFG_SET) {
        m_st.img.qual = r.qual;
        m_st.img.set_count++;
        return 0;
    }
    r.qual = m_st.img.qual;
    r.b2l = m_st.img.b2l;
    return give(rec, r);
}

// 0x7904 keeps the keyboard repeat settings, 0x790E answers them.
int cSIM_CARD::kbd_repeat(uint32_t code, std::vector<uint8_t> &rec)
{
    auto r = as<sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT>(rec);
    if (code == HDC_IOCTL_KMP_KBD_REPEAT_GET) {
        r.interval = m_st.kbd_repeat.interval;
        r.delay = m_st.kbd_repeat.delay;
        return give(rec, r);
    }
    m_st.kbd_repeat.interval = r.interval;
    m_st.kbd_repeat.delay = r.delay;
    m_st.kbd_repeat.count++;
    return 0;
}

// 0x7908, 0x790F and 0x7909: where the pointer is and whether it shows.
int cSIM_CARD::pointer(uint32_t code, const std::vector<uint8_t> &rec)
{
    if (code == QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS) {
        auto r = as<sQYRA_QOVIX_HDC_KMP_CUR_POS_STRUCT>(rec);
        m_st.pos.tstamp = r.tstamp;
        m_st.pos.x = r.x;
        m_st.pos.y = r.y;
        m_st.pos.count++;
    } else if (code == QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW) {
        auto r = as<sQYRA_QOVIX_HDC_KMP_CUR_POS_IF_NEW_STRUCT>(rec);
        m_st.pos_if_new.x = r.x;
        m_st.pos_if_new.y = r.y;
        m_st.pos_if_new.count++;
    } else {
        m_st.vis.visible = as<sQYRA_QOVIX_HDC_KMP_CUR_VIS_STRUCT>(rec).visible;
        m_st.vis.count++;
    }
    return 0;
}

// 0x7911: the cursor event mode (type 0) or the local tablet (type 1).
int cSIM_CARD::driver_cfg(const std::vector<uint8_t> &rec)
{
    auto r = as<sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT>(rec);
    if (r.type == QYRA_QOVIX_HDC_KMP_DRIVER_CFG_CUR_EVT_ALG)
        m_st.driver_cfg.evt_alg = r.setting;
    else if (r.type == QYRA_QOVIX_HDC_KMP_DRIVER_CFG_LOCAL_TABLET)
        m_st.driver_cfg.tablet = r.setting;
    else
        return EINVAL;
    m_st.driver_cfg.count++;
    return 0;
}

// The card's work for one request; `rec` is the record as sent and becomes the
// record as answered. Returns 0 or the errno of a refused request.
int cSIM_CARD::answer(int dev, uint32_t code, std::vector<uint8_t> &rec)
{
    const sQYRA_QOVIX_REQ_STRUCT *req = qyra_qovix_req_find(code);
    if (!req || (int)req->dev != dev)
        return ENOTTY;
    if (req->variable_size ? rec.size() < req->size : rec.size() != req->size)
        return EINVAL;

    switch (code) {
    case HCC_IOCTL_HMI_AVAIL_CMD_GET:
        return give(rec, m_st.maps.cmd);
    case QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET:
        return hmi_var_get(rec);
    case QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET:
        return hmi_var_set(rec);
    case HCC_IOCTL_HMI_LOCAL_VAR_GET:
    case HCC_IOCTL_HMI_LOCAL_VAR_SET:
        return local_var(code, rec);
    case QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL:
        return channel_ctrl(rec);
    case HCC_IOCTL_KMP_PRI_CTXT_GET:
        return kmp_context(rec);
    case HCC_IOCTL_IMG_DISP_TOPO_GET:
        return topo_get(rec);
    case HCC_IOCTL_IMG_DISP_TOPO_SEND:
        return keep(m_st.host_topo, dev, rec);
    case HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET:
        return give(rec, m_st.async_topo);
    case HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET:
        return cache_topo_get(rec);
    case HCC_IOCTL_IMG_USER_CFG_SET:
    case HCC_IOCTL_IMG_USER_CFG_REQ_GET:
    case HCC_IOCTL_IMG_USER_CFG_CACHE_SET:
        return img_user_cfg(code, rec);
    case QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN:
    case QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE:
        m_st.channel.hdc = code == QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN;
        return 0;
    case HDC_IOCTL_KMP_FEAT_EN:
        return keep_word(m_st.feat_en, rec);
    case HDC_IOCTL_KMP_FEAT_STAT_GET:
        return give_word(rec, m_st.feat_stat.value);
    case HDC_IOCTL_KMP_KBD_REPEAT:
    case HDC_IOCTL_KMP_KBD_REPEAT_GET:
        return kbd_repeat(code, rec);
    case HDC_IOCTL_KMP_CUR_SHAPE_BMP:
        return cursor_bitmap(rec);
    case HDC_IOCTL_KMP_CUR_SHAPE:
        return cursor_select(rec);
    case QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS:
    case QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW:
    case QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS:
        return pointer(code, rec);
    case HDC_IOCTL_KMP_CUR_IDLE_HIDE:
        return keep_word(m_st.idle_hide, rec);
    case HDC_IOCTL_KMP_CUR_SPD_GET:
        return give_word(rec, m_st.speed.value);
    case HDC_IOCTL_KMP_CUR_SPD_SET:
        return keep_word(m_st.speed, rec);
    case HDC_IOCTL_KMP_LAST_STAT:
        return give(rec, m_st.last_stat);
    case HDC_IOCTL_KMP_DISP_TOPO_SET:
        return keep(m_st.ptr_layout, dev, rec);
    case HDC_IOCTL_KMP_DRIVER_CFG_SET:
        return driver_cfg(rec);
    case HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB:
        m_st.zumi.proc_new_tab++;
        return 0;
    case HDC_IOCTL_KMP_ZUMI_HOST_RDY:
        m_st.zumi.host_ready++;
        return 0;
    }
    return ENOTTY;
}
