// Monitor texts from EDID bytes, and the duplicate-monitor test of a
// client topology. No X server involved.
#include "qyra_disp.h"

#include <cstdio>
#include <cstring>

#include "qyra_log.h"

namespace {
// Offsets in the EDID base block.
constexpr size_t EDID_VENDOR = 8;
// The serial number sits at this offset as four bytes, least significant first, which is the order
// edid_serial_str assembles them in.
constexpr size_t EDID_SERIAL = 12;
// The four 18-byte descriptor blocks of the base block; edid_mon_fill scans them in this order, so
// a later block with the same tag overwrites the text of an earlier one.
constexpr size_t EDID_DESCRIPTORS[] = {54, 72, 90, 108};
constexpr size_t DESC_TAG = 3;
constexpr size_t DESC_TEXT = 5;
// The text runs from byte 5 to the block's end (5 + 13 = 18), so the 13 bytes need a 14th for the
// terminator.
constexpr size_t DESC_TEXT_LEN = 13;
constexpr unsigned char DESC_TAG_SERIAL = 0xFF;
constexpr unsigned char DESC_TAG_NAME = 0xFC;
} // namespace

void cQYRA_DISP::edid_vendor_str(char *out, const unsigned char *edid)
{
    const unsigned char b8 = edid[EDID_VENDOR];
    const unsigned char b9 = edid[EDID_VENDOR + 1];
    // Each letter is a 5-bit value with 1 standing for 'A' (0x40 + 1); bytes 0x04, 0x43 give 1, 2,
    // 3, that is "ABC".
    out[0] = (char)(((b8 >> 2) & 0x1F) + 0x40);
    out[1] = (char)((((b8 & 0x03) << 3) | (b9 >> 5)) + 0x40);
    out[2] = (char)((b9 & 0x1F) + 0x40);
    out[3] = '\0';
}

void cQYRA_DISP::edid_product_str(char *out, const unsigned char *edid)
{
    // Byte 11 is the high byte and is printed without padding, byte 10 with two digits: 0x0A, 0x05
    // gives "A05" and 0x12, 0x34 gives "1234", which just fills the 5-byte buffer.
    snprintf(out, QYRA_EDID_PRODUCT_LEN, "%X%02X", edid[11], edid[10]);
}

void cQYRA_DISP::edid_serial_str(char *out, const unsigned char *serial_bytes)
{
    const uint32_t u = (uint32_t)serial_bytes[0] | ((uint32_t)serial_bytes[1] << 8) |
                       ((uint32_t)serial_bytes[2] << 16) | ((uint32_t)serial_bytes[3] << 24);
    // Printed as signed, so a serial with its top bit set comes out negative; the longest text,
    // "-2147483648", needs 12 bytes.
    snprintf(out, QYRA_EDID_SERIAL_LEN, "%d", (int32_t)u);
}

void cQYRA_DISP::edid_descriptor_str(char *serial_out, char *name_out,
                                     const unsigned char *descriptor)
{
    // Only blocks that start with three zero bytes carry a tagged text; any other block is left
    // alone and the targets stay as they were.
    if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[2] != 0)
        return;
    char *out;
    if (descriptor[DESC_TAG] == DESC_TAG_SERIAL)
        out = serial_out;
    else if (descriptor[DESC_TAG] == DESC_TAG_NAME)
        out = name_out;
    else
        return;
    for (size_t i = 0; i < DESC_TEXT_LEN; i++) {
        const char c = (char)descriptor[DESC_TEXT + i];
        // A newline ends the text, and the bytes copied after it lie past the terminator.
        out[i] = c == '\n' ? '\0' : c;
    }
    out[DESC_TEXT_LEN] = '\0';
}

int cQYRA_DISP::edid_mon_fill(sQYRA_QOVIX_LINK_MON_ID_STRUCT *mon, const unsigned char *data,
                              size_t len, int format)
{
    // Format 8 means the property's items are single bytes, so len counts bytes.
    if (format != 8 || data == nullptr || len < QYRA_EDID_BLOCK_LEN)
        return -500;
    // The texts are made in terminated buffers and stored in the record's
    // fields, which need not keep a terminator.
    char vid[QYRA_EDID_VENDOR_LEN];
    char pid[QYRA_EDID_PRODUCT_LEN];
    // Zeroed so that an EDID without a 0xFF or 0xFC block leaves an empty text, and so the test
    // below can tell whether a serial descriptor was found.
    char serial[QYRA_EDID_SERIAL_LEN] = {};
    char name[QYRA_EDID_TEXT_LEN] = {};
    edid_vendor_str(vid, data);
    edid_product_str(pid, data);
    for (size_t off : EDID_DESCRIPTORS)
        edid_descriptor_str(serial, name, data + off);
    // A serial descriptor's text takes precedence; the numeric serial of bytes 12-15 is used only
    // when there is none.
    if (serial[0] == '\0')
        edid_serial_str(serial, data + EDID_SERIAL);
    memcpy(mon->vid, vid, sizeof mon->vid);
    memcpy(mon->pid, pid, sizeof mon->pid);
    memcpy(mon->serial, serial, sizeof mon->serial);
    memcpy(mon->name, name, sizeof mon->name);
    return 0;
}

int cQYRA_DISP::edid_data_unique(const sQYRA_QOVIX_LINK_MON_ID_STRUCT mon[QYRA_QOVIX_MAX_DISP],
                                 int count)
{
    // The count only decides this early exit; the loops below check all four records whatever
    // count says.
    if (count <= 1)
        return 1;
    for (unsigned i = 0; i + 1 < QYRA_QOVIX_MAX_DISP; i++) {
        // A record without vendor or product is not taken as the first of a pair, and as the
        // second it cannot match a record whose vendor is set.
        if (mon[i].vid[0] == '\0' || mon[i].pid[0] == '\0')
            continue;
        for (unsigned j = i + 1; j < QYRA_QOVIX_MAX_DISP; j++) {
            // The name is not compared: two monitors with equal vendor, product and serial count
            // as the same one.
            if (strncmp(mon[i].vid, mon[j].vid, sizeof mon[i].vid) == 0 &&
                strncmp(mon[i].pid, mon[j].pid, sizeof mon[i].pid) == 0 &&
                strncmp(mon[i].serial, mon[j].serial, sizeof mon[i].serial) == 0) {
                QYRA_LOG_ERR("Duplicate EDID entries (%d, %d) found in cached topo", i, j);
                return 0;
            }
        }
    }
    QYRA_LOG_DBG("EDID data is unique");
    return 1;
}
