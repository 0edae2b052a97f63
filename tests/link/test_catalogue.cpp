// The request catalogue as the driver interface fixes it, written out here row
// by row on its own, and compared with the table the link and the simulated
// card use. A code, device, size or time-out changed in that table (and so in
// the link and the simulator alike) fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "qyra_catalogue.h"

namespace {

struct sROW {
    uint32_t code;
    const char *name;
    int dev; // 0 HCC (/dev/qovix_host0), 1 HDC (/dev/qovix_host1)
    uint32_t size;
    uint32_t timeout_ms;
};

constexpr int HCC = 0;
constexpr int HDC = 1;

const sROW k_catalogue[] = {
    {0x7801, "HCC_IOCTL_HMI_AVAIL_CMD_GET", HCC, 32, 1000},
    {0x7802, "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET", HCC, 252, 1000},
    {0x7803, "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET", HCC, 252, 1000},
    {0x7804, "HCC_IOCTL_HMI_LOCAL_VAR_GET", HCC, 8, 1000},
    {0x7805, "HCC_IOCTL_HMI_LOCAL_VAR_SET", HCC, 8, 1000},
    {0x7821, "QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL", HCC, 8, 1000},
    {0x7822, "HCC_IOCTL_KMP_PRI_CTXT_GET", HCC, 292, 1000},
    {0x7840, "HCC_IOCTL_IMG_DISP_TOPO_GET", HCC, 72, 1000},
    {0x7841, "HCC_IOCTL_IMG_DISP_TOPO_SEND", HCC, 72, 1000},
    {0x7842, "HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET", HCC, 76, 1000},
    {0x7843, "HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET", HCC, 272, 2000},
    {0x7845, "HCC_IOCTL_IMG_USER_CFG_SET", HCC, 16, 1000},
    {0x7846, "HCC_IOCTL_IMG_USER_CFG_REQ_GET", HCC, 16, 1000},
    {0x7847, "HCC_IOCTL_IMG_USER_CFG_CACHE_SET", HCC, 12, 1000},
    {0x7900, "QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN", HDC, 0, 5000},
    {0x7901, "QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE", HDC, 0, 1000},
    {0x7902, "HDC_IOCTL_KMP_FEAT_EN", HDC, 8, 1000},
    {0x7903, "HDC_IOCTL_KMP_FEAT_STAT_GET", HDC, 8, 1000},
    {0x7904, "HDC_IOCTL_KMP_KBD_REPEAT", HDC, 12, 1000},
    {0x7906, "HDC_IOCTL_KMP_CUR_SHAPE_BMP", HDC, 20, 1000}, // header; the bitmap follows
    {0x7907, "HDC_IOCTL_KMP_CUR_SHAPE", HDC, 12, 1000},
    {0x7908, "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS", HDC, 12, 1000},
    {0x7909, "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS", HDC, 12, 1000},
    {0x790A, "HDC_IOCTL_KMP_CUR_IDLE_HIDE", HDC, 8, 1000},
    {0x790B, "HDC_IOCTL_KMP_CUR_SPD_GET", HDC, 8, 1000},
    {0x790C, "HDC_IOCTL_KMP_CUR_SPD_SET", HDC, 8, 1000},
    {0x790D, "HDC_IOCTL_KMP_LAST_STAT", HDC, 16, 1000},
    {0x790E, "HDC_IOCTL_KMP_KBD_REPEAT_GET", HDC, 12, 2000},
    {0x790F, "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW", HDC, 4, 1000},
    {0x7910, "HDC_IOCTL_KMP_DISP_TOPO_SET", HCC, 240, 1000}, // HDC family, HCC device
    {0x7911, "HDC_IOCTL_KMP_DRIVER_CFG_SET", HDC, 8, 500},
    {0x7912, "HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB", HDC, 0, 2000},
    {0x7913, "HDC_IOCTL_KMP_ZUMI_HOST_RDY", HDC, 0, 1000},
};

constexpr unsigned k_rows = sizeof k_catalogue / sizeof k_catalogue[0];

} // namespace

TEST(Catalogue, EveryRowMatchesTheDriverInterface)
{
    ASSERT_EQ(k_rows, 33u);
    EXPECT_EQ(qyra_qovix_req_tbl_len, k_rows) << "the table holds a request the driver does not "
                                                 "take, or misses one";
    for (const sROW &row : k_catalogue) {
        SCOPED_TRACE(row.name);
        const sQYRA_QOVIX_REQ_STRUCT *req = qyra_qovix_req_find(row.code);
        if (!req) {
            ADD_FAILURE() << std::hex << "code 0x" << row.code << " is not in the table";
            continue;
        }
        EXPECT_STREQ(req->name, row.name);
        EXPECT_EQ((int)req->dev, row.dev);
        EXPECT_EQ(req->size, row.size);
        EXPECT_EQ(req->timeout_ms, row.timeout_ms);
        // Only the cursor bitmap carries a record longer than its table size.
        EXPECT_EQ(req->variable_size, row.code == 0x7906);
    }
}

TEST(Catalogue, DevicePaths)
{
    EXPECT_STREQ(QYRA_QOVIX_HCC_DEV_PATH, "/dev/qovix_host0");
    EXPECT_STREQ(QYRA_QOVIX_HDC_DEV_PATH, "/dev/qovix_host1");
}
