// Records exchanged with the card's driver (packed, little endian, with the
// catalogue's sizes) and the link's in-memory records.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- HMI
enum eQYRA_QOVIX_HMI_CMD {
    HMI_CMD_AVAIL_CMD = 0,
    HMI_CMD_VAR_GET = 1,
    HMI_CMD_VAR_SET = 2,
};

enum eQYRA_QOVIX_HMI_VAR {
    HMI_VAR_AVAIL_VAR = 0,
    HMI_VAR_LINK_INFO = 1,
    HMI_VAR_IPV4_CFG = 2,
    HMI_VAR_SESS_LINK = 3,
    HMI_VAR_SESS_TAG = 4,
    HMI_VAR_CONN_PORT = 5,
    HMI_VAR_SESS_STAT = 6,
    HMI_VAR_DEPRECATED = 7,
    HMI_VAR_WOL_CFG = 8,
    HMI_VAR_SESS_DISC = 9,
    HMI_VAR_SESS_TAG2 = 10,
    HMI_VAR_CACHED_TOPO = 11,
    HMI_VAR_UNICODE = 12,
    HMI_VAR_IMG_USER_EXT_CFG = 13,
    HMI_VAR_COUNT = 14,
};

// Host session state (local variable 0): a value 0 to 8 defined by the card.
enum eQYRA_QOVIX_HMI_HOST_SESSION_STATE : uint32_t {
    QYRA_QOVIX_HMI_HOST_SESSION_STATE_MAX = 8,
};

// Local variable ids (requests 0x7804, 0x7805).
enum eQYRA_QOVIX_HMI_LOCAL_VAR {
    HMI_LOCAL_VAR_HOST_SESS_STATE = 0,
    HMI_LOCAL_VAR_LOCAL_INFO = 1,
};

// Device types in the local info word.
enum eQYRA_QOVIX_DEV_TYPE {
    QYRAGEN1 = 0, // two displays
    QYRAGEN2 = 1, // four displays
};

#define QOVIX_AGENT_DISC_REASON 512

#pragma pack(push, 1)

struct sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT {
    uint32_t map[8];
};

constexpr unsigned QYRA_QOVIX_HMI_VAR_DATA_SIZE = 248;

// Envelope of requests 0x7802 / 0x7803.
struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT {
    uint32_t var_id;
    uint8_t data[QYRA_QOVIX_HMI_VAR_DATA_SIZE];
};

