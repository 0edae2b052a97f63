// Texts and numbers on the control line of the card simulator.
#pragma once

#include <cstddef>
#include <string>

// Blanks, '%' and other unprintable bytes as %XX; stops at a NUL or `max`.
std::string sim_text_encode(const char *p, size_t max);
std::string sim_text_decode(const std::string &s);
// Number in decimal or 0x-hex, optionally negative.
bool sim_parse_num(const std::string &s, long long &out);
