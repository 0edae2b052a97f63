// Mode search: the output's mode closest to a wanted size and refresh rate.
#include "qyra_disp.h"

#include <X11/extensions/Xrandr.h>

uint8_t cQYRA_DISP::mode_rate(const XRRModeInfo *) { return 0; }
int cQYRA_DISP::mode_search(const char *, const XRRScreenResources *, const XRROutputInfo *,
                            uint16_t, uint16_t, uint8_t, int *mode_index)
{
    *mode_index = -1;
    return -500;
}
int cQYRA_DISP::find_modeline(int *mode_index, const XRRScreenResources *, const XRROutputInfo *,
                              uint16_t, uint16_t, uint8_t)
{
    *mode_index = -1;
    return -500;
}
int cQYRA_DISP::find_display_res(uint16_t *, uint16_t *, uint8_t *, unsigned) { return -500; }