// Envelope of requests 0x7804 / 0x7805.
struct sQYRA_QOVIX_HCC_APDU_HMI_LOCAL_VAR_STRUCT {
    uint32_t id;
    uint32_t value;
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT {
    uint32_t link_state; // 1 up
    uint32_t speed;      // 1 = 10, 2 = 100, other non-zero = 1000 Mbps
    uint32_t flags;      // bit 0: full duplex
    char mac[20];
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT {
    uint32_t flags; // bit 0: IPv4 (else IPv6); bit 1: DHCP enabled
    char ip[16];
    char mask[16];
    char gw[16];
    char pri_dns[16];
    char sec_dns[16];
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT {
    uint8_t flags; // bit 0: a session is active
    uint8_t trans_cnt;
    uint8_t rsvd[2];
    char peer_ip[16];
    char peer_mac[20];
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT {
    uint8_t flags; // bit 0: brokered session
    uint8_t rsvd[3];
    char tag[240];
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT {
    uint32_t port;
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT {
    uint64_t tx_pkt_cnt;
    uint64_t rx_pkt_cnt;
    uint64_t rx_pkt_loss_cnt;
    uint64_t tx_byte_cnt;
    uint64_t rx_byte_cnt;
    uint32_t bw_active_limit;
    uint32_t bw_cur;
    uint32_t bw_min;
    uint32_t bw_max;
    uint8_t rsvd1[12];
    uint32_t latency_cur;
    uint32_t latency_min;
    uint32_t latency_max;
    uint32_t rsvd2;
    uint32_t frame_rate_0;
    uint32_t frame_rate_1;
    uint32_t frame_rate_2;
    uint32_t frame_rate_3;
};

struct sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT {
    uint8_t flags;
    uint8_t rsvd[3];
    char mac[20];
    char ip[16];
};

// ---------------------------------------------------------------- image and topology
constexpr unsigned QYRA_QOVIX_MAX_DISP = 4;

struct sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT {
    int32_t pos_x;
    int32_t pos_y;
    uint16_t width;
    uint16_t height;
    uint32_t rotation;
};

// Requests 0x7840 and 0x7841.
struct sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT {
    uint32_t type; // 12 when sent
    uint32_t rsvd;
    sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT disp[QYRA_QOVIX_MAX_DISP];
};

// Request 0x7842.
struct sQYRA_QOVIX_HCC_APDU_IMG_ASYNC_DISP_TOPO_STRUCT {
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT topo;
    uint32_t async_id;
};

struct sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT {
    char vid[8];     // first 4 taken
    char pid[8];     // first 5 taken
    char serial[16]; // first 14 taken
    char name[16];   // first 14 taken
};

#define QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NO_CACHING 0xFE
#define QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE 0xFF

// Request 0x7843.
struct sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT {
    uint32_t type; // 16
    uint32_t rsvd;
    sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT disp[QYRA_QOVIX_MAX_DISP];
    uint8_t rate[QYRA_QOVIX_MAX_DISP];
    uint32_t primary;
    sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT mon[QYRA_QOVIX_MAX_DISP];
};

// Requests 0x7845 (type 22), 0x7846 (type 23; out value and b2l).
struct sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT {
    uint32_t type;
    uint32_t rsvd;
    uint32_t qual;
    uint32_t b2l;
};

// Request 0x7847 (type 24).
struct sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_CACHE_STRUCT {
    uint32_t type;
    uint32_t rsvd;
    uint32_t value;
};

// Pointer layout, request 0x7910 (sixty i32 words).
struct sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT {
    int32_t active;
    int32_t pos_x;
    int32_t pos_y;
    int32_t right;
    int32_t bottom;
    int32_t norm_left;
    int32_t norm_top;
    int32_t norm_right;
    int32_t norm_bottom;
    int32_t width;
    int32_t height;
    int32_t rotation;
};

struct sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT {
    int32_t twinview;
    int32_t num_disp;
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
    int32_t total_width;
    int32_t total_height;
    int32_t primary_width;
    int32_t primary_height;
    int32_t quot_width;  // 0x30000 / total width
    int32_t quot_height; // 0x30000 / total height
    sQYRA_QOVIX_KMP_DISP_TOPO_ENTRY_STRUCT disp[QYRA_QOVIX_MAX_DISP];
};

// ---------------------------------------------------------------- keyboard/mouse/pointer
// The client's keyboard/mouse/pointer capabilities (request 0x7822).
struct sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT {
    uint32_t req_type; // 2 on input
    uint32_t pri_num;
    uint8_t kmp_supported;
    uint8_t kmp_enabled;
    uint8_t encodings_supported;
    uint8_t qovix_kmp_1_supported;
    uint8_t cur_shape_caches_supported;
    uint8_t cur_shape_cache_size_supported;
    uint16_t cur_shape_caches;
    uint32_t cur_shape_cache_size;
    uint8_t cur_shape_bmp_supported;
    uint8_t cur_shape_bmp_alpha;
    uint8_t cur_shape_bmp_color;
    uint8_t cur_shape_max_size_supported;
    uint16_t cur_shape_max_size_x;
    uint16_t cur_shape_max_size_y;
    uint8_t kbd_client_auto_repeat_supported;
    uint8_t kbd_client_auto_repeat_enable;
    uint8_t cur_shape_fadeout_supported;
    uint8_t cur_shape_fadeout_enable;
    uint8_t cur_speed_update_supported;
    uint8_t cur_speed_update_enable;
    uint8_t usb_supported;
    uint8_t usb_enable;
    uint8_t relative_mouse_supported;
    uint8_t relative_mouse_enable;
    uint8_t host_hid_driver_update_supported;
    uint8_t host_hid_driver_update_enable;
    uint8_t zumi_supported;
    uint8_t zumi_enable;
    uint8_t reserved[250];
};

// KMP message ids.
enum eQYRA_QOVIX_KMP_MSG_ID : uint32_t {
    QYRA_QOVIX_KMP_MSG_FEAT_EN = 0xA0000,
    QYRA_QOVIX_KMP_MSG_CUR_SHAPE_BMP = 0xA0003,
    QYRA_QOVIX_KMP_MSG_CUR_SHAPE = 0xA0004,
    QYRA_QOVIX_KMP_MSG_CUR_POS = 0xA0005,
    QYRA_QOVIX_KMP_MSG_KBD_REPEAT = 0xA0006,
    QYRA_QOVIX_KMP_MSG_CUR_VIS = 0xA0008,
    QYRA_QOVIX_KMP_MSG_CUR_IDLE_HIDE = 0xA000D,
    QYRA_QOVIX_KMP_MSG_CUR_SPD = 0xA000F,
};

// Request 0x7821: {1, 1 open / 0 close}.
struct sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT {
    uint32_t channel;
    uint32_t open;
};

// Requests 0x7902, 0x7903, 0x790A, 0x790B, 0x790C: a message id and one word.
struct sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT {
    uint32_t msg_id;
    uint32_t value;
};

// Requests 0x7904 and 0x790E.
struct sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT {
    uint32_t msg_id;
    uint32_t rsvd;
    uint16_t interval;
    uint16_t delay;
};

// Request 0x7908.
struct sQYRA_QOVIX_HDC_KMP_CUR_POS_STRUCT {
    uint32_t msg_id;
    uint32_t tstamp;
    uint16_t x;
    uint16_t y;
};

// Request 0x7909.
struct sQYRA_QOVIX_HDC_KMP_CUR_VIS_STRUCT {
    uint32_t msg_id;
    uint32_t tstamp;
    uint8_t visible;
    uint8_t rsvd[3];
};

// Request 0x790D.
struct sQYRA_QOVIX_HDC_KMP_LAST_STAT_STRUCT {
    uint32_t stat;
    uint32_t cnt;
    uint32_t zumi_devs;
    uint32_t tab_ack;
};

// Request 0x790F.
struct sQYRA_QOVIX_HDC_KMP_CUR_POS_IF_NEW_STRUCT {
    uint16_t x;
    uint16_t y;
};

enum eQYRA_QOVIX_HDC_LCUR_EVT_ALG_TYPE {
    QYRA_QOVIX_HDC_LCUR_EVT_ALG_ABSOLUTE = 0,
    QYRA_QOVIX_HDC_LCUR_EVT_ALG_RELATIVE = 1,
};

enum eQYRA_QOVIX_HDC_KMP_DRIVER_CFG_TYPE {
    QYRA_QOVIX_HDC_KMP_DRIVER_CFG_CUR_EVT_ALG = 0,
    QYRA_QOVIX_HDC_KMP_DRIVER_CFG_LOCAL_TABLET = 1,
};

// Request 0x7911.
struct sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT {
    uint32_t type;
    uint32_t setting;
};

// Request 0x7906: this header, then the bitmap.
struct sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT {
    uint32_t msg_id;
    uint32_t rsvd;
    uint8_t type;
    uint8_t slot; // 0x80 + slot when the client is to store it, else 0
    uint8_t hot_x;
    uint8_t hot_y;
    uint8_t width;
    uint8_t height;
    uint8_t and_depth;
    uint8_t xor_depth;
    uint32_t total_len; // bitmap length + 20
};

// Request 0x7907.
struct sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT {
    uint32_t msg_id;
    uint32_t rsvd;
    uint8_t slot;
    uint8_t rsvd2[3];
};

#pragma pack(pop)

static_assert(sizeof(sQYRA_QOVIX_HMI_AVAIL_MAP_STRUCT) == 32, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT) == 252, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_LOCAL_VAR_STRUCT) == 8, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT) == 32, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT) == 84, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT) == 40, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT) == 244, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT) == 4, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT) == 100, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT) == 40, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_IMG_DISP_ENTRY_STRUCT) == 16, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT) == 72, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_IMG_ASYNC_DISP_TOPO_STRUCT) == 76, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_IMG_MON_ID_STRUCT) == 48, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_IMG_CACHE_DISP_TOPO_STRUCT) == 272, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_STRUCT) == 16, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_APDU_IMG_USER_CFG_CACHE_STRUCT) == 12, "record size");
static_assert(sizeof(sQYRA_QOVIX_KMP_DISP_TOPO_STRUCT) == 240, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT) == 292, "record size");
static_assert(sizeof(sQYRA_QOVIX_HCC_KMP_HDC_COMM_CTRL_STRUCT) == 8, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_U32_MSG_STRUCT) == 8, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_KBD_REPEAT_STRUCT) == 12, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_POS_STRUCT) == 12, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_VIS_STRUCT) == 12, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_LAST_STAT_STRUCT) == 16, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_POS_IF_NEW_STRUCT) == 4, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT) == 8, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT) == 20, "record size");
static_assert(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT) == 12, "record size");

