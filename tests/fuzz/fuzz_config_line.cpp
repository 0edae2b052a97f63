// One line of /etc/qovixhostswd.conf as the daemon's reader hands it over (at
// most 499 characters, zero-terminated), processed into a fresh table. Every
// text entry stays terminated within its buffer and the directories fit their
// record fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_common.h"
#include "qovixhostswd_config.h"

namespace {

sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT g_defaults[QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES];

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_log_quiet();
    memcpy(g_defaults, config_lookup_table, sizeof g_defaults);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    memcpy(config_lookup_table, g_defaults, sizeof g_defaults);
    char line[500];
    fuzz_line_make(line, sizeof line, data, size);
    config_line_process(line);

    for (const sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT &entry : config_lookup_table) {
        if (strnlen(entry.text, sizeof entry.text) == sizeof entry.text)
            abort();
    }
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config;
    if (strlen(config_lookup_table[get_field_name_index("LogDirLocation")].text) >=
            sizeof config.LogDirLocation ||
        strlen(config_lookup_table[get_field_name_index("HostSWPath")].text) >=
            sizeof config.HostSWPath)
        abort();
    return 0;
}
