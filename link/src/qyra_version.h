// The host software's version text, the same in both programs.
#pragma once

#define QOVIX_HOSTSW_VERSION "4.7-0.b1097"
