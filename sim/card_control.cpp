// The control language of the simulated card (sim/README.md).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "card_fields.h"
#include "card_state.h"
#include "qyra_catalogue.h"
#include "sim_proto.h"

namespace {

// Runs of whitespace separate the words, so leading, trailing or doubled spaces make no empty
// words, and a blank line gives an empty vector.
std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// "key=value" → key, value; false without '='.
bool key_value(const std::string &arg, std::string &key, std::string &value)
{
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c", and "=x" gives an
    // empty key.
    size_t eq = arg.find('=');
    if (eq == std::string::npos)
        return false;
    key = arg.substr(0, eq);
    value = arg.substr(eq + 1);
    return true;
}

// A request code by number or by its catalogue name.
bool parse_code(const std::string &s, uint32_t &code)
{
    long long v;
    // A number that fits in 32 bits is accepted only if the catalogue knows it, and a known-format
    // number that is not found returns false without trying the names.
    if (sim_parse_num(s, v) && v >= 0 && v <= 0xFFFFFFFFLL) {
        code = (uint32_t)v;
        return qyra_qovix_req_find(code) != nullptr;
    }
    for (unsigned i = 0; i < qyra_qovix_req_tbl_len; i++)
        if (s == qyra_qovix_req_tbl[i].name) {
            code = qyra_qovix_req_tbl[i].code;
            return true;
        }
    return false;
}

// The listed names are tried first; otherwise a plain number from 1 to 4095 is accepted, so zero
// and negative values fail.
bool parse_errno(const std::string &s, int &err)
{
    static const struct {
        const char *name;
        int value;
    } names[] = {{"EIO", EIO},       {"EINVAL", EINVAL}, {"EBUSY", EBUSY},         {"ENODEV", ENODEV},
                 {"EAGAIN", EAGAIN}, {"EFAULT", EFAULT}, {"ETIMEDOUT", ETIMEDOUT}, {"EPERM", EPERM}};
    for (const auto &n : names)
        if (s == n.name) {
            err = n.value;
            return true;
        }
    long long v;
    if (!sim_parse_num(s, v) || v <= 0 || v > 4095)
        return false;
    err = (int)v;
    return true;
}

// Two lowercase digits per byte, high nibble first: the bytes 0x0A 0xFF give "0aff".
std::string hex(const std::vector<uint8_t> &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

std::string bmp_text(const sSIM_BMP &b)
{
    // snprintf cuts the text at the buffer's size instead of overrunning it.
    char buf[160];
    snprintf(buf, sizeof buf, "len=%zu hash=0x%08x type=%u w=%u h=%u hot_x=%u hot_y=%u", b.bits.size(),
             qovix_sim_bmp_hash(b.bits.data(), b.bits.size()), b.hdr.type, b.hdr.width, b.hdr.height,
             b.hdr.hot_x, b.hdr.hot_y);
    return buf;
}

// wait code=CODE [count=N] [timeout=MS]
bool parse_wait(const std::vector<std::string> &args, sSIM_CTL_RESULT &r)
{
    // Every argument must be key=value. The number is checked before the key is looked at, so an
    // unknown key with a bad value fails the same way. Without code= the whole command fails.
    // count and timeout stay as r already holds them when absent.
    bool have_code = false;
    for (size_t i = 1; i < args.size(); i++) {
        std::string key, value;
        long long v = 0;
        if (!key_value(args[i], key, value))
            return false;
        if (key == "code") {
            if (!parse_code(value, r.wait_code))
                return false;
            have_code = true;
        } else if (!sim_parse_num(value, v) || v < 0 || v > 0x7FFFFFFF) {
            return false;
        } else if (key == "count") {
            r.wait_count = (unsigned)v;
        } else if (key == "timeout") {
            r.wait_ms = (int)v;
        } else {
            return false;
        }
    }
    return have_code;
}

const std::string OK = "OK";

std::string err(const std::string &msg)
{
    return "ERR " + msg;
}

std::string ok(const std::string &payload)
{
    // ok("") gives "OK" and ok("x") gives "OK x".
    return payload.empty() ? OK : OK + " " + payload;
}

} // namespace

std::string cSIM_CARD::cmd_map(const std::vector<std::string> &args)
{
    // Three to ten words means one to eight map words after the map name.
    if (args.size() < 3 || args.size() > 10)
        return err("usage: map cmd|get|set WORD0 [WORD1 ... WORD7]");
    uint32_t *map = args[1] == "cmd" ? m_st.maps.cmd : args[1] == "get" ? m_st.maps.get
                                                     : args[1] == "set" ? m_st.maps.set
                                                                        : nullptr;
    if (!map)
        return err("unknown map " + args[1]);
    // Words not given stay zero: "map cmd 5" stores 5 followed by seven zeros.
    uint32_t words[8] = {};
    for (size_t i = 2; i < args.size(); i++) {
        long long v;
        if (!sim_parse_num(args[i], v) || v < 0 || v > 0xFFFFFFFFLL)
            return err("bad word " + args[i]);
        words[i - 2] = (uint32_t)v;
    }
    // All eight words are written only after every one has parsed, so a bad word leaves the map
    // unchanged.
    memcpy(map, words, sizeof words);
    return OK;
}

std::string cSIM_CARD::cmd_session(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return err("usage: session connect|disconnect|reconnect|trans=N ...");
    const std::string &what = args[1];
    size_t first = 2;
    // connect and reconnect make the same transition. For any other verb, fields start at args[1],
    // so "session trans=3" is an assignment and "session foo" fails as a bad FIELD=VALUE.
    if (what == "connect" || what == "reconnect")
        session_transition(true);
    else if (what == "disconnect")
        session_transition(false);
    else
        first = 1; // trans=N [flags=N]: plain fields of the session link
    // The transition has already happened, so a bad field after "connect" still leaves the session
    // connected.
    return cmd_set("sess_link", 0, args, first);
}

// Field assignments args[first..] on one record; `ip` and `mac` name the
// session link's peer texts.
std::string cSIM_CARD::cmd_set(const std::string &record, int slot, const std::vector<std::string> &args,
                               size_t first)
{
    const sSIM_RECORD *rec = sim_record_find(record);
    if (!rec)
        return err("unknown record " + record);
    // Assignments are applied one by one, and an error stops the loop with the earlier ones kept.
    for (size_t i = first; i < args.size(); i++) {
        std::string key, value;
        if (!key_value(args[i], key, value))
            return err("expected FIELD=VALUE: " + args[i]);
        if (record == "sess_link")
            key = key == "ip" ? "peer_ip" : key == "mac" ? "peer_mac" : key == "trans" ? "trans_cnt" : key;
        const sSIM_FIELD *f = sim_field_find(*rec, key);
        if (!f)
            return err("unknown field " + record + "." + key);
        std::string problem = sim_field_set(m_st, *f, (unsigned)slot, value);
        if (!problem.empty())
            return err(problem);
    }
    return OK;
}

std::string cSIM_CARD::cursor_text() const
{
    switch (m_shown_kind) {
    case SHOWN_SLOT:
        return "shown=slot:" + std::to_string(m_shown_slot) + " " + bmp_text(m_shown);
    case SHOWN_BITMAP:
        return "shown=bitmap " + bmp_text(m_shown);
    default:
        return "shown=none";
    }
}

std::string cSIM_CARD::cmd_get(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return err("usage: get WHAT");
    const std::string &what = args[1];
    long long n = 0;
    if (what == "cursor")
        return ok(cursor_text());
    if (what == "client_slot") {
        if (args.size() != 3 || !sim_parse_num(args[2], n))
            return err("usage: get client_slot N");
        auto it = m_client_slot.find((int)n);
        if (it == m_client_slot.end())
            return ok("filled=0 len=0");
        return ok("filled=1 " + bmp_text(it->second));
    }
    if (what == "slot") {
        // The index must be below QYRA_QOVIX_MAX_DISP. The record read is named "cache_slot" or
        // "async_slot".
        if (args.size() != 4 || (args[2] != "cache" && args[2] != "async") || !sim_parse_num(args[3], n) || n < 0 ||
            n >= QYRA_QOVIX_MAX_DISP)
            return err("usage: get slot cache|async 0-3");
        return ok(sim_record_text(m_st, *sim_record_find(args[2] + "_slot"), (unsigned)n));
    }
    const sSIM_RECORD *rec = sim_record_find(what);
    // Records with slots are refused here; they are read through "get slot".
    if (!rec || rec->slots || args.size() != 2)
        return err("unknown record or extra words: get " + what);
    return ok(sim_record_text(m_st, *rec, 0));
}

// fault CODE [var=ID] [fail=N|all] [errno=E] [scribble] [delay=MS] [ret=N] [pass=N|all]; fault clear
std::string cSIM_CARD::cmd_fault(const std::vector<std::string> &args)
{
    if (args.size() == 2 && args[1] == "clear") {
        m_faults.clear();
        return OK;
    }
    uint32_t code;
    if (args.size() < 3 || !parse_code(args[1], code))
        return err("usage: fault CODE [var=ID] fail=N|all [errno=E] [scribble] | delay=MS | ret=N | pass=N|all");
    int var = -1;
    sSIM_FAULT f;
    // The have flags record which settings the command named, so the merge below touches only
    // those.
    bool have[6] = {}; // fail errno scribble delay ret pass
    for (size_t i = 2; i < args.size(); i++) {
        std::string key, value;
        long long v = 0;
        // scribble is a bare word with no '='.
        if (args[i] == "scribble") {
            f.scribble = have[2] = true;
            continue;
        }
        if (!key_value(args[i], key, value))
            return err("bad argument " + args[i]);
        // "all" is taken as -1 for fail and pass before the number check, and errno is parsed
        // before it too because it accepts names.
        if (key == "fail" && value == "all") {
            f.fail = -1;
            have[0] = true;
        } else if (key == "pass" && value == "all") {
            f.pass = -1;
            have[5] = true;
        } else if (key == "errno") {
            if (!parse_errno(value, f.err))
                return err("bad errno " + value);
            have[1] = true;
        } else if (!sim_parse_num(value, v) || v < 0 || v > 0x7FFFFFFF) {
            return err("bad number " + args[i]);
        } else if (key == "var") {
            var = (int)v;
        } else if (key == "fail") {
            f.fail = (int)v;
            have[0] = true;
        } else if (key == "delay") {
            f.delay_ms = (int)v;
            have[3] = true;
        } else if (key == "ret") {
            f.ret = (int)v;
            have[4] = true;
        } else if (key == "pass") {
            f.pass = (int)v;
            have[5] = true;
        } else {
            return err("unknown key " + key);
        }
    }
    // A later command on the same code and variable changes only what it
    // names; `fail=` states the whole failure (errno and scribble with it).
    sSIM_FAULT &cur = m_faults[{code, var}];
    if (have[0] || have[1] || have[2]) {
        cur.fail = have[0] ? f.fail : cur.fail;
        cur.err = have[0] || have[1] ? f.err : cur.err;
        cur.scribble = have[0] || have[2] ? f.scribble : cur.scribble;
    }
    if (have[3])
        cur.delay_ms = f.delay_ms;
    if (have[4])
        cur.ret = f.ret;
    if (have[5])
        cur.pass = f.pass;
    return OK;
}

std::string cSIM_CARD::cmd_absent(const std::vector<std::string> &args)
{
    // hcc selects index 0 and hdc index 1.
    if (args.size() != 3 || (args[1] != "hcc" && args[1] != "hdc") || (args[2] != "on" && args[2] != "off"))
        return err("usage: absent hcc|hdc on|off");
    m_st.absent[args[1] == "hdc"] = args[2] == "on";
    return OK;
}

std::string cSIM_CARD::cmd_log() const
{
    std::string s = OK;
    char head[128];
    // Each entry goes on its own line after "OK", and the list ends with an "END" line. The code
    // field shows at least four uppercase hex digits.
    for (const sSIM_LOG_ENTRY &e : m_log) {
        snprintf(head, sizeof head, "\npid=%d dev=%s code=0x%04X size=%u result=%d in=", e.pid,
                 e.dev == QYRA_QOVIX_DEV_HCC ? "hcc" : "hdc", e.code, e.size, e.result);
        s += head + hex(e.in) + " out=" + hex(e.out);
    }
    return s + "\nEND";
}

sSIM_CTL_RESULT cSIM_CARD::command(const std::string &line)
{
    sSIM_CTL_RESULT r;
    std::vector<std::string> args = split(line);
    // An empty line gives the command "", which falls through to "unknown command".
    const std::string cmd = args.empty() ? "" : args[0];
    if (cmd == "reset" && args.size() == 1) {
        reset();
        r.answer = OK;
    } else if (cmd == "map") {
        r.answer = cmd_map(args);
    } else if (cmd == "session") {
        r.answer = cmd_session(args);
    } else if (cmd == "set" && args.size() >= 2) {
        const sSIM_RECORD *rec = sim_record_find(args[1]);
        // A record with slots is refused here and must be set through "slot"; any other record
        // takes its assignments from args[2].
        r.answer = rec && rec->slots ? err("use: slot cache|async I ...") : cmd_set(args[1], 0, args, 2);
    } else if (cmd == "slot") {
        long long n;
        if (args.size() < 3 || (args[1] != "cache" && args[1] != "async") || !sim_parse_num(args[2], n) || n < 0 ||
            n >= QYRA_QOVIX_MAX_DISP)
            r.answer = err("usage: slot cache|async 0-3 FIELD=VALUE ...");
        else
            r.answer = cmd_set(args[1] + "_slot", (int)n, args, 3);
    } else if (cmd == "get") {
        r.answer = cmd_get(args);
    } else if (cmd == "fault") {
        r.answer = cmd_fault(args);
    } else if (cmd == "absent") {
        r.answer = cmd_absent(args);
    } else if (cmd == "log" && args.size() == 1) {
        r.answer = cmd_log();
    } else if (cmd == "log" && args.size() == 2 && args[1] == "clear") {
        m_log.clear();
        r.answer = OK;
    } else if (cmd == "wait") {
        // On success no answer is set; r.wait and the wait fields are returned for the caller to
        // act on.
        r.wait = parse_wait(args, r);
        if (!r.wait)
            r.answer = err("usage: wait code=CODE [count=N] [timeout=MS]");
    } else if (cmd == "quit" && args.size() == 1) {
        // quit needs to be the only word; "quit now" is an unknown command.
        r.quit = true;
        r.answer = OK;
    } else {
        r.answer = err("unknown command: " + line);
    }
    return r;
}
