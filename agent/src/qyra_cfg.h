// The agent's settings store: a per-user local file (read and written) over a
// system-wide global file (read only), in the toolkit's file-configuration
// format. Per-client settings live in groups named after the client's MAC text.
#pragma once

#include <wx/string.h>

class wxConfigBase;
struct sQYRA_CFG_FEATURE;

class cQYRA_CFG {
public:
    cQYRA_CFG();
    ~cQYRA_CFG();
    cQYRA_CFG(const cQYRA_CFG &) = delete;
    cQYRA_CFG &operator=(const cQYRA_CFG &) = delete;

    // (Re)creates the configuration over the two files.
    void init(const wxString &global_path, const wxString &local_path);

    // Feature settings of one client.
    void get_repeat_rate_setting(const char *mac, int *out);
    void get_repeat_delay_setting(const char *mac, int *out);
    void get_repeat_en_setting(const char *mac, int *out);
    void get_lcur_fade_setting(const char *mac, int *out);
    void get_lcur_vis_setting(const char *mac, int *out);
    void get_ltab_en_setting(const char *mac, int *out);
    void get_lcur_lkbd_en_setting(const char *mac, int *out);
    void set_repeat_rate_setting(const char *mac, unsigned value);
    void set_repeat_delay_setting(const char *mac, unsigned value);
    void set_repeat_en_setting(const char *mac, unsigned value);
    void set_lcur_fade_setting(const char *mac, unsigned value);
    void set_lcur_vis_setting(const char *mac, unsigned value);
    void set_ltab_en_setting(const char *mac, unsigned value);
    void set_lcur_lkbd_en_setting(const char *mac, unsigned value);

    // Lock the workstation when a session ends.
    bool get_ws_lock();
    void set_ws_lock(bool enable);

    // Stored monitor records of one client (n counts from 1).
    void get_monitor_info(const char *mac, unsigned n, wxString &vendor, wxString &product,
                          wxString &serial, int *size_x, int *size_y, int *pos_x, int *pos_y,
                          int *monitor);
    void set_monitor_info(const char *mac, unsigned n, const wxString &vendor,
                          const wxString &product, const wxString &serial, int size_x,
                          int size_y, int pos_x, int pos_y, int monitor);
    void get_monitor_screen_counts(const char *mac, int *monitors, int *screens);
    void set_monitor_screen_counts(const char *mac, unsigned monitors, unsigned screens);
    void delete_mon_data(const char *mac, int count);

    // Running kernel at least major.minor.patch.
    bool is_kernel_version_equal_or_newer(int major, int minor, int patch);
    // The comparison on a kernel release text such as "2.6.32-5-amd64": the
    // first three dot-separated parts, leading digits only, missing parts 0.
    // `host`, when not null, receives the three numbers read.
    static bool is_release_equal_or_newer(const char *release, int major, int minor,
                                          int patch, int host[3] = nullptr);

    // The read rule: the key in `group`, else (missing, not a number, or equal
    // to the sentinel) in `fallback`, else the default.
    void read_int_setting(const wxString &key, const wxString &group, const wxString &fallback,
                          int sentinel, int def, int *out);
    void read_int_setting_in(const wxString &key, const wxString &group_fmt,
                             const wxString &fallback, int sentinel, int def, int *out);

    // A client's MAC text may name a settings group only in the form
    // xx-xx-xx-xx-xx-xx or xx:xx:xx:xx:xx:xx (hex digits).
    static bool is_client_mac_ok(const char *mac);

private:
    // An integer key (of the current group, or of `group`); a missing key, a
    // non-number or a number outside the int range reads as `missing`.
    int read_int(const wxString &key, int missing);
    int read_int_in(const wxString &group, const wxString &key, int missing);
    // The read rule for one feature key of a client; `caller` names the
    // function in the error line of a MAC that may not name a group.
    void feature_get(const sQYRA_CFG_FEATURE &feat, const char *mac, int *out,
                     const char *caller);
    void feature_set(const sQYRA_CFG_FEATURE &feat, const char *mac, unsigned value,
                     const char *caller);
    // Sets the current path to "/<MAC><suffix>". false, with an error line
    // under `caller`, when the MAC may not name a group or the store is not
    // open.
    bool client_path_set(const char *mac, const wxString &suffix, const char *caller);
    bool is_open(const char *caller) const;

    wxConfigBase *m_config;
};
