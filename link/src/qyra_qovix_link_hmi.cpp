// Availability maps and HMI variables of the card.
#include "qyra_qovix_link.h"

#include <cstring>

#include "qyra_log.h"

// Names of the HMI commands, indexed by bit number. hmi_avail_map_log prints names[bit] for each
// set bit, so entry N must describe bit N of the command map.
const char *const hmi_cmd_str_tbl[3] = {"HMI_CMD_AVAIL_CMD", "HMI_CMD_VAR_GET", "HMI_CMD_VAR_SET"};

// Names of the HMI variables by bit number, shared by the logs of the readable and the writable
// map. The order must follow the HMI_VAR_* bit numbers, and the loop that logs them stops at
// HMI_VAR_COUNT, the size of this table.
const char *const hmi_var_str_tbl[HMI_VAR_COUNT] = {
    "HMI_VAR_AVAIL_VAR",   "HMI_VAR_LINK_INFO",  "HMI_VAR_IPV4_CFG",    "HMI_VAR_SESS_LINK",
    "HMI_VAR_SESS_TAG",    "HMI_VAR_CONN_PORT",  "HMI_VAR_SESS_STAT",   "HMI_VAR_DEPRECATED",
    "HMI_VAR_WOL_CFG",     "HMI_VAR_SESS_DISC",  "HMI_VAR_SESS_TAG2",   "HMI_VAR_CACHED_TOPO",
    "HMI_VAR_UNICODE",     "HMI_VAR_IMG_USER_EXT_CFG",
};

namespace {
// Timeout that wol_cfg_get and wol_cfg_set pass to hmi_var_op; every other request here leaves
// timeout_ms at its declared default.
constexpr uint32_t k_wol_timeout_ms = 2000;
// Framing line written before and after each map dump, so one dump stands apart from the next in
// the debug log.
const char k_stars[] = "***************************************"; // 39
} // namespace

// ---------------------------------------------------------------- maps

void cQYRA_QOVIX_LINK::hmi_avail_cmd_reset()
{
    // With all three maps zeroed, every *_avail test answers QYRA_STATUS_NOT_SUPPORTED until
    // hmi_avail_cmd_get fills them again.
    memset(&m_hmi_avail_cmd, 0, sizeof m_hmi_avail_cmd);
    memset(&m_hmi_avail_get_var, 0, sizeof m_hmi_avail_get_var);
    memset(&m_hmi_avail_set_var, 0, sizeof m_hmi_avail_set_var);
}

void cQYRA_QOVIX_LINK::hmi_avail_map_log(const char *title,
                                         const sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT &map,
                                         const char *const *names, unsigned count)
{
    // Only debug output follows, so below debug level the bit loop is skipped entirely.
    if (m_log_level < QYRA_LOG_LEVEL_DEBUG)
        return;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, title, "%s", k_stars);
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, title, "map[0]=0x%08X", map.map[0]);
    // Only the first 32-bit word is examined, so bits past 31 never appear. For example,
    // map[0]=0x00000005 with count 3 logs names[0] and names[2].
    for (unsigned bit = 0; bit < count; bit++)
        if (map.map[0] & (1u << bit))
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, title, "%s", names[bit]);
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, title, "%s", k_stars);
}

// Reads the command map first, then fetches the readable and writable variable maps only when the
// matching command bit is set; a variable map whose command is absent is not refreshed here. A
// failed command read clears all three maps, so every capability then reads as unsupported.
void cQYRA_QOVIX_LINK::hmi_avail_cmd_get()
{
    sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT cmds;
    memset(&cmds, 0, sizeof cmds);
    if (qovix_ioctl(HCC_IOCTL_HMI_AVAIL_CMD_GET, &cmds) != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("failed to get available HMI commands");
        hmi_avail_cmd_reset();
        return;
    }
    if (cmds.map[0] & (1u << HMI_CMD_VAR_GET))
        hmi_avail_get_var_get();
    if (cmds.map[0] & (1u << HMI_CMD_VAR_SET))
        hmi_avail_set_var_get();
    // Stored only after the variable maps were fetched; the log then uses the three command names.
    m_hmi_avail_cmd = cmds;
    hmi_avail_map_log(__func__, m_hmi_avail_cmd, hmi_cmd_str_tbl, 3);
}

