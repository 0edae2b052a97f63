// X display names of the legacy-X build's several-X-screens read.
#pragma once

#include <string>

// The name of X screen `screen` of the display named `display` (the DISPLAY
// value; null or empty: `fallback`, the toolkit display's own name): the
// text up to and including the '.' after its last ':', then the screen
// number. A name without such a '.' gets one: ":0.0" gives ":0.<screen>",
// ":1" gives ":1.<screen>".
std::string qovix_legacy_screen_display_name(const char *display, const char *fallback,
                                             int screen);
