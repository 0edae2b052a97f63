// Display names of the several-X-screens read.
#include <gtest/gtest.h>

#include "qovix_agent_legacy_names.h"

TEST(LegacyScreenNames, FormedFromDisplayOrTheToolkitsName)
{
    const struct {
        const char *display;
        const char *fallback;
        int screen;
        const char *expected;
    } cases[] = {
        {":0.0", ":9.0", 0, ":0.0"},
        {":0.0", ":9.0", 1, ":0.1"},
        {":1", ":9.0", 1, ":1.1"},                       // no '.': one appended
        {"host.example:2", nullptr, 3, "host.example:2.3"}, // a '.' before the ':' is no screen part
        {"host.example:2.0", nullptr, 1, "host.example:2.1"},
        {nullptr, ":5.0", 1, ":5.1"},                    // DISPLAY unset
        {"", ":5", 2, ":5.2"},                           // DISPLAY empty
        {nullptr, nullptr, 0, ".0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, qovix_legacy_screen_display_name(c.display, c.fallback, c.screen))
            << (c.display ? c.display : "(unset)") << " screen " << c.screen;
}
