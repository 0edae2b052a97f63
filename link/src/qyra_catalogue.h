// The catalogue of every request the system makes to the card's driver: code,
// name, device, record size and time-out. The link, the simulated card and the
// tests all read this one table.
#pragma once

#include <cstdint>

enum eQYRA_QOVIX_DEV_ID {
    QYRA_QOVIX_DEV_HCC = 0, // /dev/qovix_host0
    QYRA_QOVIX_DEV_HDC = 1, // /dev/qovix_host1
};

#define QYRA_QOVIX_HCC_DEV_PATH "/dev/qovix_host0"
#define QYRA_QOVIX_HDC_DEV_PATH "/dev/qovix_host1"

enum eQYRA_QOVIX_IOCTL : uint32_t {
    HCC_IOCTL_HMI_AVAIL_CMD_GET = 0x7801,
    QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET = 0x7802,
    QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET = 0x7803,
    HCC_IOCTL_HMI_LOCAL_VAR_GET = 0x7804,
    HCC_IOCTL_HMI_LOCAL_VAR_SET = 0x7805,
    QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL = 0x7821,
    HCC_IOCTL_KMP_PRI_CTXT_GET = 0x7822,
    HCC_IOCTL_IMG_DISP_TOPO_GET = 0x7840,
    HCC_IOCTL_IMG_DISP_TOPO_SEND = 0x7841,
    HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET = 0x7842,
    HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET = 0x7843,
    HCC_IOCTL_IMG_USER_CFG_SET = 0x7845,
    HCC_IOCTL_IMG_USER_CFG_REQ_GET = 0x7846,
    HCC_IOCTL_IMG_USER_CFG_CACHE_SET = 0x7847,
    QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN = 0x7900,
    QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE = 0x7901,
    HDC_IOCTL_KMP_FEAT_EN = 0x7902,
    HDC_IOCTL_KMP_FEAT_STAT_GET = 0x7903,
    HDC_IOCTL_KMP_KBD_REPEAT = 0x7904,
    HDC_IOCTL_KMP_CUR_SHAPE_BMP = 0x7906,
    HDC_IOCTL_KMP_CUR_SHAPE = 0x7907,
    QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS = 0x7908,
    QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS = 0x7909,
    HDC_IOCTL_KMP_CUR_IDLE_HIDE = 0x790A,
    HDC_IOCTL_KMP_CUR_SPD_GET = 0x790B,
    HDC_IOCTL_KMP_CUR_SPD_SET = 0x790C,
    HDC_IOCTL_KMP_LAST_STAT = 0x790D,
    HDC_IOCTL_KMP_KBD_REPEAT_GET = 0x790E,
    QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW = 0x790F,
    HDC_IOCTL_KMP_DISP_TOPO_SET = 0x7910,
    HDC_IOCTL_KMP_DRIVER_CFG_SET = 0x7911,
    HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB = 0x7912,
    HDC_IOCTL_KMP_ZUMI_HOST_RDY = 0x7913,
};

struct sQYRA_QOVIX_REQ_STRUCT {
    uint32_t code;
    const char *name;
    eQYRA_QOVIX_DEV_ID dev;   // the device object the link issues it on
    uint32_t size;            // record size; for 0x7906 the header size only
    uint32_t timeout_ms;      // passed with the request, never enforced
    bool variable_size;       // 0x7906: size is the header's total length field
};

// Offset of the total-length word in the cursor shape bitmap header (0x7906).
constexpr uint32_t QYRA_QOVIX_CUR_SHAPE_BMP_LEN_OFFSET = 16;
// Largest bitmap a 0x7906 header can describe: 255 x 255 COLOR with a 32-bit
// XOR image (32-byte AND rows + 1020-byte XOR rows); 255 x 255 ARGB is smaller.
constexpr uint32_t QYRA_QOVIX_CUR_SHAPE_BMP_MAX = 255u * (32u + 255u * 4u);

// The catalogue, in code order, and its length.
extern const sQYRA_QOVIX_REQ_STRUCT qyra_qovix_req_tbl[];
extern const unsigned qyra_qovix_req_tbl_len;

// The catalogue entry of a code, or nullptr for a code the system never sends.
const sQYRA_QOVIX_REQ_STRUCT *qyra_qovix_req_find(uint32_t code);
