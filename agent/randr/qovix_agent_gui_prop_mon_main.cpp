// The main build's Monitors page: information only. The host screens and the
// client's monitors are shown; the only mapping stored is the one of a single
// host screen showing a single client monitor, written without user action.
#include "qovix_agent_gui_prop_mon.h"

#include <cstring>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

namespace {

// The EDID identity of two monitor records is the same: name, vendor,
// product and serial, each compared within its field.
bool is_same_mon(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &a, const sQYRA_QOVIX_LINK_MON_ID_STRUCT &b)
{
    return strncmp(a.name, b.name, sizeof a.name) == 0 &&
           strncmp(a.vid, b.vid, sizeof a.vid) == 0 &&
           strncmp(a.pid, b.pid, sizeof a.pid) == 0 &&
           strncmp(a.serial, b.serial, sizeof a.serial) == 0;
}

// A client monitor takes part in the matching only with a display size and a
// full identity.
bool is_matchable(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &topo, unsigned j)
{
    return topo.disp[j].width && topo.disp[j].height && topo.mon[j].vid[0] &&
           topo.mon[j].pid[0] && topo.mon[j].serial[0];
}

// The first host monitor with the client monitor's identity lends its port
// name to the client's slot.
void port_match(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &client,
                const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &host)
{
    unsigned host_count = host.num_disp < 4 ? host.num_disp : 4;
    for (unsigned j = 0; j < 4; j++) {
        if (!is_matchable(client, j))
            continue;
        for (unsigned i = 0; i < host_count; i++) {
            if (!is_same_mon(client.mon[j], host.mon[i]))
                continue;
            char *port = client.port[j].port_name;
            qovix_agent_gui_card_cstr(port, sizeof client.port[j].port_name,
                                      host.port[i].port_name, sizeof host.port[i].port_name);
            break;
        }
    }
}

} // namespace

cQOVIX_AGENT_GUI_PROP_MON::cQOVIX_AGENT_GUI_PROP_MON(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_MON_BASE(parent), m_screen_count(0), m_mon_count(0), m_grid_rows(4),
      m_client_topo_err(0)
{
    QYRA_LOG_DBG("start");
    mon_list_clear();
    screen_list_clear();
    m_grid_rows = 4;
    m_apply_btn->SetToolTip(wxGetTranslation("This page is for information only"));
    m_mon_grid->SetColLabelSize(m_mon_grid->GetColLabelSize() + 10);
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_list_init()
{
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO client;
    if (!client_topo_read(&client))
        return;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO host;
    memset(&host, 0, sizeof host);
    wxGetApp().m_frame->host_topology_get(&host);
    port_match(client, host);
    mon_list_fill(client);
}

int cQOVIX_AGENT_GUI_PROP_MON::is_screen_cfg_ok()
{
    QYRA_LOG_DBG("Screen config OK: num screens %d", (int)m_screen_count);
    return 1;
}

const char *cQOVIX_AGENT_GUI_PROP_MON::help_btn_tip()
{
    cQOVIX_AGENT_GUI *frame = wxGetApp().m_frame;
    if (!frame || !frame->get_qovix_link()->is_ready())
        return QOVIX_AGENT_GUI_TIP_NO_LINK;
    if (m_client_topo_err)
        return QOVIX_AGENT_GUI_MON_TIP_TOPO_ERROR;
    return QOVIX_AGENT_GUI_MON_TIP_NO_MONITORS;
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_entries_create()
{
    const wxString intro = "X windows screen information.";
    m_intro_txt->SetLabel(intro);
    // The panel sized the text for its longer, wrapped form: one line now.
    m_intro_txt->SetMinSize(m_intro_txt->GetTextExtent(intro));
    m_mon_cfg_editable = 0;
    m_prop_grid->Append(new wxPropertyCategory(wxGetTranslation("Host Screens")));
    for (unsigned s = 0; s < m_screen_count && s < 4; s++) {
        const sQOVIX_AGENT_SCREEN_STRUCT &scr = m_screen_list[s];
        wxPGProperty *prop = m_prop_grid->Append(new wxStringProperty(
            wxString::Format("Screen %u - %ux%u at (%u, %u)", s + 1, scr.width, scr.height,
                             (unsigned)scr.x, (unsigned)scr.y),
            wxString::Format("screen%u_mon", s), wxEmptyString));
        // Information only: the screen's monitor cannot be typed over.
        m_prop_grid->SetPropertyReadOnly(prop, true);
        QYRA_LOG_DBG("m_screen_list[%u] - %ux%u at (%u, %u)", s, scr.width, scr.height,
                     (unsigned)scr.x, (unsigned)scr.y);
    }

    static const char *const labels[] = {"Name", "Vendor\nID", "Product\nID", "Serial\nNumber",
                                         "Size"};
    for (int col = 0; col < 5; col++)
        m_mon_grid->SetColLabelValue(col, labels[col]);

    mon_grid_rows_fit(__func__);

    unsigned row = 0;
    for (unsigned i = 0; i < 4 && row < m_grid_rows; i++) {
        if (is_mon_present(i))
            m_mon_grid->SetRowLabelValue((int)row++, m_mon_list[i][QOVIX_AGENT_GUI_MON_PORT]);
    }
    m_prop_grid->FitColumns();
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_populate_screen_entry(unsigned screen)
{
    if (screen >= 4)
        return;
    const sQOVIX_AGENT_SCREEN_STRUCT &scr = m_screen_list[screen];
    QYRA_LOG_DBG("screen %d, monitor %d port [%s]", (int)screen, (int)scr.mon, scr.port);
    wxPGProperty *prop = m_prop_grid->GetPropertyByName(wxString::Format("screen%u_mon", screen));
    if (!prop)
        return;
    m_prop_grid->SetPropertyValue(prop, wxString(scr.port, wxConvISO8859_1));
    m_prop_grid->SetPropertyColoursToDefault(prop);
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_populate(int ignore_cfg_file)
{
    QYRA_LOG_DBG("start - ignore_cfg_file=%d", ignore_cfg_file);
    m_prop_grid->Clear();
    mon_list_init();
    prop_grid_entries_create();
    for (unsigned s = 0; s < m_screen_count; s++)
        prop_grid_populate_screen_entry(s);
    prop_grid_populate_monitor_info();
    help_btn_setup(m_mon_count == 0);
    if (m_screen_count == 1 && m_mon_count == 1)
        save_config();
    QYRA_LOG_DBG("end");
}
