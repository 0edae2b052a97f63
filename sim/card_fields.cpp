/*
 * Maps record and field names to byte ranges of sSIM_CARD_STATE so that control commands can set
 * and show the card's state as text. Each sSIM_FIELD holds an offset and size taken with offsetof
 * and sizeof, a type that decides how its bytes are parsed and printed, and, in indexed records, a
 * stride between slots. Each sSIM_RECORD groups one field table. A caller finds a record with
 * sim_record_find and a field with sim_field_find. It then writes that field with sim_field_set or
 * prints the whole record with sim_record_text; both locate the bytes at the state's start plus
 * offset plus slot times stride.
 */
#include "card_fields.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Name lists for SF_ENUM fields, ended by nullptr. The stored byte is the index into the list, so
// a dev byte of 1 shows as "hcc" and a byte past the list shows as its number.
const char *const dev_names[] = {"none", "hcc", "hdc", nullptr};
const char *const open_names[] = {"closed", "open", nullptr};

// Gives the size of a member without an object, since the operand of sizeof is never evaluated.
#define ST_SIZE(member) sizeof(((sSIM_CARD_STATE *)nullptr)->member)
#define FLD(name, member, type) {name, offsetof(sSIM_CARD_STATE, member), ST_SIZE(member), type, 0, nullptr}
// A field named like its member.
#define SAME(rec, member, type) FLD(#member, rec.member, type)
// A field of an indexed record: slot i is `stride` bytes after slot 0.
#define SLOT(name, member, type, stride) {name, offsetof(sSIM_CARD_STATE, member), ST_SIZE(member), type, stride, nullptr}
// A one-byte enumerated field shown by name; field_text and sim_field_set read and write only its
// first byte.
#define NAMED(name, member, names) {name, offsetof(sSIM_CARD_STATE, member), ST_SIZE(member), SF_ENUM, 0, names}

const sSIM_FIELD maps_fields[] = {
    FLD("cmd", maps.cmd, SF_U32S), FLD("get", maps.get, SF_U32S), FLD("set", maps.set, SF_U32S)};

const sSIM_FIELD link_info_fields[] = {
    SAME(link_info, link_state, SF_UNS), SAME(link_info, speed, SF_UNS),
    SAME(link_info, flags, SF_UNS), SAME(link_info, mac, SF_TEXT)};

const sSIM_FIELD ipv4_fields[] = {
    SAME(ipv4, flags, SF_UNS), SAME(ipv4, ip, SF_TEXT), SAME(ipv4, mask, SF_TEXT),
    SAME(ipv4, gw, SF_TEXT), SAME(ipv4, pri_dns, SF_TEXT), SAME(ipv4, sec_dns, SF_TEXT)};

const sSIM_FIELD sess_link_fields[] = {
    SAME(sess_link, flags, SF_UNS), SAME(sess_link, trans_cnt, SF_UNS),
    SAME(sess_link, peer_ip, SF_TEXT), SAME(sess_link, peer_mac, SF_TEXT)};

// len shares tag's offset and reports the text's length up to its first NUL, capped at the field
// size; it cannot be set.
const sSIM_FIELD sess_tag_fields[] = {
    SAME(sess_tag, flags, SF_UNS), SAME(sess_tag, tag, SF_TEXT), FLD("len", sess_tag.tag, SF_TEXTLEN)};

const sSIM_FIELD conn_port_fields[] = {SAME(conn_port, port, SF_UNS)};

const sSIM_FIELD sess_stat_fields[] = {
    SAME(sess_stat, tx_pkt_cnt, SF_UNS),      SAME(sess_stat, rx_pkt_cnt, SF_UNS),
    SAME(sess_stat, rx_pkt_loss_cnt, SF_UNS), SAME(sess_stat, tx_byte_cnt, SF_UNS),
    SAME(sess_stat, rx_byte_cnt, SF_UNS),     SAME(sess_stat, bw_active_limit, SF_UNS),
    SAME(sess_stat, bw_cur, SF_UNS),          SAME(sess_stat, bw_min, SF_UNS),
    SAME(sess_stat, bw_max, SF_UNS),          SAME(sess_stat, latency_cur, SF_UNS),
    SAME(sess_stat, latency_min, SF_UNS),     SAME(sess_stat, latency_max, SF_UNS),
    SAME(sess_stat, frame_rate_0, SF_UNS),    SAME(sess_stat, frame_rate_1, SF_UNS),
    SAME(sess_stat, frame_rate_2, SF_UNS),    SAME(sess_stat, frame_rate_3, SF_UNS)};