void cQYRA_QOVIX_LINK::hmi_avail_get_var_get()
{
    // Reading variable HMI_VAR_AVAIL_VAR returns the map of readable variables. On failure the map
    // is zeroed, so each get-side availability test reports QYRA_STATUS_NOT_SUPPORTED.
    if (hmi_var_get(HMI_VAR_AVAIL_VAR, &m_hmi_avail_get_var, sizeof m_hmi_avail_get_var) !=
        QYRA_STATUS_OK) {
        QYRA_LOG_ERR("QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed");
        memset(&m_hmi_avail_get_var, 0, sizeof m_hmi_avail_get_var);
        return;
    }
    hmi_avail_map_log(__func__, m_hmi_avail_get_var, hmi_var_str_tbl, HMI_VAR_COUNT);
}

void cQYRA_QOVIX_LINK::hmi_avail_set_var_get()
{
    // A write request for variable 0: the answer carries the settable map.
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env;
    // Only var_id is set and the payload stays all zero; the reply in env.data is then read as the
    // writable map.
    memset(&env, 0, sizeof env);
    env.var_id = HMI_VAR_AVAIL_VAR;
    if (qovix_ioctl(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, &env) != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("QYRA_QOVIX_IOCTL_ENV_VAR_SET ioctl failed");
        memset(&m_hmi_avail_set_var, 0, sizeof m_hmi_avail_set_var);
        return;
    }
    // Only the leading sizeof m_hmi_avail_set_var bytes of the reply payload are kept.
    memcpy(&m_hmi_avail_set_var, env.data, sizeof m_hmi_avail_set_var);
    hmi_avail_map_log(__func__, m_hmi_avail_set_var, hmi_var_str_tbl, HMI_VAR_COUNT);
}

// Returns a status code rather than a bool, so the wrappers below can return it directly. With
// map[0]=0x00000012, bits 1 and 4 give QYRA_STATUS_OK and bit 2 gives QYRA_STATUS_NOT_SUPPORTED;
// only map[0] is tested, so bit must be below 32.
int cQYRA_QOVIX_LINK::avail_test(const sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT &map, unsigned bit) const
{
    return (map.map[0] & (1u << bit)) ? QYRA_STATUS_OK : QYRA_STATUS_NOT_SUPPORTED;
}

// Each wrapper tests one bit: reads test the readable map, while sets, resets and disconnects test
// the writable map. One variable such as HMI_VAR_SESS_STAT can therefore be readable without being
// resettable.
int cQYRA_QOVIX_LINK::link_info_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_LINK_INFO); }
int cQYRA_QOVIX_LINK::ipv4_cfg_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_IPV4_CFG); }
int cQYRA_QOVIX_LINK::sess_link_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_SESS_LINK); }
// Disconnecting is a write of HMI_VAR_SESS_LINK, hence the writable map.
int cQYRA_QOVIX_LINK::sess_link_disc_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_SESS_LINK); }
int cQYRA_QOVIX_LINK::sess_link_disc_with_reason_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_SESS_DISC); }
int cQYRA_QOVIX_LINK::sess_tag_set_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_SESS_TAG); }
int cQYRA_QOVIX_LINK::sess_tag_version_1_key_scramble_feature_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_SESS_TAG2); }
int cQYRA_QOVIX_LINK::conn_port_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_CONN_PORT); }
int cQYRA_QOVIX_LINK::sess_stat_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_SESS_STAT); }
int cQYRA_QOVIX_LINK::sess_stat_reset_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_SESS_STAT); }
int cQYRA_QOVIX_LINK::cached_topo_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_CACHED_TOPO); }
int cQYRA_QOVIX_LINK::cached_topo_set_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_CACHED_TOPO); }
int cQYRA_QOVIX_LINK::unicode_set_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_UNICODE); }
int cQYRA_QOVIX_LINK::img_user_ext_cfg_get_avail() { return avail_test(m_hmi_avail_get_var, HMI_VAR_IMG_USER_EXT_CFG); }
int cQYRA_QOVIX_LINK::img_user_ext_cfg_set_avail() { return avail_test(m_hmi_avail_set_var, HMI_VAR_IMG_USER_EXT_CFG); }

