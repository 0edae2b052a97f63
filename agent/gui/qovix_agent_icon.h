// The agent's 24 x 24 icon, shown in the tray and as the settings dialog's
// window icon.
#pragma once

#include <wx/icon.h>

wxIcon qovix_agent_icon();
