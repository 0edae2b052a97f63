// The daemon's configuration file /etc/qovixhostswd.conf: Key=Value lines read
// into a table that starts with the defaults and keeps the last value read of
// every key for the whole run.
#pragma once

#define QYRA_HOSTSW_DAEMON_CONFIG_FILE "/etc/qovixhostswd.conf"

constexpr int QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES = 12;
constexpr int QYRA_HOSTSW_DAEMON_CONFIG_TEXT_SIZE = 500;

enum eQYRA_HOSTSW_DAEMON_CONFIG_TYPE {
    QYRA_HOSTSW_DAEMON_CONFIG_TEXT = 0,
    QYRA_HOSTSW_DAEMON_CONFIG_INT = 1,
};

// One key of the file: its name, type and current value.
struct sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT {
    const char *name;
    int type;
    char text[QYRA_HOSTSW_DAEMON_CONFIG_TEXT_SIZE];
    int value;
};

// Filled from the table, field by field in table order. Text fields are
// zero-filled after the text, so that two records compare as a whole.
struct sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT {
    int DaemonEnable;
    char LogDirLocation[400];
    int LogFileSize;
    int DaemonLogLevel;
    int DaemonStartDelay;
    int HostSWLogLevel;
    char HostSWOptions[100];
    char HostSWPath[400];
    int HostSWLoginStartDelay;
    int HostSWRestartDelay;
    int DaemonXAuthDelay;
    int DaemonRootQovixAgent;
};

extern sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT config_lookup_table[QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES];

// Reads the file (/etc/qovixhostswd.conf) into the table, then fills config
// from the table.
void get_config(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT *config,
                const char *path = QYRA_HOSTSW_DAEMON_CONFIG_FILE);
// One line of the file as read (at most 499 characters, split in place):
// comments and lines without a key are skipped, an unknown key is logged and
// skipped, a known key sets its entry.
void config_line_process(char *line);
// The table index of the key, or -1.
int get_field_name_index(const char *key);
// Three info lines with the record (DaemonRootQovixAgent is not logged).
void dump_config(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT *config);