// ---------------------------------------------------------------- link records (in memory)
struct sQYRA_QOVIX_LINK_DISP_ENTRY_STRUCT {
    int32_t pos_x;
    int32_t pos_y;
    uint16_t width;
    uint16_t height;
    uint32_t rotation; // 0 to 3
};

// The topology the agent sends to the client; a display keeps its card slot.
struct sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT {
    uint32_t num_disp;
    sQYRA_QOVIX_LINK_DISP_ENTRY_STRUCT disp[QYRA_QOVIX_MAX_DISP];
};

struct sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT {
    int32_t pos_x;
    int32_t pos_y;
    uint16_t width;
    uint16_t height;
    uint32_t rotation; // 0 to 3
    uint8_t rate;      // Hz
    uint32_t panning;  // 1 when the host output pans
};

#pragma pack(push, 1)
struct sQYRA_QOVIX_LINK_MON_ID_STRUCT {
    char vid[4];
    char pid[5];
    char serial[14];
    char name[14];
};
#pragma pack(pop)

// The legacy-X build and the daemon keep no X output identifier in a port
// entry (QYRA_LEGACY_TOPO).
struct sQYRA_QOVIX_LINK_PORT_STRUCT {
    char port_name[20];
    uint32_t portnum;
#ifndef QYRA_LEGACY_TOPO
    uint64_t output;
#endif
};

