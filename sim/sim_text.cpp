/*
 * Converts bytes to and from single-word tokens for the control line, and parses numbers there.
 * sim_text_encode keeps printable non-blank bytes other than '%' and writes each other byte as '%'
 * plus two uppercase hex digits, so its result never holds a blank or newline. sim_text_decode
 * reverses that.
 */
#include "sim_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

std::string sim_text_encode(const char *p, size_t max)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < max && p[i]; i++) {
        unsigned char c = (unsigned char)p[i];
        // Example: "a b%" becomes "a%20b%25".
        if (c > ' ' && c < 0x7F && c != '%') {
            s += (char)c;
        } else {
            s += '%';
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s;
}

std::string sim_text_decode(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // A '%' not followed by two hex digits is copied as is.
        if (s[i] == '%' && i + 2 < s.size() && isxdigit((unsigned char)s[i + 1]) &&
            isxdigit((unsigned char)s[i + 2])) {
            out += (char)strtol(s.substr(i + 1, 2).c_str(), nullptr, 16);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool sim_parse_num(const std::string &s, long long &out)
{
    if (s.empty())
        return false;
    const char *p = s.c_str();
    bool neg = *p == '-';
    if (neg)
        p++;
    // Rejects "-", "--5" and "-+5", since strtoull would otherwise apply a sign of its own.
    if (!*p || *p == '-' || *p == '+')
        return false;
    char *end;
    errno = 0;
    // Base 0 takes a 0x prefix as hex and also a leading 0 as octal, so "010" reads as 8.
    unsigned long long v = strtoull(p, &end, 0);
    // Trailing characters or an out-of-range value (ERANGE) fail.
    if (*end || errno)
        return false;
    out = neg ? -(long long)v : (long long)v;
    return true;
}
