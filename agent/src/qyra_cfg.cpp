/*
 * Implements the agent's settings store on wxFileConfig: `init` creates the configuration, and
 * every accessor first checks that it exists, logging an error under the caller's name when it
 * does not. Per-client keys are reached by setting the current path to "/<MAC>..." through
 * `client_path_set`, which accepts only a well-formed MAC text; workstation-wide keys live in "/"
 * and "/Features". Integer reads go through `read_int`, and `read_int_setting` uses a per-key
 * sentinel to fall back from a client group to the root group. The current path is shared state:
 * each accessor sets it before reading or writing, and every write is followed by a `Flush`. The
 * kernel version check reads uname's release text.
 */
#include "qyra_cfg.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/utsname.h>

#include <wx/convauto.h>
#include <wx/fileconf.h>

#include "qyra_log.h"

// One feature key: the first read's default (a stored value equal to it counts
// as missing) and the built-in default.
struct sQYRA_CFG_FEATURE {
    const char *key;
    // Passed as the "missing" value of the client-group read, so an absent key, a non-number and a
    // stored value equal to it all lead to the root-group read. Example: with no
    // ClientKeyboardRepeatRate under the client, the first read gives 10000000, then "/" is read
    // with 100 as its default.
    int sentinel;
    int def;
};

namespace {
const char k_app_name[] = "qovix_agent";
const char k_vendor_name[] = "Velmarin Corporation";
const char k_features_group[] = "/Features";
const char k_root_group[] = "/";
// Logged by both `client_path_set` and `feature_get` when the MAC check fails.
const char k_bad_mac[] = "client MAC text is not a MAC address, per-client settings not used";

const sQYRA_CFG_FEATURE k_repeat_rate = {"ClientKeyboardRepeatRate", 10000000, 100};
const sQYRA_CFG_FEATURE k_repeat_delay = {"ClientKeyboardRepeatDelay", 10000000, 300};
const sQYRA_CFG_FEATURE k_repeat_en = {"ClientKeyboardRepeatEnable", 255, 0};
const sQYRA_CFG_FEATURE k_lcur_fade = {"LocalCursorFade", 255, 1};
const sQYRA_CFG_FEATURE k_lcur_vis = {"LocalCursorVisibility", 255, 0};
const sQYRA_CFG_FEATURE k_ltab_en = {"LocalTabletEnable", 255, 1};
const sQYRA_CFG_FEATURE k_lcur_lkbd_en = {"LocalCursorKeyboardEnable", 255, 1};
const sQYRA_CFG_FEATURE k_ws_lock = {"LockWorkstation", 255, 0};

// The pointer stays valid only as long as `buf` lives, which is why the caller owns the buffer; an
// empty text is returned when the buffer holds no data.
const char *mb(const wxString &s, wxCharBuffer &buf)
{
    buf = s.mb_str();
    return buf.data() ? buf.data() : "";
}
} // namespace

// `m_config` stays null until `init`, and every accessor refuses to touch it until then.
cQYRA_CFG::cQYRA_CFG() : m_config(nullptr)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQYRA_CFG::~cQYRA_CFG()
{
    QYRA_LOG_DBG("start");
    delete m_config;
    QYRA_LOG_DBG("end");
}

void cQYRA_CFG::init(const wxString &global_path, const wxString &local_path)
{
    QYRA_LOG_DBG("start");
    // `init` may run again: the previous configuration and its current path are dropped.
    delete m_config;
    // Both files are used; wxFileConfig writes changes to the local file, and wxConvAuto detects
    // the files' text encoding.
    m_config = new wxFileConfig(k_app_name, k_vendor_name, local_path, global_path,
                                wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
    // Stored texts (monitor identifiers) come back as written: no "$NAME" expansion.
    m_config->SetExpandEnvVars(false);
    wxCharBuffer l, g;
    QYRA_LOG_DBG("end: local %s, global %s", mb(local_path, l), mb(global_path, g));
}

bool cQYRA_CFG::is_open(const char *caller) const
{
    if (m_config)
        return true;
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "settings store not initialised");
    return false;
}

// Exactly 17 characters: a separator (either '-' or ':', chosen per position, so the two may mix)
// at positions 2, 5, 8, 11 and 14, and a hex digit everywhere else. The check stops at the first
// bad character, so a shorter text fails at its terminator without being read past it.
bool cQYRA_CFG::is_client_mac_ok(const char *mac)
{
    if (!mac)
        return false;
    for (int i = 0; i < 17; i++) {
        bool ok = (i % 3 == 2) ? (mac[i] == '-' || mac[i] == ':')
                               : isxdigit((unsigned char)mac[i]) != 0;
        if (!ok)
            return false;
    }
    return mac[17] == '\0';
}

