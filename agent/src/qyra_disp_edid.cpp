// Monitor texts from EDID bytes, and the duplicate-monitor test of a
// client topology. No X server involved.
#include "qyra_disp.h"

void cQYRA_DISP::edid_vendor_str(char *out, const unsigned char *) { out[0] = '\0'; }
void cQYRA_DISP::edid_product_str(char *out, const unsigned char *) { out[0] = '\0'; }
void cQYRA_DISP::edid_serial_str(char *out, const unsigned char *) { out[0] = '\0'; }
void cQYRA_DISP::edid_descriptor_str(char *, char *, const unsigned char *) {}
int cQYRA_DISP::edid_mon_fill(sQYRA_QOVIX_LINK_MON_ID_STRUCT *, const unsigned char *, size_t,
                              int)
{
    return -500;
}
int cQYRA_DISP::edid_data_unique(const sQYRA_QOVIX_LINK_MON_ID_STRUCT[QYRA_QOVIX_MAX_DISP], int)
{
    return 1;
}
