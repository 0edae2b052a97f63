/*
 * Sets up the statistics page's panel: a shared grid-page layout helper builds the property grid,
 * the reset button and the help control on this panel, and the constructor keeps the three
 * pointers for the page's code.
 */
#include "qovix_agent_gui_prop_stat_base.h"

#include "qovix_agent_gui_prop_grid_layout.h"

cQOVIX_AGENT_GUI_PROP_STAT_BASE::cQOVIX_AGENT_GUI_PROP_STAT_BASE(wxWindow *parent,
                                                                 wxWindowID id,
                                                                 const wxPoint &pos,
                                                                 const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    sQOVIX_GRID_PAGE_CTRLS c = qovix_grid_page_layout(this, 1004, "Reset Statistics", 1);
    m_prop_grid = c.grid;
    m_reset_btn = c.button;
    m_help_btn = c.help;
}

cQOVIX_AGENT_GUI_PROP_STAT_BASE::~cQOVIX_AGENT_GUI_PROP_STAT_BASE()
{
}