bool cQYRA_CFG::client_path_set(const char *mac, const wxString &suffix, const char *caller)
{
    if (!is_open(caller))
        return false;
    if (!is_client_mac_ok(mac)) {
        // The text comes from the card: anything but a plain MAC could name
        // another group ("/", "..").
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "%s", k_bad_mac);
        return false;
    }
    // Example: MAC "00-11-22-33-44-55" with suffix "/Features" gives the path
    // "/00-11-22-33-44-55/Features".
    m_config->SetPath(wxString::Format("/%s", mac) + suffix);
    return true;
}

// Writing the default first means a closed store still leaves a defined value in `*out`.
void cQYRA_CFG::read_int_setting(const wxString &key, const wxString &group,
                                 const wxString &fallback, int sentinel, int def, int *out)
{
    *out = def;
    if (!is_open(__func__))
        return;
    *out = read_int_in(group, key, sentinel);
    // The fallback read takes `def` as its missing value, so a key absent from both groups yields
    // the built-in default. Example: LocalCursorFade stored as 255 in the client group equals the
    // sentinel, so "/" is read, and without a key there the result is 1.
    if (*out == sentinel)
        *out = read_int_in(fallback, key, def);
}

// One integer key of the current group; a missing key, a non-number or a
// number outside the int range reads as `missing`.
int cQYRA_CFG::read_int(const wxString &key, int missing)
{
    long value = missing;
    // `Read` returns false for an absent key; the range check matters where long is wider than
    // int, so that an out-of-range number reads as missing rather than being truncated.
    if (!m_config->Read(key, &value, (long)missing) || value < INT_MIN || value > INT_MAX)
        return missing;
    return (int)value;
}

int cQYRA_CFG::read_int_in(const wxString &group, const wxString &key, int missing)
{
    // The path set here stays current after the call.
    m_config->SetPath(group);
    return read_int(key, missing);
}

void cQYRA_CFG::read_int_setting_in(const wxString &key, const wxString &group_fmt,
                                    const wxString &fallback, int sentinel, int def, int *out)
{
    // The group format takes no arguments: it is the group itself.
    read_int_setting(key, group_fmt, fallback, sentinel, def, out);
}

void cQYRA_CFG::feature_get(const sQYRA_CFG_FEATURE &feat, const char *mac, int *out,
                            const char *caller)
{
    *out = feat.def;
    if (!is_open(caller))
        return;
    // A MAC that may not name a group gets no client lookup, only the root group's value or the
    // default.
    if (!is_client_mac_ok(mac)) {
        // Only the workstation-wide value or the default applies.
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "%s", k_bad_mac);
        *out = read_int_in(k_root_group, feat.key, feat.def);
        return;
    }
    // The fallback is the root group "/", not "/Features".
    read_int_setting(feat.key, wxString::Format("/%s/Features", mac), k_root_group, feat.sentinel,
                     feat.def, out);
}

void cQYRA_CFG::feature_set(const sQYRA_CFG_FEATURE &feat, const char *mac, unsigned value,
                            const char *caller)
{
    if (!client_path_set(mac, "/Features", caller))
        return;
    // Values are stored as long in the client's "/Features" group.
    m_config->Write(feat.key, (long)value);
    m_config->Flush();
}

// ---------------------------------------------------------------- feature getters

void cQYRA_CFG::get_repeat_rate_setting(const char *mac, int *out)
{
    feature_get(k_repeat_rate, mac, out, __func__);
    QYRA_LOG_DBG("end: keyboard rate %d", *out);
}

void cQYRA_CFG::get_repeat_delay_setting(const char *mac, int *out)
{
    feature_get(k_repeat_delay, mac, out, __func__);
    QYRA_LOG_DBG("end: keyboard delay %d", *out);
}

void cQYRA_CFG::get_repeat_en_setting(const char *mac, int *out)
{
    feature_get(k_repeat_en, mac, out, __func__);
    QYRA_LOG_DBG("end: keyboard repeat enable %d", *out);
}

void cQYRA_CFG::get_lcur_fade_setting(const char *mac, int *out)
{
    feature_get(k_lcur_fade, mac, out, __func__);
    QYRA_LOG_DBG("end: local cursor fade enable %d", *out);
}

void cQYRA_CFG::get_lcur_vis_setting(const char *mac, int *out)
{
    feature_get(k_lcur_vis, mac, out, __func__);
}

