// Status codes shared by every operation of the link, the agent and the daemon.
#pragma once

enum eQYRA_STATUS {
    QYRA_STATUS_OK = 0,
    QYRA_STATUS_FAILURE = -500,
    QYRA_STATUS_INVALID_ARG = -501,
    QYRA_STATUS_NOT_INITIALIZED = -503,
    QYRA_STATUS_NOT_READY = -504,
    QYRA_STATUS_NO_CACHING = -506,
    QYRA_STATUS_NO_MEMORY = -507,
    QYRA_STATUS_OPEN_FAILED = -510,
    QYRA_STATUS_NOT_SUPPORTED = -511,
    QYRA_STATUS_BUSY = -513,
    QYRA_STATUS_TOPO_UNUSABLE = -515,
    QYRA_STATUS_NOT_ACTIVE = -519,
};

// Name of a status code ("QYRA_STATUS_FAILURE"), or "QYRA_STATUS_UNKNOWN".
const char *qyra_status_str(int status);
