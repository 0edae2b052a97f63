/*
 * Fills the Network page's grid from the frame's link. The constructor creates every row empty;
 * prop_grid_populate, run on dialog init and on Refresh, calls three readers in turn, each
 * fetching one record from the link and writing only its own rows. A reader whose link is absent
 * or whose read fails writes "Unavailable" into its rows and returns false, and any false shows
 * the help text. Rows are addressed by name, so the reader name lists must match the names in
 * k_rows.
 */
#include "qovix_agent_gui_prop_net.h"

#include <iterator>

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_prop_frame_link.h"
#include "qovix_agent_gui_prop_grid_layout.h"
#include "qovix_agent_gui_prop_value_text.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

namespace {
// One grid row; a non-null category opens a new category, and the rows after it with a null
// category fall under it.
struct sNET_ROW {
    const char *category; // set on the first row of a category
    const char *label;
    const char *name;
};

// Rows in display order; each name is the key row_set and the name lists below use to find the
// row.
const sNET_ROW k_rows[] = {
    {"General", "MAC Address", "gen_mac"},
    {nullptr, "Network Link", "gen_link"},
    {nullptr, "IP Protocol", "gen_prot"},
    {"IPv4", "Enable DHCP", "ipv4_dhcp_en"},
    {nullptr, "IP Address", "ipv4_ip"},
    {nullptr, "Subnet Mask", "ipv4_mask"},
    {nullptr, "Default Gateway", "ipv4_gw"},
    {nullptr, "Primary DNS Server", "ipv4_pri_dns"},
    {nullptr, "Secondary DNS Server", "ipv4_sec_dns"},
    {"Peer", "IP Address", "peer_ip"},
    {nullptr, "MAC Address", "peer_mac"},
};

// The rows each reader writes, marked "Unavailable" together when that reader's read fails.
const char *const k_link_rows[] = {"gen_link", "gen_mac"};
const char *const k_ipv4_rows[] = {"gen_prot", "ipv4_dhcp_en", "ipv4_ip", "ipv4_mask",
                                   "ipv4_gw", "ipv4_pri_dns", "ipv4_sec_dns"};
const char *const k_peer_rows[] = {"peer_ip", "peer_mac"};
} // namespace

// The Refresh button is created with id 1003 in the base layout, so its clicks reach
// evt_refresh_btn.
wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_NET, cQOVIX_AGENT_GUI_PROP_NET_BASE)
    EVT_BUTTON(1003, cQOVIX_AGENT_GUI_PROP_NET::evt_refresh_btn)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_NET::evt_init_dialog)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_NET::cQOVIX_AGENT_GUI_PROP_NET(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_NET_BASE(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 430),
                                     wxTAB_TRAVERSAL)
{
    QYRA_LOG_DBG("start");
    // Rows start with empty values until the first populate.
    for (const sNET_ROW &row : k_rows)
        qovix_grid_row_append(m_prop_grid, row.category, row.label, row.name, wxEmptyString);
    m_prop_grid->FitColumns();
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_NET::~cQOVIX_AGENT_GUI_PROP_NET()
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_NET::row_set(const char *name, const wxString &value)
{
    m_prop_grid->SetPropertyValue(name, value);
}

void cQOVIX_AGENT_GUI_PROP_NET::rows_unavailable(const char *const *names, size_t count)
{
    for (size_t i = 0; i < count; i++)
        row_set(names[i], wxGetTranslation("Unavailable"));
}

bool cQOVIX_AGENT_GUI_PROP_NET::link_info_show()
{
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT info;
    // A missing link counts as a failed read.
    if (!link || link->link_info_get(&info) != 0) {
        rows_unavailable(k_link_rows, std::size(k_link_rows));
        return false;
    }
    row_set("gen_link", qovix_net_link_text(info.link_state, info.speed, info.flags));
    row_set("gen_mac", qovix_agent_gui_card_text(info.mac, sizeof info.mac));
    return true;
}

bool cQOVIX_AGENT_GUI_PROP_NET::ipv4_show()
{
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT cfg;
    if (!link || link->ipv4_cfg_get(&cfg) != 0) {
        rows_unavailable(k_ipv4_rows, std::size(k_ipv4_rows));
        return false;
    }
    // Bit 0 of the flags picks the protocol text and bit 1 the DHCP text.
    row_set("gen_prot", wxGetTranslation((cfg.flags & 1) ? "IPv4" : "IPv6"));
    row_set("ipv4_dhcp_en", wxGetTranslation((cfg.flags & 2) ? "True" : "False"));
    row_set("ipv4_ip", qovix_agent_gui_card_text(cfg.ip, sizeof cfg.ip));
    row_set("ipv4_mask", qovix_agent_gui_card_text(cfg.mask, sizeof cfg.mask));
    row_set("ipv4_gw", qovix_agent_gui_card_text(cfg.gw, sizeof cfg.gw));
    row_set("ipv4_pri_dns", qovix_agent_gui_card_text(cfg.pri_dns, sizeof cfg.pri_dns));
    row_set("ipv4_sec_dns", qovix_agent_gui_card_text(cfg.sec_dns, sizeof cfg.sec_dns));
    return true;
}

bool cQOVIX_AGENT_GUI_PROP_NET::peer_show()
{
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    if (!link || link->sess_link_get(&sess) != 0) {
        rows_unavailable(k_peer_rows, std::size(k_peer_rows));
        return false;
    }
    // With bit 0 of the session flags clear, the peer rows are replaced rather than left holding
    // old values.
    if (sess.flags & 1) {
        row_set("peer_ip", qovix_agent_gui_card_text(sess.peer_ip, sizeof sess.peer_ip));
        row_set("peer_mac", qovix_agent_gui_card_text(sess.peer_mac, sizeof sess.peer_mac));
    } else {
        // No session: no peer, and no MAC left over from the last one.
        row_set("peer_ip", wxGetTranslation("Disconnected"));
        row_set("peer_mac", wxEmptyString);
    }
    // A successful read without a session still counts as success, so it does not show the help
    // text.
    return true;
}

void cQOVIX_AGENT_GUI_PROP_NET::prop_grid_populate()
{
    QYRA_LOG_DBG("start");
    bool ok = link_info_show();
    // The reader is called before the && so that every reader runs even after an earlier one has
    // failed; with the order swapped, a failed link read would leave the other rows unrefreshed.
    ok = ipv4_show() && ok;
    ok = peer_show() && ok;
    help_btn_setup(!ok);
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_NET::help_btn_setup(bool show)
{
    if (!show) {
        m_help_btn->Hide();
        return;
    }
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    // The tooltip separates a link that is ready but returned no data from a link that is absent
    // or not ready.
    m_help_btn->SetToolTip(link && link->is_ready() ? QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED
                                                    : QOVIX_AGENT_GUI_TIP_NO_LINK);
    m_help_btn->Show();
    // Relayout so the sizer makes room for the help text that has just been shown.
    Layout();
}

void cQOVIX_AGENT_GUI_PROP_NET::evt_refresh_btn(wxCommandEvent &)
{
    prop_grid_populate();
}

void cQOVIX_AGENT_GUI_PROP_NET::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("NET EVT_INIT_DIALOG");
    prop_grid_populate();
    event.Skip();
}
