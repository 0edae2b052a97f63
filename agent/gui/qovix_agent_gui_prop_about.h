// The settings dialog's About page: the product, the agent's version with
// the moment it was built, and the copyright line. Static: set once when the
// page is built.
#pragma once

#include "qovix_agent_gui_prop_about_base.h"

class cQOVIX_AGENT_GUI_PROP_ABOUT : public cQOVIX_AGENT_GUI_PROP_ABOUT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_ABOUT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_ABOUT() override;
};
