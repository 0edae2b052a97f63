// Sends one request to a card device the way the programs do (open + ioctl),
// for shell tests:
//   qovix_card_probe hcc|hdc CODE [HEX]
// The record has the catalogue's size, zero but for HEX written at its start.
// Prints "result=R errno=E out=HEX"; exits 0 when the request succeeded, 1
// when it failed, 2 when the device could not be opened or on bad usage.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qyra_catalogue.h"

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4 || (strcmp(argv[1], "hcc") && strcmp(argv[1], "hdc"))) {
        fprintf(stderr, "usage: qovix_card_probe hcc|hdc CODE [HEX]\n");
        return 2;
    }
    uint32_t code = (uint32_t)strtoul(argv[2], nullptr, 0);
    const sQYRA_QOVIX_REQ_STRUCT *req = qyra_qovix_req_find(code);
    std::vector<uint8_t> rec(req ? req->size : 0);
    std::string hex = argc == 4 ? argv[3] : "";
    if (hex.size() % 2 || hex.size() / 2 > rec.size()) {
        fprintf(stderr, "qovix_card_probe: HEX must be whole bytes within the record\n");
        return 2;
    }
    for (size_t i = 0; i < hex.size() / 2; i++)
        rec[i] = (uint8_t)strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16);

    const char *path = strcmp(argv[1], "hcc") == 0 ? QYRA_QOVIX_HCC_DEV_PATH : QYRA_QOVIX_HDC_DEV_PATH;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        printf("open %s failed errno=%d\n", path, errno);
        return 2;
    }
    errno = 0;
    int r = ioctl(fd, code, rec.empty() ? nullptr : rec.data());
    int err = r < 0 ? errno : 0;
    printf("result=%d errno=%d out=", r, err);
    for (uint8_t b : rec)
        printf("%02x", b);
    printf("\n");
    close(fd);
    return r < 0 ? 1 : 0;
}
