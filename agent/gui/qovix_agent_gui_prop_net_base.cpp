/*
 * Builds the Network page's controls through the shared page layout helper and keeps the grid, the
 * Refresh button (id 1003, which the derived page binds) and the help text.
 */
#include "qovix_agent_gui_prop_net_base.h"

#include "qovix_agent_gui_prop_grid_layout.h"

cQOVIX_AGENT_GUI_PROP_NET_BASE::cQOVIX_AGENT_GUI_PROP_NET_BASE(wxWindow *parent, wxWindowID id,
                                                               const wxPoint &pos,
                                                               const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    sQOVIX_GRID_PAGE_CTRLS c = qovix_grid_page_layout(this, 1003, "Refresh", 0);
    m_prop_grid = c.grid;
    m_refresh_btn = c.button;
    m_help_btn = c.help;
}

cQOVIX_AGENT_GUI_PROP_NET_BASE::~cQOVIX_AGENT_GUI_PROP_NET_BASE()
{
}