void cQYRA_CFG::get_ltab_en_setting(const char *mac, int *out)
{
    // On kernels older than 2.6.30, or when uname fails, the store is not read and the result is
    // 0.
    bool supported = is_kernel_version_equal_or_newer(2, 6, 30);
    if (supported)
        feature_get(k_ltab_en, mac, out, __func__);
    else
        *out = 0;
    QYRA_LOG_DBG("end: local tablet enable %d kernel version supported %d", *out, supported);
}

void cQYRA_CFG::get_lcur_lkbd_en_setting(const char *mac, int *out)
{
    feature_get(k_lcur_lkbd_en, mac, out, __func__);
    QYRA_LOG_DBG("end: local cursor/keyboard enable %d", *out);
}

// ---------------------------------------------------------------- feature setters

void cQYRA_CFG::set_repeat_rate_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: keyboard repeat rate %d", (int)value);
    feature_set(k_repeat_rate, mac, value, __func__);
}

void cQYRA_CFG::set_repeat_delay_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: keyboard repeat delay %d", (int)value);
    feature_set(k_repeat_delay, mac, value, __func__);
}

void cQYRA_CFG::set_repeat_en_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: keyboard repeat enable %d", (int)value);
    feature_set(k_repeat_en, mac, value, __func__);
}

void cQYRA_CFG::set_lcur_fade_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: local cursor fade enable %d", (int)value);
    feature_set(k_lcur_fade, mac, value, __func__);
}

void cQYRA_CFG::set_lcur_vis_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: visible cursor %d", (int)value);
    feature_set(k_lcur_vis, mac, value, __func__);
}

void cQYRA_CFG::set_ltab_en_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: local tablet en %d", (int)value);
    feature_set(k_ltab_en, mac, value, __func__);
}

void cQYRA_CFG::set_lcur_lkbd_en_setting(const char *mac, unsigned value)
{
    QYRA_LOG_DBG("start: lcur en %d", (int)value);
    feature_set(k_lcur_lkbd_en, mac, value, __func__);
}

// ---------------------------------------------------------------- workstation lock

bool cQYRA_CFG::get_ws_lock()
{
    // Both this early return and the one inside `read_int_setting` yield the default, which is
    // off.
    if (!is_open(__func__))
        return k_ws_lock.def != 0;
    int value = k_ws_lock.def;
    // Reads "/Features" first and "/" second: the lock is workstation-wide, not per client.
    read_int_setting_in(k_ws_lock.key, k_features_group, k_root_group, k_ws_lock.sentinel,
                        k_ws_lock.def, &value);
    return value != 0;
}

void cQYRA_CFG::set_ws_lock(bool enable)
{
    QYRA_LOG_DBG("start: lock enable %d", enable);
    if (!is_open(__func__))
        return;
    m_config->SetPath(k_features_group);
    m_config->Write(k_ws_lock.key, enable);
    m_config->Flush();
}

// ---------------------------------------------------------------- monitor records

void cQYRA_CFG::get_monitor_info(const char *mac, unsigned n, wxString &vendor,
                                 wxString &product, wxString &serial, int *size_x, int *size_y,
                                 int *pos_x, int *pos_y, int *monitor)
{
    // All outputs are reset first, so a closed store or a bad MAC leaves empty texts, zero sizes
    // and positions, and monitor 255.
    vendor.clear();
    product.clear();
    serial.clear();
    *size_x = *size_y = *pos_x = *pos_y = 0;
    *monitor = 255;
    // Example: n = 2 reads the group "/<MAC>/Monitors/Monitor2"; absent texts read as empty.
    if (client_path_set(mac, wxString::Format("/Monitors/Monitor%u", n), __func__)) {
        m_config->Read("VendorID", &vendor, wxString());
        m_config->Read("ProductID", &product, wxString());
        m_config->Read("SerialNumber", &serial, wxString());
        *size_x = read_int("SizeX", 0);
        *size_y = read_int("SizeY", 0);
        *pos_x = read_int("PositionX", 0);
        *pos_y = read_int("PositionY", 0);
        *monitor = read_int("Mon", 255);
    }
    QYRA_LOG_DBG("end: num %d sz %dx%d pos %d,%d monitor %d", (int)n, *size_x, *size_y, *pos_x,
                 *pos_y, *monitor);
}