// Wake-on-LAN is not offered for a brokered session.
int cQYRA_QOVIX_LINK::wol_cfg_get_avail()
{
    // The || short-circuits, so the session-tag read inside is_sess_view_brokered is sent only
    // when the bit is set; each such call costs one card request.
    if (avail_test(m_hmi_avail_get_var, HMI_VAR_WOL_CFG) != QYRA_STATUS_OK || is_sess_view_brokered())
        return QYRA_STATUS_NOT_SUPPORTED;
    return QYRA_STATUS_OK;
}

int cQYRA_QOVIX_LINK::wol_cfg_set_avail()
{
    // Same test against the writable map, with the same extra session-tag read when the bit is
    // set.
    if (avail_test(m_hmi_avail_set_var, HMI_VAR_WOL_CFG) != QYRA_STATUS_OK || is_sess_view_brokered())
        return QYRA_STATUS_NOT_SUPPORTED;
    return QYRA_STATUS_OK;
}

// ---------------------------------------------------------------- requests

int cQYRA_QOVIX_LINK::hmi_var_get(uint32_t var_id, void *out, uint32_t len, uint32_t timeout_ms)
{
    // The zeroed envelope carries only the variable id. out receives len bytes of env.data only on
    // success and is left untouched on any failure.
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env;
    memset(&env, 0, sizeof env);
    env.var_id = var_id;
    int rv = qovix_ioctl(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &env, 0, timeout_ms);
    if (rv == QYRA_STATUS_OK)
        memcpy(out, env.data, len);
    return rv;
}

int cQYRA_QOVIX_LINK::hmi_var_set(uint32_t var_id, const void *data, uint32_t len,
                                  uint32_t timeout_ms)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env;
    memset(&env, 0, sizeof env);
    env.var_id = var_id;
    // A null data pointer sends an all-zero payload; sess_stat_reset and sess_link_disc use this
    // to write a variable without content.
    if (data)
        memcpy(env.data, data, len);
    return qovix_ioctl(QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, &env, 0, timeout_ms);
}

// Common path of the typed requests: rejects a null record, runs the optional availability check
// through a member pointer (a null avail skips it), then reads when code is the GET request and
// writes for any other code. err_fmt is printed with rv as its only argument, so it must hold
// exactly one integer conversion.
int cQYRA_QOVIX_LINK::hmi_var_op(const char *func, uint32_t code, uint32_t var_id, void *rec,
                                 uint32_t len, int (cQYRA_QOVIX_LINK::*avail)(),
                                 const char *err_fmt, uint32_t timeout_ms)
{
    if (!rec) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    if (avail && (this->*avail)() != QYRA_STATUS_OK) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int rv = code == QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ? hmi_var_get(var_id, rec, len, timeout_ms)
                                                      : hmi_var_set(var_id, rec, len, timeout_ms);
    if (rv != QYRA_STATUS_OK)
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, err_fmt, rv);
    return rv;
}

// Short names for the two request codes handed to hmi_var_op below; they stay defined for the rest
// of the file.
#define HMI_GET QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET
#define HMI_SET QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET

int cQYRA_QOVIX_LINK::link_info_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT *info)
{
    return hmi_var_op(__func__, HMI_GET, HMI_VAR_LINK_INFO, info, sizeof *info,
                      &cQYRA_QOVIX_LINK::link_info_get_avail,
                      "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=%d)");
}

int cQYRA_QOVIX_LINK::ipv4_cfg_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT *cfg)
{
    return hmi_var_op(__func__, HMI_GET, HMI_VAR_IPV4_CFG, cfg, sizeof *cfg,
                      &cQYRA_QOVIX_LINK::ipv4_cfg_get_avail,
                      "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed %d");
}

int cQYRA_QOVIX_LINK::sess_link_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sess_link)
{
    return hmi_var_op(__func__, HMI_GET, HMI_VAR_SESS_LINK, sess_link, sizeof *sess_link,
                      &cQYRA_QOVIX_LINK::sess_link_get_avail,
                      "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed %d");
}

