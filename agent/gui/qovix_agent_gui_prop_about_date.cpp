/*
 * Returns the compiler's date and time strings, which are fixed when this file itself is compiled.
 */
#include "qovix_agent_gui_prop_about_date.h"

const char *qovix_build_date()
{
    return __DATE__;
}

const char *qovix_build_time()
{
    return __TIME__;
}
