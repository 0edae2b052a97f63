// Byte layout of every record exchanged with the card's driver, stated here
// field by field with the offsets the driver interface fixes, and checked
// against the record definitions at compile time: a field moved, swapped or
// resized does not build.
#include <cstddef>

#include "qyra_qovix_link_records.h"

// Field `field` of `rec` starts at byte `off` and is `width` bytes wide.
#define AT(rec, field, off, width)                                                 \
    static_assert(offsetof(rec, field) == (off), "offset of " #rec "." #field);    \
    static_assert(sizeof(static_cast<rec *>(nullptr)->field) == (width),           \
                  "width of " #rec "." #field)
// Checks a record's total size, so padding added or removed at the end also fails the build.
#define SIZE(rec, n) static_assert(sizeof(rec) == (n), "sizeof " #rec)

// ---------------------------------------------------------------- envelopes

using AvailMap = sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT;
// Eight 4-byte words: 8 × 4 = 32.
SIZE(AvailMap, 32);
AT(AvailMap, map[0], 0, 4);
AT(AvailMap, map[7], 28, 4);

using HmiVar = sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT;
// A 4-byte id followed by 248 data bytes, 252 in all.
SIZE(HmiVar, 252);
AT(HmiVar, var_id, 0, 4);
AT(HmiVar, data, 4, 248);

using LocalVar = sQYRA_QOVIX_HCC_APDU_HMI_LOCAL_VAR_STRUCT;
SIZE(LocalVar, 8);
AT(LocalVar, id, 0, 4);
AT(LocalVar, value, 4, 4);

// ---------------------------------------------------------------- HMI variables

using LinkInfo = sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT;
SIZE(LinkInfo, 32);
AT(LinkInfo, link_state, 0, 4);
AT(LinkInfo, speed, 4, 4);
AT(LinkInfo, flags, 8, 4);
AT(LinkInfo, mac, 12, 20);

using Ipv4 = sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT;
SIZE(Ipv4, 84);
AT(Ipv4, flags, 0, 4);
// Five 16-byte address fields follow the flags word: 4 + 5 × 16 = 84.
AT(Ipv4, ip, 4, 16);
AT(Ipv4, mask, 20, 16);
AT(Ipv4, gw, 36, 16);
AT(Ipv4, pri_dns, 52, 16);
AT(Ipv4, sec_dns, 68, 16);

using SessLink = sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT;
SIZE(SessLink, 40);
AT(SessLink, flags, 0, 1);
AT(SessLink, trans_cnt, 1, 1);
// Bytes 2 and 3, after the two one-byte fields, carry no checked field.
AT(SessLink, peer_ip, 4, 16);
AT(SessLink, peer_mac, 20, 20);

using SessTag = sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT;
SIZE(SessTag, 244);
AT(SessTag, flags, 0, 1);
// The tag starts at 4, leaving bytes 1 to 3 after the one-byte flags unchecked.
AT(SessTag, tag, 4, 240);

using ConnPort = sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT;
SIZE(ConnPort, 4);
AT(ConnPort, port, 0, 4);

using SessStat = sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT;
SIZE(SessStat, 100);
// Five 8-byte counters fill bytes 0 to 39 and the bandwidth words fill 40 to 55. Bytes 56 to 67
// and 80 to 83 carry no checked field, and the four frame rates end exactly at 100.
AT(SessStat, tx_pkt_cnt, 0, 8);
AT(SessStat, rx_pkt_cnt, 8, 8);
AT(SessStat, rx_pkt_loss_cnt, 16, 8);
AT(SessStat, tx_byte_cnt, 24, 8);
AT(SessStat, rx_byte_cnt, 32, 8);
AT(SessStat, bw_active_limit, 40, 4);
AT(SessStat, bw_cur, 44, 4);
AT(SessStat, bw_min, 48, 4);
AT(SessStat, bw_max, 52, 4);
AT(SessStat, latency_cur, 68, 4);
AT(SessStat, latency_min, 72, 4);
AT(SessStat, latency_max, 76, 4);
AT(SessStat, frame_rate_0, 84, 4);
AT(SessStat, frame_rate_1, 88, 4);
AT(SessStat, frame_rate_2, 92, 4);
AT(SessStat, frame_rate_3, 96, 4);

using Wol = sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT;
SIZE(Wol, 40);
AT(Wol, flags, 0, 1);
// As in SessLink, the MAC starts at 4, not right after the one-byte flags.
AT(Wol, mac, 4, 20);
AT(Wol, ip, 24, 16);

// ---------------------------------------------------------------- image and topology

using DispEntry = sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT;
SIZE(DispEntry, 16);
AT(DispEntry, pos_x, 0, 4);
AT(DispEntry, pos_y, 4, 4);
// Width and height are 2 bytes each, unlike the 4-byte positions: 4 + 4 + 2 + 2 + 4 = 16.
AT(DispEntry, width, 8, 2);
AT(DispEntry, height, 10, 2);
AT(DispEntry, rotation, 12, 4);

using DispTopo = sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT;
SIZE(DispTopo, 72);
AT(DispTopo, type, 0, 4);
// Display entries start at 8, so bytes 4 to 7 carry no checked field. Four 16-byte entries end at
// 72.
AT(DispTopo, disp[0], 8, 16);
AT(DispTopo, disp[1], 24, 16);
AT(DispTopo, disp[2], 40, 16);
AT(DispTopo, disp[3], 56, 16);

using AsyncTopo = sQYRA_QOVIX_HCC_APDU_IMG_ASYNC_DISP_TOPO_STRUCT;
SIZE(AsyncTopo, 76);
// Embeds the whole 72-byte DispTopo, with the async id appended after it.
AT(AsyncTopo, topo, 0, 72);
AT(AsyncTopo, async_id, 72, 4);

using MonId = sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT;
SIZE(MonId, 48);
AT(MonId, vid, 0, 8);
AT(MonId, pid, 8, 8);
AT(MonId, serial, 16, 16);
AT(MonId, name, 32, 16);

using CacheTopo = sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT;
// The first 72 bytes match DispTopo. Then come four one-byte rates at 72 to 75, primary at 76, and
// four 48-byte MonId entries from 80: 80 + 4 × 48 = 272.
SIZE(CacheTopo, 272);
AT(CacheTopo, type, 0, 4);
AT(CacheTopo, disp[0], 8, 16);
AT(CacheTopo, disp[3], 56, 16);
AT(CacheTopo, rate[0], 72, 1);
AT(CacheTopo, rate[3], 75, 1);
AT(CacheTopo, primary, 76, 4);
AT(CacheTopo, mon[0], 80, 48);
AT(CacheTopo, mon[1], 128, 48);
AT(CacheTopo, mon[2], 176, 48);
AT(CacheTopo, mon[3], 224, 48);

// 0x7845 and 0x7846.
using ImgCfg = sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT;
SIZE(ImgCfg, 16);
AT(ImgCfg, type, 0, 4);
// qual sits at 8, so bytes 4 to 7 carry no checked field.
AT(ImgCfg, qual, 8, 4);
AT(ImgCfg, b2l, 12, 4);

// 0x7847.
using ImgCacheCfg = sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_CACHE_STRUCT;
SIZE(ImgCacheCfg, 12);
AT(ImgCacheCfg, type, 0, 4);
// Same gap as ImgCfg, with one value word at 8.
AT(ImgCacheCfg, value, 8, 4);

// Pointer layout, 0x7910: a 48-byte header and four 48-byte display entries.
using PtrLayout = sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT;
SIZE(PtrLayout, 240);
AT(PtrLayout, twinview, 0, 4);
AT(PtrLayout, num_disp, 4, 4);
AT(PtrLayout, left, 8, 4);
AT(PtrLayout, right, 12, 4);
AT(PtrLayout, top, 16, 4);
AT(PtrLayout, bottom, 20, 4);
AT(PtrLayout, total_width, 24, 4);
AT(PtrLayout, total_height, 28, 4);
AT(PtrLayout, primary_width, 32, 4);
AT(PtrLayout, primary_height, 36, 4);
AT(PtrLayout, quot_width, 40, 4);
AT(PtrLayout, quot_height, 44, 4);
AT(PtrLayout, disp[0], 48, 48);
AT(PtrLayout, disp[1], 96, 48);
AT(PtrLayout, disp[2], 144, 48);
AT(PtrLayout, disp[3], 192, 48);

using PtrEntry = sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT;
SIZE(PtrEntry, 48);
// Twelve 4-byte words with no padding, 12 × 4 = 48.
AT(PtrEntry, active, 0, 4);
AT(PtrEntry, pos_x, 4, 4);
AT(PtrEntry, pos_y, 8, 4);
AT(PtrEntry, right, 12, 4);
AT(PtrEntry, bottom, 16, 4);
AT(PtrEntry, norm_left, 20, 4);
AT(PtrEntry, norm_top, 24, 4);
AT(PtrEntry, norm_right, 28, 4);
AT(PtrEntry, norm_bottom, 32, 4);
AT(PtrEntry, width, 36, 4);
AT(PtrEntry, height, 40, 4);
AT(PtrEntry, rotation, 44, 4);

// ---------------------------------------------------------------- keyboard/mouse/pointer

using KmpCtxt = sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT;
// 292 is the byte count the link tests check on the context request. The one-byte flags from 28 to
// 41 come in supported and enable pairs, and the 250 reserved bytes from 42 make up the 292.
SIZE(KmpCtxt, 292);
AT(KmpCtxt, req_type, 0, 4);
AT(KmpCtxt, pri_num, 4, 4);
AT(KmpCtxt, kmp_supported, 8, 1);
AT(KmpCtxt, kmp_enabled, 9, 1);
AT(KmpCtxt, encodings_supported, 10, 1);
AT(KmpCtxt, qovix_kmp_1_supported, 11, 1);
AT(KmpCtxt, cur_shape_caches_supported, 12, 1);
AT(KmpCtxt, cur_shape_cache_size_supported, 13, 1);
// The one 2-byte field among the flags, placed after two one-byte flags so it starts on an even
// offset.
AT(KmpCtxt, cur_shape_caches, 14, 2);
AT(KmpCtxt, cur_shape_cache_size, 16, 4);
AT(KmpCtxt, cur_shape_bmp_supported, 20, 1);
AT(KmpCtxt, cur_shape_bmp_alpha, 21, 1);
AT(KmpCtxt, cur_shape_bmp_color, 22, 1);
AT(KmpCtxt, cur_shape_max_size_supported, 23, 1);
AT(KmpCtxt, cur_shape_max_size_x, 24, 2);
AT(KmpCtxt, cur_shape_max_size_y, 26, 2);
AT(KmpCtxt, kbd_client_auto_repeat_supported, 28, 1);
AT(KmpCtxt, kbd_client_auto_repeat_enable, 29, 1);
AT(KmpCtxt, cur_shape_fadeout_supported, 30, 1);
AT(KmpCtxt, cur_shape_fadeout_enable, 31, 1);
AT(KmpCtxt, cur_speed_update_supported, 32, 1);
AT(KmpCtxt, cur_speed_update_enable, 33, 1);
AT(KmpCtxt, usb_supported, 34, 1);
AT(KmpCtxt, usb_enable, 35, 1);
AT(KmpCtxt, relative_mouse_supported, 36, 1);
AT(KmpCtxt, relative_mouse_enable, 37, 1);
AT(KmpCtxt, host_hid_driver_update_supported, 38, 1);
AT(KmpCtxt, host_hid_driver_update_enable, 39, 1);
AT(KmpCtxt, zumi_supported, 40, 1);
AT(KmpCtxt, zumi_enable, 41, 1);
AT(KmpCtxt, reserved, 42, 250);

// 0x7821.
using CommCtrl = sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT;
// The link tests send channel 1 and an open flag of 1 for open or 0 for close.
SIZE(CommCtrl, 8);
AT(CommCtrl, channel, 0, 4);
AT(CommCtrl, open, 4, 4);

// 0x7902, 0x7903, 0x790A, 0x790B, 0x790C.
using U32Msg = sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT;
// For example, speed 10 goes out as msg_id 0xA000F and value 10.
SIZE(U32Msg, 8);
AT(U32Msg, msg_id, 0, 4);
AT(U32Msg, value, 4, 4);

// 0x7904 and 0x790E.
using KbdRepeat = sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT;
SIZE(KbdRepeat, 12);
AT(KbdRepeat, msg_id, 0, 4);
// Interval comes before delay, with bytes 4 to 7 between the id and them unchecked; the link tests
// send zero there.
AT(KbdRepeat, interval, 8, 2);
AT(KbdRepeat, delay, 10, 2);

using CurPos = sQYRA_QOVIX_HDC_KMP_CUR_POS_STRUCT;
SIZE(CurPos, 12);
AT(CurPos, msg_id, 0, 4);
// The timestamp is the second word, ahead of the 2-byte coordinates.
AT(CurPos, tstamp, 4, 4);
AT(CurPos, x, 8, 2);
AT(CurPos, y, 10, 2);

using CurVis = sQYRA_QOVIX_HDC_KMP_CUR_VIS_STRUCT;
SIZE(CurVis, 12);
AT(CurVis, msg_id, 0, 4);
AT(CurVis, tstamp, 4, 4);
// visible is one byte at 8 within a 12-byte record; the link tests send it as the word at 8 to 11.
AT(CurVis, visible, 8, 1);

using LastStat = sQYRA_QOVIX_HDC_KMP_LAST_STAT_STRUCT;
SIZE(LastStat, 16);
// No message id: four output words.
AT(LastStat, stat, 0, 4);
AT(LastStat, cnt, 4, 4);
AT(LastStat, zumi_devs, 8, 4);
AT(LastStat, tab_ack, 12, 4);

using CurPosIfNew = sQYRA_QOVIX_HDC_KMP_CUR_POS_IF_NEW_STRUCT;
SIZE(CurPosIfNew, 4);
// Only the coordinates, with no id or timestamp, 4 bytes in all.
AT(CurPosIfNew, x, 0, 2);
AT(CurPosIfNew, y, 2, 2);

using DriverCfg = sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT;
SIZE(DriverCfg, 8);
// Type and setting with no message id.
AT(DriverCfg, type, 0, 4);
AT(DriverCfg, setting, 4, 4);

// ---------------------------------------------------------------- cursor shapes

// 0x7906: this header, then the bitmap from offset 20.
using BmpHdr = sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT;
SIZE(BmpHdr, 20);
AT(BmpHdr, msg_id, 0, 4);
// One-byte fields from 8 to 15, so width, height and hot spot each range 0 to 255.
AT(BmpHdr, type, 8, 1);
AT(BmpHdr, slot, 9, 1);
AT(BmpHdr, hot_x, 10, 1);
AT(BmpHdr, hot_y, 11, 1);
AT(BmpHdr, width, 12, 1);
AT(BmpHdr, height, 13, 1);
AT(BmpHdr, and_depth, 14, 1);
AT(BmpHdr, xor_depth, 15, 1);
AT(BmpHdr, total_len, 16, 4);

using CurShape = sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT;
SIZE(CurShape, 12);
AT(CurShape, msg_id, 0, 4);
// Only the one-byte slot is checked after the id; the record stays 12 bytes.
AT(CurShape, slot, 8, 1);
