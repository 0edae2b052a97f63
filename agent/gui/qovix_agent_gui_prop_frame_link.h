// The card link the settings pages ask: the main frame's, or none while the
// application has no frame.
#pragma once

#include "qovix_agent.h"
#include "qovix_agent_gui.h"

inline cQYRA_QOVIX_LINK *qovix_prop_frame_link()
{
    cQOVIX_AGENT_GUI *frame = wxGetApp().m_frame;
    return frame ? frame->get_qovix_link() : nullptr;
}
