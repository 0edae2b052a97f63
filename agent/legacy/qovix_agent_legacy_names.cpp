/*
 * Builds one X screen's display name from a display name by replacing or adding the screen number
 * after the last colon.
 */
#include "qovix_agent_legacy_names.h"

std::string qovix_legacy_screen_display_name(const char *display, const char *fallback,
                                             int screen)
{
    std::string name = display && *display ? display : (fallback ? fallback : "");
    size_t colon = name.rfind(':');
    size_t dot = name.rfind('.');
    // A dot before the last colon belongs to the host: "a.b:1" with screen 2 gives "a.b:1.2".
    if (dot == std::string::npos || (colon != std::string::npos && dot < colon))
        name += '.';
    else
        name.erase(dot + 1);
    return name + std::to_string(screen);
}
