// Building topology records for the push tests.
#pragma once

#include <cstring>
#include <string>

#include "qyra_disp.h"

// Helpers that build topology records for the push tests. field_set writes one text field, and
// mon_set, disp_set and port_set fill one slot of the record through it or by plain assignment.
// line_with picks one log line out for an assertion. Slot indices come from the caller and are not
// checked against the array sizes. Zeroing each text field in full leaves every byte after the
// text at 0, so a record built here and a record read back compare equal byte for byte.
typedef sQYRA_QOVIX_LINK_CACHE_DISP_TOPO tTOPO;

struct sMON_SPEC {
    const char *vid;
    const char *pid;
    const char *serial;
    const char *name;
};

// Copies text into a field of n bytes, cut to n - 1 and terminated.
inline void field_set(char *field, size_t n, const char *text)
{
    // Clearing the whole field first means no byte of an earlier text survives. Example: n 4 and
    // text "ABCDE" copy strnlen(text, 3) = 3 bytes, giving "ABC\0".
    memset(field, 0, n);
    memcpy(field, text, strnlen(text, n - 1));
}

inline void mon_set(tTOPO *t, unsigned slot, const sMON_SPEC &m)
{
    sQYRA_QOVIX_LINK_MON_ID_STRUCT &r = t->mon[slot];
    field_set(r.vid, sizeof r.vid, m.vid);
    field_set(r.pid, sizeof r.pid, m.pid);
    field_set(r.serial, sizeof r.serial, m.serial);
    field_set(r.name, sizeof r.name, m.name);
}

// Width, height and rate are narrowed by the casts. A width above 65535 or a rate above 255 is
// stored cut to the field, not rejected.
inline void disp_set(tTOPO *t, unsigned slot, int x, int y, unsigned w, unsigned h,
                     unsigned rotation = 0, unsigned rate = 60)
{
    sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = t->disp[slot];
    d.pos_x = x;
    d.pos_y = y;
    d.width = (uint16_t)w;
    d.height = (uint16_t)h;
    d.rotation = rotation;
    d.rate = (uint8_t)rate;
}

inline void port_set(sQYRA_QOVIX_LINK_PORT_STRUCT *p, const char *name, unsigned portnum,
                     uint64_t output)
{
    field_set(p->port_name, sizeof p->port_name, name);
    p->portnum = portnum;
    p->output = output;
}

// The first line of text holding needle ("" when none).
inline std::string line_with(const std::string &text, const std::string &needle)
{
    const size_t at = text.find(needle);
    if (at == std::string::npos)
        return "";
    // On the first line, rfind gives npos, and begin + 1 wraps to 0. The length end - begin - 1
    // then wraps to end as well. Example: "ab\ncd" with needle "c" gives at 3, begin 2, end npos,
    // so the substring from 3 is "cd".
    const size_t begin = text.rfind('\n', at);
    const size_t end = text.find('\n', at);
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end == std::string::npos ? std::string::npos : end - begin - 1);
}

// Monitors used across the tests.
const sMON_SPEC MON_A = {"ABC", "1234", "1001", "Left screen"};
const sMON_SPEC MON_B = {"ABC", "1234", "1002", "Right screen"};
const sMON_SPEC MON_C = {"XYZ", "0042", "77", "Third"};
const sMON_SPEC MON_D = {"QRS", "0E10", "5", "Fourth"};
