// Test-side handle on a simulated card: starts a `qovix_sim` process on a fresh
// private directory, points this process's QOVIX_SIM_DIR at it (the LD_PRELOAD
// interposer reads it at each device open) and talks to its control socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sQOVIX_SIM_REQ {
    int pid;
    int dev; // 0 HCC, 1 HDC
    uint32_t code;
    uint32_t size;
    int result;
    std::vector<uint8_t> in;  // the record as the caller passed it
    std::vector<uint8_t> out; // the record as the simulator answered it
};

class cQOVIX_SIM {
public:
    // Starts the simulator found at $QOVIX_SIM_BIN (set by CTest) and waits
    // until it is ready; the card is in its `reset` state.
    cQOVIX_SIM();
    ~cQOVIX_SIM(); // stops the simulator and removes its directory
    cQOVIX_SIM(const cQOVIX_SIM &) = delete;
    cQOVIX_SIM &operator=(const cQOVIX_SIM &) = delete;

    // Sends one control command; returns the payload after "OK". An "ERR"
    // answer is reported as a test failure (ADD_FAILURE) and returns "".
    std::string cmd(const std::string &line);
    // Sends one command and returns the whole answer line ("OK ..." / "ERR ...").
    std::string raw(const std::string &line);
    // Value of `key` in the key=value payload of `get WHAT`.
    std::string get(const std::string &what, const std::string &key);
    long get_num(const std::string &what, const std::string &key);

    std::vector<sQOVIX_SIM_REQ> log();
    // Only the requests with this code.
    std::vector<sQOVIX_SIM_REQ> log(uint32_t code);
    void log_clear();

    const std::string &dir() const { return m_dir; }

private:
    std::string m_dir;
    int m_pid;
};