void cQYRA_CFG::set_monitor_info(const char *mac, unsigned n, const wxString &vendor,
                                 const wxString &product, const wxString &serial, int size_x,
                                 int size_y, int pos_x, int pos_y, int monitor)
{
    QYRA_LOG_DBG("start: num %d sz %dx%d pos %d,%d monitor %d", (int)n, size_x, size_y, pos_x,
                 pos_y, monitor);
    if (!client_path_set(mac, wxString::Format("/Monitors/Monitor%u", n), __func__))
        return;
    m_config->Write("VendorID", vendor);
    m_config->Write("ProductID", product);
    m_config->Write("SerialNumber", serial);
    m_config->Write("SizeX", (long)size_x);
    m_config->Write("SizeY", (long)size_y);
    m_config->Write("PositionX", (long)pos_x);
    m_config->Write("PositionY", (long)pos_y);
    m_config->Write("Mon", (long)monitor);
    m_config->Flush();
}

void cQYRA_CFG::get_monitor_screen_counts(const char *mac, int *monitors, int *screens)
{
    *monitors = *screens = 0;
    // Counts are 0 when the store is closed, the MAC is rejected or the keys are absent.
    if (client_path_set(mac, "/Monitors", __func__)) {
        *monitors = read_int("MonitorCount", 0);
        *screens = read_int("ScreenCount", 0);
    }
    QYRA_LOG_DBG("end: # monitors %d # screens %d", *monitors, *screens);
}

void cQYRA_CFG::set_monitor_screen_counts(const char *mac, unsigned monitors, unsigned screens)
{
    QYRA_LOG_DBG("start: # monitors %d # screens %d", (int)monitors, (int)screens);
    if (!client_path_set(mac, "/Monitors", __func__))
        return;
    m_config->Write("MonitorCount", (long)monitors);
    m_config->Write("ScreenCount", (long)screens);
    m_config->Flush();
}

void cQYRA_CFG::delete_mon_data(const char *mac, int count)
{
    // The MAC is printed only when it passes the check.
    QYRA_LOG_DBG("start: client MAC %s", is_client_mac_ok(mac) ? mac : "(invalid)");
    // The empty suffix is used only to run the store and MAC checks.
    if (!client_path_set(mac, wxString(), __func__))
        return;
    wxString base = wxString::Format("/%s/Monitors", mac);
    m_config->DeleteGroup(base);
    // Groups Monitor1 to Monitor<count> are deleted; a count of 0 or less deletes none of them.
    for (int n = 1; n <= count; n++)
        m_config->DeleteGroup(base + wxString::Format("/Monitor%u", (unsigned)n));
    m_config->Flush();
    QYRA_LOG_DBG("end");
}

// ---------------------------------------------------------------- kernel version

namespace {
// Leading decimal digits of the text, 0 when none; stops at INT_MAX.
int leading_number(const char *p)
{
    // long long keeps v * 10 + digit from overflowing while v is at most INT_MAX; once v passes
    // INT_MAX the function returns INT_MAX. A text that does not start with a digit, such as
    // "rc1", gives 0.
    long long v = 0;
    for (; isdigit((unsigned char)*p); p++) {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX)
            return INT_MAX;
    }
    return (int)v;
}
} // namespace

bool cQYRA_CFG::is_release_equal_or_newer(const char *release, int major, int minor, int patch,
                                          int host[3])
{
    int v[3] = {0, 0, 0};
    const char *p = release ? release : "";
    // Example: "2.6.32-5-amd64" gives 2, then 6 after the first dot, then 32. For "3.10" no third
    // dot follows, so the loop stops and the patch stays 0. A null release reads as "".
    for (int i = 0; i < 3 && p; i++) {
        v[i] = leading_number(p);
        p = strchr(p, '.');
        if (p)
            p++;
    }
    if (host) {
        host[0] = v[0];
        host[1] = v[1];
        host[2] = v[2];
    }
    // Compares major, then minor, then patch: 2.6.32 against 2.6.30 is true through the patch, and
    // 3.0.0 against 2.6.30 is true through the major.
    if (v[0] != major)
        return v[0] > major;
    if (v[1] != minor)
        return v[1] > minor;
    return v[2] >= patch;
}

bool cQYRA_CFG::is_kernel_version_equal_or_newer(int major, int minor, int patch)
{
    struct utsname u;
    // On failure the kernel counts as too old.
    if (uname(&u) != 0) {
        int e = errno;
        QYRA_LOG_ERR("uname() failed, code=%d (%s)", e, strerror(e));
        return false;
    }
    int host[3];
    // `host` is passed so that the debug line can show the numbers that were read.
    bool ret = is_release_equal_or_newer(u.release, major, minor, patch, host);
    QYRA_LOG_DBG("host %d.%d.%d min %d.%d.%d ret %d", host[0], host[1], host[2], major, minor,
                 patch, ret);
    return ret;
}