int cQYRA_QOVIX_LINK::conn_port_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT *port)
{
    return hmi_var_op(__func__, HMI_GET, HMI_VAR_CONN_PORT, port, sizeof *port,
                      &cQYRA_QOVIX_LINK::conn_port_get_avail,
                      "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed %d");
}

int cQYRA_QOVIX_LINK::sess_stat_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT *stat)
{
    return hmi_var_op(__func__, HMI_GET, HMI_VAR_SESS_STAT, stat, sizeof *stat,
                      &cQYRA_QOVIX_LINK::sess_stat_get_avail,
                      "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=%d)");
}

// A reset is a write of HMI_VAR_SESS_STAT with no payload, so hmi_var_op, which rejects a null
// record, is not used here.
int cQYRA_QOVIX_LINK::sess_stat_reset()
{
    if (sess_stat_reset_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int rv = hmi_var_set(HMI_VAR_SESS_STAT, nullptr, 0);
    if (rv != QYRA_STATUS_OK)
        QYRA_LOG_ERR("QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET ioctl failed %d", rv);
    return rv;
}

int cQYRA_QOVIX_LINK::wol_cfg_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT *cfg)
{
    int rv = hmi_var_op(__func__, HMI_GET, HMI_VAR_WOL_CFG, cfg, sizeof *cfg,
                        &cQYRA_QOVIX_LINK::wol_cfg_get_avail,
                        "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=%d)", k_wol_timeout_ms);
    // The configuration is logged only after a successful read, since on failure cfg still holds
    // whatever the caller passed.
    if (rv == QYRA_STATUS_OK)
        QYRA_LOG_DBG("flags=0x%02X, MAC=%s, IP=%s", cfg->flags, qyra_text(cfg->mac).s,
                     qyra_text(cfg->ip).s);
    return rv;
}

int cQYRA_QOVIX_LINK::wol_cfg_set(sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT *cfg)
{
    return hmi_var_op(__func__, HMI_SET, HMI_VAR_WOL_CFG, cfg, sizeof *cfg,
                      &cQYRA_QOVIX_LINK::wol_cfg_set_avail,
                      "HCC_IOCTL_HMI_VAR_SET ioctl failed (ret=%d)", k_wol_timeout_ms);
}

int cQYRA_QOVIX_LINK::sess_tag_get(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT *tag)
{
    // No availability member is passed, so the read is sent even when the readable map lacks
    // HMI_VAR_SESS_TAG. is_sess_view_brokered therefore reaches the card whatever the maps say.
    int rv = hmi_var_op(__func__, HMI_GET, HMI_VAR_SESS_TAG, tag, sizeof *tag, nullptr,
                        "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=%d)");
    // The tag is a secret of the session: only its length is logged.
    if (rv == QYRA_STATUS_OK)
        QYRA_LOG_DBG("flags=0x%02X, tag length=%zu", tag->flags, strnlen(tag->tag, sizeof tag->tag));
    return rv;
}

int cQYRA_QOVIX_LINK::sess_tag_set(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT *tag)
{
    return hmi_var_op(__func__, HMI_SET, HMI_VAR_SESS_TAG, tag, sizeof *tag,
                      &cQYRA_QOVIX_LINK::sess_tag_set_avail,
                      "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET ioctl failed %d");
}

int cQYRA_QOVIX_LINK::unicode_set(uint32_t enable)
{
    return hmi_var_op(__func__, HMI_SET, HMI_VAR_UNICODE, &enable, sizeof enable,
                      &cQYRA_QOVIX_LINK::unicode_set_avail,
                      "HCC_IOCTL_HMI_VAR_SET ioctl failed (ret=%d)");
}

bool cQYRA_QOVIX_LINK::is_sess_view_brokered()
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT tag;
    memset(&tag, 0, sizeof tag);
    // Brokered means the read succeeded and bit 0 of the tag flags is set. A failed read counts as
    // not brokered, so the WOL checks then follow their map bit alone.
    return sess_tag_get(&tag) == QYRA_STATUS_OK && (tag.flags & 0x01);
}

