// Named fields of the simulated card's state: the one table behind the `set`,
// `slot` and `get` control commands.
#pragma once

#include <cstddef>
#include <string>

#include "card_state.h"
#include "sim_text.h"

enum eSIM_FIELD_TYPE {
    SF_UNS,     // unsigned little-endian number of the field's width
    SF_SGN,     // signed number
    SF_TEXT,    // character array, NUL-padded (may fill its field)
    SF_TEXTLEN, // read only: length of the text at this offset
    SF_U32S,    // comma-separated u32 words
    SF_I32S,    // comma-separated i32 words
    SF_DISP,    // card display entry: x,y,w,h,rot
    SF_ENUM,    // byte shown by name (`names`)
};

struct sSIM_FIELD {
    const char *name;
    size_t off;    // from the start of sSIM_CARD_STATE
    size_t size;   // bytes
    eSIM_FIELD_TYPE type;
    size_t stride; // bytes between slots of an indexed record
    const char *const *names;
};

struct sSIM_RECORD {
    const char *name;
    const sSIM_FIELD *fields;
    size_t count;
    unsigned slots; // 0: not indexed; else the number of slots
};

const sSIM_RECORD *sim_record_find(const std::string &name);
const sSIM_FIELD *sim_field_find(const sSIM_RECORD &rec, const std::string &name);

// Writes one field from its text form; returns "" or what was wrong.
std::string sim_field_set(sSIM_CARD_STATE &st, const sSIM_FIELD &f, unsigned slot, const std::string &text);
// "name=value ..." for every field of a record.
std::string sim_record_text(const sSIM_CARD_STATE &st, const sSIM_RECORD &rec, unsigned slot);
