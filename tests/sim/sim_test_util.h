// Small helpers for the simulated card's own tests.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qyra_catalogue.h"
#include "qyra_qovix_link_records.h"

// One open card device, closed at the end of the scope.
struct sDEV {
    int fd;
    explicit sDEV(const char *path, int flags = O_RDWR | O_CLOEXEC) : fd(open(path, flags)) {}
    ~sDEV()
    {
        if (fd >= 0)
            close(fd);
    }
};

// A request's outcome: the result and errno of the ioctl.
struct sRES {
    int result;
    int err;
};

inline sRES card_req(int fd, uint32_t code, void *rec)
{
    errno = 0;
    int r = ioctl(fd, code, rec);
    return {r, r < 0 ? errno : 0};
}

// The 252-byte HMI variable envelope for variable `id`.
inline sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT hmi_env(uint32_t id)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env;
    memset(&env, 0, sizeof env);
    env.var_id = id;
    return env;
}

// A 0x7906 request: header with slot byte and a bitmap of `len` bytes of `fill`.
inline std::vector<uint8_t> cursor_bmp(uint8_t slot, size_t len, uint8_t fill, uint8_t w = 16, uint8_t h = 16)
{
    std::vector<uint8_t> buf(sizeof(sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT) + len, fill);
    sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_BMP_HDR_STRUCT hdr = {};
    hdr.msg_id = QYRA_QOVIX_KMP_MSG_CUR_SHAPE_BMP;
    hdr.slot = slot;
    hdr.width = w;
    hdr.height = h;
    hdr.total_len = (uint32_t)buf.size();
    memcpy(buf.data(), &hdr, sizeof hdr);
    return buf;
}
