#include "qovix_agent_gui_prop_net_base.h"

cQOVIX_AGENT_GUI_PROP_NET_BASE::cQOVIX_AGENT_GUI_PROP_NET_BASE(wxWindow *parent, wxWindowID id,
                                                         const wxPoint &pos,
                                                         const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
}

cQOVIX_AGENT_GUI_PROP_NET_BASE::~cQOVIX_AGENT_GUI_PROP_NET_BASE()
{
}