// The first three fields sit inside the kept record and count sits beside it, so they are named
// with FLD rather than SAME.
const sSIM_FIELD wol_fields[] = {
    FLD("flags", wol.rec.flags, SF_UNS), FLD("mac", wol.rec.mac, SF_TEXT),
    FLD("ip", wol.rec.ip, SF_TEXT), SAME(wol, count, SF_UNS)};

#define KMP(member) SAME(kmp, member, SF_UNS)
const sSIM_FIELD kmp_fields[] = {
    KMP(pri_num),
    KMP(kmp_supported),
    KMP(kmp_enabled),
    KMP(encodings_supported),
    KMP(qovix_kmp_1_supported),
    KMP(cur_shape_caches_supported),
    KMP(cur_shape_cache_size_supported),
    KMP(cur_shape_caches),
    KMP(cur_shape_cache_size),
    KMP(cur_shape_bmp_supported),
    KMP(cur_shape_bmp_alpha),
    KMP(cur_shape_bmp_color),
    KMP(cur_shape_max_size_supported),
    KMP(cur_shape_max_size_x),
    KMP(cur_shape_max_size_y),
    KMP(kbd_client_auto_repeat_supported),
    KMP(kbd_client_auto_repeat_enable),
    KMP(cur_shape_fadeout_supported),
    KMP(cur_shape_fadeout_enable),
    KMP(cur_speed_update_supported),
    KMP(cur_speed_update_enable),
    KMP(usb_supported),
    KMP(usb_enable),
    KMP(relative_mouse_supported),
    KMP(relative_mouse_enable),
    KMP(host_hid_driver_update_supported),
    KMP(host_hid_driver_update_enable),
    KMP(zumi_supported),
    KMP(zumi_enable),
};

const sSIM_FIELD local_fields[] = {SAME(local, host_state, SF_UNS), SAME(local, info, SF_UNS)};

const sSIM_FIELD img_fields[] = {
    SAME(img, qual, SF_UNS), SAME(img, b2l, SF_UNS), SAME(img, cache_value, SF_UNS),
    SAME(img, set_count, SF_UNS), SAME(img, cache_count, SF_UNS)};

const sSIM_FIELD feat_stat_fields[] = {SAME(feat_stat, value, SF_UNS)};

const sSIM_FIELD last_stat_fields[] = {
    SAME(last_stat, stat, SF_UNS), SAME(last_stat, cnt, SF_UNS),
    SAME(last_stat, zumi_devs, SF_UNS), SAME(last_stat, tab_ack, SF_UNS)};

const sSIM_FIELD kbd_repeat_fields[] = {
    SAME(kbd_repeat, interval, SF_UNS), SAME(kbd_repeat, delay, SF_UNS), SAME(kbd_repeat, count, SF_UNS)};

// Brace initialiser shared by the records of shape {value, count}, whose count keep_word
// increments on each command.
#define VALUE_COUNT(rec) {SAME(rec, value, SF_UNS), SAME(rec, count, SF_UNS)}
const sSIM_FIELD speed_fields[] = VALUE_COUNT(speed);
const sSIM_FIELD unicode_fields[] = VALUE_COUNT(unicode);
const sSIM_FIELD feat_en_fields[] = VALUE_COUNT(feat_en);
const sSIM_FIELD idle_hide_fields[] = VALUE_COUNT(idle_hide);

const sSIM_FIELD cache_topo_fields[] = {SAME(cache_topo, type, SF_UNS), SAME(cache_topo, primary, SF_UNS)};

const sSIM_FIELD async_topo_fields[] = {FLD("id", async_topo.async_id, SF_UNS)};

// Strides of the display and monitor arrays: slot i of a field declared at element 0 lies i
// strides after it, so slot 2 of x is pos_x of disp[2].
constexpr size_t DISP_STRIDE = sizeof(sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT);
constexpr size_t MON_STRIDE = sizeof(sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT);

