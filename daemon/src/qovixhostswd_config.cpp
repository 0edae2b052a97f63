#include "qovixhostswd_config.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qyra_log.h"

sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT config_lookup_table[QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES] = {
    {"DaemonEnable", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 1},
    {"LogDirLocation", QYRA_HOSTSW_DAEMON_CONFIG_TEXT, "/var/log/qovix", 0},
    {"LogFileSize", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 2},
    {"DaemonLogLevel", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 3},
    {"DaemonStartDelay", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 1},
    {"HostSWLogLevel", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 3},
    {"HostSWOptions", QYRA_HOSTSW_DAEMON_CONFIG_TEXT, "", 0},
    {"HostSWPath", QYRA_HOSTSW_DAEMON_CONFIG_TEXT, "/usr/bin", 0},
    {"HostSWLoginStartDelay", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 10},
    {"HostSWRestartDelay", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 1},
    {"DaemonXAuthDelay", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 5},
    {"DaemonRootQovixAgent", QYRA_HOSTSW_DAEMON_CONFIG_INT, "", 0},
};

namespace {

// A line is read up to 499 characters; the rest of a longer one comes as a
// line of its own.
constexpr int k_line_size = 500;
// The table indices of the two directories.
constexpr int k_idx_log_dir = 1;
constexpr int k_idx_hsw_path = 7;
constexpr size_t k_dir_max = sizeof(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT::LogDirLocation) - 1;
static_assert(sizeof(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT::HostSWPath) ==
                  sizeof(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT::LogDirLocation),
              "both directory fields take the same length");

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a line in place. The key is the first run without a blank, '=' or
// newline, and the one character that ends it is consumed; '=' at the start of
// the value are skipped and the value runs to the next '=' or the line's end.
// Returns false for a comment or a line without a key; *value is null when the
// line has no value.
bool config_line_split(char *line, char **key, char **value)
{
    if (line[0] == '#')
        return false;
    char *p = line;
    while (is_blank(*p) || *p == '=' || *p == '\n')
        p++;
    if (*p == '\0')
        return false;
    *key = p;
    while (*p && !is_blank(*p) && *p != '=' && *p != '\n')
        p++;
    if (*p)
        *p++ = '\0';
    while (*p == '=')
        p++;
    char *start = p;
    while (*p && *p != '=' && *p != '\n')
        p++;
    *p = '\0';
    *value = p > start ? start : nullptr;
    return true;
}

// A decimal number as atoi reads it (leading white space, a sign, the leading
// digits; none gives 0), held within the range of an int.
int config_int_parse(const char *text)
{
    long number = strtol(text, nullptr, 10);
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return (int)number;
}

// A directory longer than its record field is refused whole: cut short it
// would name another directory. The entry keeps its previous value.
bool config_text_fits(int idx, const char *key, const char *value)
{
    if (idx != k_idx_log_dir && idx != k_idx_hsw_path)
        return true;
    size_t len = strlen(value);
    if (len <= k_dir_max)
        return true;
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, "get_config",
                   "%s value of %zu characters is longer than %zu, previous value kept", key,
                   len, k_dir_max);
    return false;
}

void config_entry_set(int idx, const char *key, const char *value)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT &entry = config_lookup_table[idx];
    switch (entry.type) {
    case QYRA_HOSTSW_DAEMON_CONFIG_INT:
        // A key without a value (or with blanks only) keeps the entry: read
        // as 0 it would, for DaemonEnable, stop the daemon.
        if (value && value[strspn(value, " \t")] != '\0')
            entry.value = config_int_parse(value);
        break;
    case QYRA_HOSTSW_DAEMON_CONFIG_TEXT:
        if (!value)
            value = "";
        if (config_text_fits(idx, key, value))
            snprintf(entry.text, sizeof entry.text, "%s", value);
        break;
    default:
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, "get_config",
                       "Illegal type %d in lookup table at index %d field %s", entry.type, idx,
                       key);
        break;
    }
}

void config_file_read(FILE *file)
{
    char line[k_line_size];
    while (fgets(line, sizeof line, file))
        config_line_process(line);
}

// Copies the text, cut to the field, and zero-fills the rest of the field.
void config_text_copy(char *field, size_t size, const char *text)
{
    size_t len = strnlen(text, size - 1);
    memset(field, 0, size);
    memcpy(field, text, len);
}

void config_from_table(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT *config)
{
    const sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT *t = config_lookup_table;
    config->DaemonEnable = t[0].value;
    config_text_copy(config->LogDirLocation, sizeof config->LogDirLocation,
                     t[k_idx_log_dir].text);
    config->LogFileSize = t[2].value;
    config->DaemonLogLevel = t[3].value;
    config->DaemonStartDelay = t[4].value;
    config->HostSWLogLevel = t[5].value;
    config_text_copy(config->HostSWOptions, sizeof config->HostSWOptions, t[6].text);
    config_text_copy(config->HostSWPath, sizeof config->HostSWPath, t[k_idx_hsw_path].text);
    config->HostSWLoginStartDelay = t[8].value;
    config->HostSWRestartDelay = t[9].value;
    config->DaemonXAuthDelay = t[10].value;
    config->DaemonRootQovixAgent = t[11].value;
}

} // namespace

void config_line_process(char *line)
{
    char *key = nullptr;
    char *value = nullptr;
    if (!config_line_split(line, &key, &value))
        return;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_config", "Processing field name: %s", key);
    int idx = get_field_name_index(key);
    if (idx < 0) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_config", "returned idx %d, skipping line: %s",
                       idx, key);
        return;
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_config", "value = %s", value ? value : "");
    config_entry_set(idx, key, value);
}

void get_config(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT *config, const char *path)
{
    memset(config, 0, sizeof *config);
    FILE *file = fopen(path, "re");
    if (!file) {
        QYRA_LOG_INFO("Unable to open daemon config file %s", path);
    } else {
        config_file_read(file);
        fclose(file);
    }
    config_from_table(config);
}

int get_field_name_index(const char *key)
{
    for (int idx = 0; idx < QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES; idx++) {
        if (strcmp(key, config_lookup_table[idx].name) == 0) {
            QYRA_LOG_DBG("matched field '%s' at index %d", key, idx);
            return idx;
        }
    }
    QYRA_LOG_ERR("failed to find '%s'", key);
    return -1;
}

void dump_config(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT *config)
{
    QYRA_LOG_INFO("Log Directory: %s, Max Size: %d MB", config->LogDirLocation,
                  config->LogFileSize);
    QYRA_LOG_INFO("Daemon: Log level %d, Enable %d, Delay %d, xAuth %d ", config->DaemonLogLevel,
                  config->DaemonEnable, config->DaemonStartDelay, config->DaemonXAuthDelay);
    QYRA_LOG_INFO("%s/qovix_agent: start delay %d/%d, log level %d, Options: %s",
                  config->HostSWPath, config->HostSWLoginStartDelay, config->HostSWRestartDelay,
                  config->HostSWLogLevel, config->HostSWOptions);
}
