// How the Statistics, Network, Image and About pages word their values:
// pure text formatting, no windows.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "qyra_qovix_link_records.h"

// ---------------------------------------------------------------- Network
// "<speed> Mbps, <Full|Half> Duplex" for a link that is up with a known
// speed, otherwise "Disconnected".
wxString qovix_net_link_text(uint32_t link_state, uint32_t speed, uint32_t flags);

// ---------------------------------------------------------------- Statistics
// One statistics row: category title and row label (both translated when
// shown), property name and the text shown before the first update.
struct sQOVIX_STAT_ROW {
    const char *category; // set on the first row of a category, else nullptr
    const char *label;
    const char *name;
    const char *initial;
};

// The rows shown for a card driving num_displays displays: 12 when it is 4,
// else 10.
std::vector<sQOVIX_STAT_ROW> qovix_stat_rows(int num_displays);

// The value of every row of qovix_stat_rows(num_displays), in the same order,
// for one statistics record.
std::vector<wxString> qovix_stat_values(const sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT &s,
                                        int num_displays);

// ---------------------------------------------------------------- Image
// The preference is 0..100 on the card and 0..20 on the slider.
constexpr int QOVIX_IMG_SLIDER_MAX = 20;
int qovix_img_pos_from_pref(unsigned pref);
int qovix_img_pref_from_pos(int pos);
// The value box's text: at least two digits.
wxString qovix_img_pref_text(int pref);

// ---------------------------------------------------------------- About
// "Version <version> (<date> <time>)".
wxString qovix_about_version_text(const char *version, const char *date, const char *time);
// The copyright line, with the year of a compiler date text ("Aug 14 2015").
wxString qovix_about_copyright_text(const char *date);