// rate uses a stride of 1, so each slot moves one byte further.
const sSIM_FIELD cache_slot_fields[] = {
    SLOT("x", cache_topo.disp[0].pos_x, SF_SGN, DISP_STRIDE),
    SLOT("y", cache_topo.disp[0].pos_y, SF_SGN, DISP_STRIDE),
    SLOT("w", cache_topo.disp[0].width, SF_UNS, DISP_STRIDE),
    SLOT("h", cache_topo.disp[0].height, SF_UNS, DISP_STRIDE),
    SLOT("rot", cache_topo.disp[0].rotation, SF_UNS, DISP_STRIDE),
    SLOT("rate", cache_topo.rate[0], SF_UNS, 1),
    SLOT("vid", cache_topo.mon[0].vid, SF_TEXT, MON_STRIDE),
    SLOT("pid", cache_topo.mon[0].pid, SF_TEXT, MON_STRIDE),
    SLOT("serial", cache_topo.mon[0].serial, SF_TEXT, MON_STRIDE),
    SLOT("name", cache_topo.mon[0].name, SF_TEXT, MON_STRIDE),
};

const sSIM_FIELD async_slot_fields[] = {
    SLOT("x", async_topo.topo.disp[0].pos_x, SF_SGN, DISP_STRIDE),
    SLOT("y", async_topo.topo.disp[0].pos_y, SF_SGN, DISP_STRIDE),
    SLOT("w", async_topo.topo.disp[0].width, SF_UNS, DISP_STRIDE),
    SLOT("h", async_topo.topo.disp[0].height, SF_UNS, DISP_STRIDE),
    SLOT("rot", async_topo.topo.disp[0].rotation, SF_UNS, DISP_STRIDE),
};

const sSIM_FIELD disc_fields[] = {
    SAME(disc, count, SF_UNS), SAME(disc, var, SF_UNS), SAME(disc, reason, SF_UNS)};

const sSIM_FIELD stat_resets_fields[] = {SAME(stat_resets, count, SF_UNS)};

const sSIM_FIELD channel_fields[] = {NAMED("hcc", channel.hcc, open_names), NAMED("hdc", channel.hdc, open_names)};

const sSIM_FIELD driver_cfg_fields[] = {
    SAME(driver_cfg, evt_alg, SF_UNS), SAME(driver_cfg, tablet, SF_UNS), SAME(driver_cfg, count, SF_UNS)};

const sSIM_FIELD zumi_fields[] = {SAME(zumi, host_ready, SF_UNS), SAME(zumi, proc_new_tab, SF_UNS)};

const sSIM_FIELD pos_fields[] = {
    SAME(pos, x, SF_UNS), SAME(pos, y, SF_UNS), SAME(pos, tstamp, SF_UNS), SAME(pos, count, SF_UNS)};

const sSIM_FIELD pos_if_new_fields[] = {
    SAME(pos_if_new, x, SF_UNS), SAME(pos_if_new, y, SF_UNS), SAME(pos_if_new, count, SF_UNS)};

const sSIM_FIELD vis_fields[] = {SAME(vis, visible, SF_UNS), SAME(vis, count, SF_UNS)};

// The four display entries are separate SF_DISP fields, each shown and set as x,y,w,h,rot.
const sSIM_FIELD host_topo_fields[] = {
    NAMED("dev", host_topo.dev, dev_names),
    SAME(host_topo, count, SF_UNS),
    FLD("type", host_topo.rec.type, SF_UNS),
    FLD("slot0", host_topo.rec.disp[0], SF_DISP),
    FLD("slot1", host_topo.rec.disp[1], SF_DISP),
    FLD("slot2", host_topo.rec.disp[2], SF_DISP),
    FLD("slot3", host_topo.rec.disp[3], SF_DISP),
};

// words spans the whole kept record as comma-separated signed 32-bit words, size/4 of them.
const sSIM_FIELD ptr_layout_fields[] = {
    NAMED("dev", ptr_layout.dev, dev_names),
    SAME(ptr_layout, count, SF_UNS),
    FLD("words", ptr_layout.rec, SF_I32S),
};

