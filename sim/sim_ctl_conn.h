// A control connection to the card simulator, shared by qovix_simctl and the
// GoogleTest handle.
#pragma once

#include <string>

class cQOVIX_SIM_CTL {
public:
    cQOVIX_SIM_CTL() = default;
    ~cQOVIX_SIM_CTL();
    cQOVIX_SIM_CTL(const cQOVIX_SIM_CTL &) = delete;
    cQOVIX_SIM_CTL &operator=(const cQOVIX_SIM_CTL &) = delete;

    // Connects to DIR/card.sock; false with a message in `error`.
    bool connect(const std::string &dir, std::string &error);
    // Sends one command line and reads its whole answer (the lines of a `log`
    // answer joined by '\n', without the final newline). False when the
    // simulator went away.
    bool send(const std::string &line, std::string &answer);
    void close();

private:
    bool read_line(std::string &line);

    int m_fd = -1;
    std::string m_buf;
};