// Prefers HMI_VAR_SESS_DISC, which carries the reason. When that is not offered or its write
// fails, it falls back to an empty write of HMI_VAR_SESS_LINK, which drops the reason, and returns
// the fallback's status.
int cQYRA_QOVIX_LINK::sess_link_disc(uint32_t reason)
{
    if (sess_link_disc_with_reason_avail() == QYRA_STATUS_OK) {
        int rv = hmi_var_set(HMI_VAR_SESS_DISC, &reason, sizeof reason);
        if (rv == QYRA_STATUS_OK) {
            QYRA_LOG_DBG("disconnected session link by setting SESS_DISC");
            return rv;
        }
        QYRA_LOG_ERR("HCC_IOCTL_HMI_VAR_SET ioctl failed %d", rv);
    }
    // Reached both when SESS_DISC is unavailable and when its write failed, so an error from the
    // first attempt is logged but never returned.
    if (sess_link_disc_avail() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("not supported");
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    int rv = hmi_var_set(HMI_VAR_SESS_LINK, nullptr, 0);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_HMI_VAR_SET ioctl failed %d", rv);
        return rv;
    }
    QYRA_LOG_DBG("disconnected session link by setting SESS_LINK");
    return rv;
}

// ---------------------------------------------------------------- local variables

int cQYRA_QOVIX_LINK::hmi_local_var(uint32_t code, uint32_t id, uint32_t *value)
{
    // value is read only for a set and written back only after a successful get, so for a get the
    // caller's initial value is never sent.
    sQYRA_QOVIX_HCC_APDU_HMI_LOCAL_VAR_STRUCT rec;
    rec.id = id;
    // For a get, the value field goes out as 0.
    rec.value = code == HCC_IOCTL_HMI_LOCAL_VAR_SET ? *value : 0;
    int rv = qovix_ioctl(code, &rec);
    if (rv == QYRA_STATUS_OK && code == HCC_IOCTL_HMI_LOCAL_VAR_GET)
        *value = rec.value;
    return rv;
}

int cQYRA_QOVIX_LINK::local_info_get(uint32_t *value)
{
    if (!value) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    int rv = hmi_local_var(HCC_IOCTL_HMI_LOCAL_VAR_GET, HMI_LOCAL_VAR_LOCAL_INFO, value);
    if (rv != QYRA_STATUS_OK)
        QYRA_LOG_ERR("HCC_IOCTL_HMI_LOCAL_VAR_GET ioctl failed (ret=%d)", rv);
    return rv;
}

int cQYRA_QOVIX_LINK::host_sess_state_get(eQYRA_QOVIX_HMI_HOST_SESSION_STATE *state)
{
    if (!state) {
        QYRA_LOG_ERR("invalid arguments");
        return QYRA_STATUS_INVALID_ARG;
    }
    uint32_t value = 0;
    int rv = hmi_local_var(HCC_IOCTL_HMI_LOCAL_VAR_GET, HMI_LOCAL_VAR_HOST_SESS_STATE, &value);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_HMI_LOCAL_VAR_GET ioctl failed %d", rv);
        return rv;
    }
    *state = (eQYRA_QOVIX_HMI_HOST_SESSION_STATE)value;
    return rv;
}

int cQYRA_QOVIX_LINK::host_sess_state_set(eQYRA_QOVIX_HMI_HOST_SESSION_STATE state)
{
    // Only values above the declared maximum are refused, and they get QYRA_STATUS_NOT_SUPPORTED
    // rather than QYRA_STATUS_INVALID_ARG.
    if (state > QYRA_QOVIX_HMI_HOST_SESSION_STATE_MAX) {
        QYRA_LOG_ERR("Invalid host state=%d", (int)state);
        return QYRA_STATUS_NOT_SUPPORTED;
    }
    uint32_t value = state;
    int rv = hmi_local_var(HCC_IOCTL_HMI_LOCAL_VAR_SET, HMI_LOCAL_VAR_HOST_SESS_STATE, &value);
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("HCC_IOCTL_HMI_LOCAL_VAR_SET ioctl failed %d", rv);
        return rv;
    }
    QYRA_LOG_DBG("set host session state=%d", (int)state);
    return rv;
}