// The field count comes from the array's size. A slots value of 0 marks a record that is not
// indexed, while SLOTS gives it n slots.
#define REC(name) {#name, name##_fields, sizeof name##_fields / sizeof name##_fields[0], 0}
#define SLOTS(name, n) {#name, name##_fields, sizeof name##_fields / sizeof name##_fields[0], n}

const sSIM_RECORD records[] = {
    REC(maps),       REC(link_info),  REC(ipv4),      REC(sess_link),  REC(sess_tag),
    REC(conn_port),  REC(sess_stat),  REC(wol),       REC(kmp),        REC(local),
    REC(img),        REC(feat_stat),  REC(last_stat), REC(kbd_repeat), REC(speed),
    REC(cache_topo), REC(async_topo), REC(disc),      REC(stat_resets), REC(unicode),
    REC(channel),    REC(feat_en),    REC(driver_cfg), REC(zumi),      REC(pos),
    REC(pos_if_new), REC(vis),        REC(idle_hide), REC(host_topo),  REC(ptr_layout),
    SLOTS(cache_slot, QYRA_QOVIX_MAX_DISP), SLOTS(async_slot, QYRA_QOVIX_MAX_DISP),
};

// Zero-extends the first size bytes (at most 8) into 64 bits; the bytes fill the low end on a
// little-endian host.
uint64_t read_uns(const uint8_t *p, size_t size)
{
    uint64_t v = 0;
    memcpy(&v, p, size); // little endian
    return v;
}

int64_t read_sgn(const uint8_t *p, size_t size)
{
    uint64_t v = read_uns(p, size);
    // Sign-extends by moving the top stored bit to bit 63 and shifting back arithmetically. For
    // example, size 2 holding 0xFFFE gives a shift of 48 and the result -2.
    unsigned shift = 64 - 8 * (unsigned)size;
    return (int64_t)(v << shift) >> shift;
}

// Stores `v` in `size` bytes when it fits as a signed or an unsigned number.
bool write_num(uint8_t *p, size_t size, long long v)
{
    if (size < 8) {
        // Accepts the union of the signed and unsigned ranges, so size 2 takes -32768 to 65535 and
        // 8-byte fields take any long long. Only the low size bytes are stored.
        long long lo = -(1LL << (8 * size - 1)), hi = (1LL << (8 * size)) - 1;
        if (v < lo || v > hi)
            return false;
    }
    memcpy(p, &v, size);
    return true;
}

// Comma-separated numbers, each of `width` bytes; fewer than `count` leave the rest zero.
bool write_list(uint8_t *p, size_t width, size_t count, const std::string &text)
{
    // Zeroes the whole list first, so "1,2" into four words leaves words 2 and 3 zero. On a
    // failure, the words already parsed stay written.
    memset(p, 0, width * count);
    size_t i = 0, start = 0;
    // Using <= lets the last token (after the final comma, or the whole text when there is none)
    // be parsed. An empty text or a trailing comma hands an empty token to sim_parse_num.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        long long v;
        // One number more than count fails the whole list.
        if (i >= count || !sim_parse_num(text.substr(start, end - start), v) || !write_num(p + i * width, width, v))
            return false;
        i++;
        start = end + 1;
    }
    return true;
}

std::string disp_text(const uint8_t *p)
{
    sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT d;
    // Copies into a local struct so the fields are read without depending on the alignment of p.
    memcpy(&d, p, sizeof d);
    char buf[80];
    snprintf(buf, sizeof buf, "%d,%d,%u,%u,%u", d.pos_x, d.pos_y, d.width, d.height, d.rotation);
    return buf;
}

std::string field_text(const uint8_t *p, const sSIM_FIELD &f)
{
    switch (f.type) {
    case SF_UNS:
        return std::to_string(read_uns(p, f.size));
    case SF_SGN:
        return std::to_string(read_sgn(p, f.size));
    case SF_TEXT:
        return sim_text_encode(reinterpret_cast<const char *>(p), f.size);
    case SF_TEXTLEN:
        return std::to_string(strnlen(reinterpret_cast<const char *>(p), f.size));
    case SF_U32S:
    case SF_I32S: {
        std::string s;
        // Prints size/4 words, so a 32-byte field such as maps.cmd prints eight numbers.
        for (size_t i = 0; i < f.size / 4; i++) {
            s += i ? "," : "";
            s += f.type == SF_U32S ? std::to_string(read_uns(p + 4 * i, 4)) : std::to_string(read_sgn(p + 4 * i, 4));
        }
        return s;
    }
    case SF_DISP:
        return disp_text(p);
    case SF_ENUM: {
        // Reads only the first byte, whatever the field's size.
        unsigned v = *p;
        for (unsigned i = 0; f.names[i]; i++)
            if (i == v)
                return f.names[i];
        return std::to_string(v);
    }
    }
    // Reached only for a type value outside the enum.
    return "";
}

} // namespace

