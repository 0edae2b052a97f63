// One open device file of the card's driver with a single synchronous request.
#pragma once

#include <cstdint>

class cQYRA_DEV {
public:
    explicit cQYRA_DEV(const char *path = nullptr);
    ~cQYRA_DEV();
    cQYRA_DEV(const cQYRA_DEV &) = delete;
    cQYRA_DEV &operator=(const cQYRA_DEV &) = delete;

    int init(const char *path);
    bool is_ready() const;
    // The size and time-out describe the request; the driver sees only the
    // code and the record, and no time-out is enforced.
    int synch_ioctl(unsigned request, void *record, unsigned size, unsigned timeout_ms);

private:
    int m_fd;
    uint8_t m_initialized;
    uint8_t m_ready;
};
