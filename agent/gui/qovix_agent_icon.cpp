/*
 * Builds the agent's icon from the XPM image data compiled into the program.
 */
#include "qovix_agent_icon.h"

#include "qovix_agent_icon.xpm"

wxIcon qovix_agent_icon()
{
    return wxIcon(qovix_agent_icon_xpm);
}