const sSIM_RECORD *sim_record_find(const std::string &name)
{
    // Linear search by exact name; returns nullptr when no record matches.
    for (const sSIM_RECORD &r : records)
        if (name == r.name)
            return &r;
    return nullptr;
}

const sSIM_FIELD *sim_field_find(const sSIM_RECORD &rec, const std::string &name)
{
    for (size_t i = 0; i < rec.count; i++)
        if (name == rec.fields[i].name)
            return &rec.fields[i];
    return nullptr;
}

std::string sim_field_set(sSIM_CARD_STATE &st, const sSIM_FIELD &f, unsigned slot, const std::string &text)
{
    // stride is 0 in non-indexed records, so slot has no effect there. For indexed records, slot
    // must be below rec.slots, and that is not checked here.
    uint8_t *p = reinterpret_cast<uint8_t *>(&st) + f.off + slot * f.stride;
    long long v;
    switch (f.type) {
    case SF_UNS:
    case SF_SGN:
        // Signed and unsigned fields share write_num's range check, so -1 into a one-byte field
        // stores 0xFF.
        if (!sim_parse_num(text, v) || !write_num(p, f.size, v))
            return "bad number for " + std::string(f.name) + ": " + text;
        return "";
    case SF_TEXT: {
        std::string s = sim_text_decode(text);
        // Text may fill the field exactly and leave no terminating NUL; the memset pads shorter
        // text with NULs.
        if (s.size() > f.size)
            return std::string(f.name) + " is longer than its field (" + std::to_string(f.size) + ")";
        memset(p, 0, f.size);
        memcpy(p, s.data(), s.size());
        return "";
    }
    case SF_TEXTLEN:
        return std::string(f.name) + " is read only";
    case SF_U32S:
    case SF_I32S:
        if (!write_list(p, 4, f.size / 4, text))
            return "bad word list for " + std::string(f.name);
        return "";
    case SF_DISP: {
        uint8_t tmp[20];
        sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT d;
        // Parses five 4-byte words into a 20-byte buffer. Width and height are then cut to 16
        // bits, so a width of 70000 stores 4464.
        if (!write_list(tmp, 4, 5, text))
            return "bad display entry (x,y,w,h,rot): " + text;
        int32_t w[5];
        memcpy(w, tmp, sizeof w);
        d.pos_x = w[0];
        d.pos_y = w[1];
        d.width = (uint16_t)w[2];
        d.height = (uint16_t)w[3];
        d.rotation = (uint32_t)w[4];
        memcpy(p, &d, sizeof d);
        return "";
    }
    case SF_ENUM:
        // A listed name stores its index; otherwise a number from -128 to 255 is stored as a byte,
        // so "open" and "1" write the same value.
        for (unsigned i = 0; f.names[i]; i++)
            if (text == f.names[i]) {
                *p = (uint8_t)i;
                return "";
            }
        if (!sim_parse_num(text, v) || !write_num(p, 1, v))
            return "bad value for " + std::string(f.name) + ": " + text;
        return "";
    }
    return "bad field";
}

std::string sim_record_text(const sSIM_CARD_STATE &st, const sSIM_RECORD &rec, unsigned slot)
{
    std::string s;
    for (size_t i = 0; i < rec.count; i++) {
        const sSIM_FIELD &f = rec.fields[i];
        const uint8_t *p = reinterpret_cast<const uint8_t *>(&st) + f.off + slot * f.stride;
        // Joins the fields with single spaces, so vis gives for example "visible=1 count=3".
        s += (i ? " " : "") + std::string(f.name) + "=" + field_text(p, f);
    }
    return s;
}
