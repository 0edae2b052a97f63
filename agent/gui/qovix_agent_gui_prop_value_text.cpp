/*
 * Turns link, statistics, image-preference and build details into the strings the settings pages
 * display. The statistics row table and the value builder share one order, so the value at index k
 * belongs to row k. Both cut their list at the same length through stat_row_count.
 */
#include "qovix_agent_gui_prop_value_text.h"

wxString qovix_net_link_text(uint32_t link_state, uint32_t speed, uint32_t flags)
{
    if (link_state != 1 || speed == 0)
        return "Disconnected";
    // Speed code 1 gives 10, 2 gives 100 and any other nonzero code gives 1000; e.g. link_state 1,
    // speed 2, flags 1 gives "100 Mbps, Full Duplex".
    const char *mbps = speed == 1 ? "10" : speed == 2 ? "100" : "1000";
    const char *duplex = (flags & 1) ? "Full" : "Half";
    return wxString::Format("%s Mbps, %s Duplex", mbps, duplex);
}

namespace {
const sQOVIX_STAT_ROW k_stat_rows[] = {
    {"Traffic", "Qovix Packets Sent", "tx_pkt_cnt", "0"},
    {nullptr, "Qovix Packets Received", "rx_pkt_cnt", "0"},
    {nullptr, "Qovix Packets Lost", "rx_pkt_loss_cnt", "0"},
    {nullptr, "Bytes Sent", "tx_byte_cnt", "0"},
    {nullptr, "Bytes Received", "rx_byte_cnt", "0"},
    {"Round Trip Latency", "Min / Current / Max Latency", "latency", "0 / 0 / 0 ms"},
    {"Bandwidth", "Active Limit", "bw_active_limit", "0.00 kbps"},
    {nullptr, "Min / Current / Max Utilization", "bw", "0.00 / 0.00 / 0.00 kbps"},
    {"Imaging", "Display 1 Frame Rate", "frame_rate_0", "0 fps"},
    {nullptr, "Display 2 Frame Rate", "frame_rate_1", "0 fps"},
    {nullptr, "Display 3 Frame Rate", "frame_rate_2", "0 fps"},
    {nullptr, "Display 4 Frame Rate", "frame_rate_3", "0 fps"},
};

size_t stat_row_count(int num_displays)
{
    // The last two rows are the third and fourth displays' frame rates, so any count other than 4,
    // including 1, keeps the first two displays' rows.
    return num_displays == 4 ? 12 : 10;
}

wxString counter_text(uint64_t v)
{
    return wxString::Format("%llu", (unsigned long long)v);
}

wxString min_cur_max_text(uint32_t min, uint32_t cur, uint32_t max, const char *unit)
{
    return wxString::Format("%u / %u / %u %s", min, cur, max, unit);
}
} // namespace

std::vector<sQOVIX_STAT_ROW> qovix_stat_rows(int num_displays)
{
    return std::vector<sQOVIX_STAT_ROW>(k_stat_rows, k_stat_rows + stat_row_count(num_displays));
}

std::vector<wxString> qovix_stat_values(const sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT &s,
                                        int num_displays)
{
    std::vector<wxString> v = {
        counter_text(s.tx_pkt_cnt),
        counter_text(s.rx_pkt_cnt),
        counter_text(s.rx_pkt_loss_cnt),
        counter_text(s.tx_byte_cnt),
        counter_text(s.rx_byte_cnt),
        min_cur_max_text(s.latency_min, s.latency_cur, s.latency_max, "ms"),
        wxString::Format("%u kbps", s.bw_active_limit),
        min_cur_max_text(s.bw_min, s.bw_cur, s.bw_max, "kbps"),
    };
    const uint32_t rates[] = {s.frame_rate_0, s.frame_rate_1, s.frame_rate_2, s.frame_rate_3};
    // After the eight fixed values the loop appends frame rates from display 1 on until the length
    // matches the row count: two for 10 rows and four for 12, so i never passes 3.
    for (size_t i = 0; v.size() < stat_row_count(num_displays); i++)
        v.push_back(wxString::Format("%u fps", rates[i]));
    return v;
}

int qovix_img_pos_from_pref(unsigned pref)
{
    // Integer division drops the remainder, so a round trip loses it: pref 47 gives position 9,
    // which maps back to 45.
    return (int)(pref / 5);
}

int qovix_img_pref_from_pos(int pos)
{
    return 5 * pos;
}

wxString qovix_img_pref_text(int pref)
{
    return wxString::Format("%02d", pref);
}

wxString qovix_about_version_text(const char *version, const char *date, const char *time)
{
    return wxString::Format("Version %s (%s %s)", version, date, time);
}

wxString qovix_about_copyright_text(const char *date)
{
    wxString d(date);
    // The year is the last four characters, "2015" for "Aug 14 2015"; a shorter text gives an
    // empty year.
    wxString year = d.length() >= 4 ? d.Right(4) : wxString();
    return wxString::Format("Copyright (c) %s Velmarin Corporation. All rights reserved.", year);
}