// The display topology the agent keeps for the client and for the host.
struct sQYRA_QOVIX_LINK_CACHE_DISP_TOPO {
    uint32_t num_disp;
    uint32_t normalized;
    sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT disp[QYRA_QOVIX_MAX_DISP];
    uint32_t primary;
    uint32_t bound_width;
    uint32_t bound_height;
    sQYRA_QOVIX_LINK_MON_ID_STRUCT mon[QYRA_QOVIX_MAX_DISP];
    sQYRA_QOVIX_LINK_PORT_STRUCT port[QYRA_QOVIX_MAX_DISP];
};

struct sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT {
    uint32_t qual; // 0 to 100
    uint32_t b2l;
};

enum eQYRA_QOVIX_LINK_KMP_CUR_BITMAP_TYPE : int {
    QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA = 0, // 32-bit ARGB, no masks
    QYRA_QOVIX_LINK_KMP_CUR_BITMAP_COLOR = 1, // 1-bit AND mask, 1- or 32-bit XOR image
};

constexpr int QYRA_QOVIX_LINK_BMP_CACHE_MAX = 16;

struct sQYRA_QOVIX_LINK_BMP_CACHE_SLOT {
    int type;
    uint8_t hot_x;
    uint8_t hot_y;
    uint8_t width;
    uint8_t height;
    uint8_t and_depth;
    uint8_t xor_depth;
    uint8_t *data; // owned by the link; nullptr when not allocated
    uint32_t length;
    uint32_t capacity; // bytes allocated for data
};
