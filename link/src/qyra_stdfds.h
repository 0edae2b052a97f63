// Standard input, output and error open before anything else is: a program
// started with one of them closed would otherwise get a device or file as
// descriptor 0, 1 or 2, and write its log lines into it.
#pragma once

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is not open;
// those that are open are left alone. Call it first in main, before any file
// is opened. Logs nothing (there may be nowhere to log). Returns 0
// (QYRA_STATUS_OK), or -500 (QYRA_STATUS_FAILURE) when a descriptor could not
// be filled.
int qyra_std_fds_ensure();
