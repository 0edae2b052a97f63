// Fixture of the keyboard/mouse/pointer and cursor bitmap tests: a simulated
// card, a link on it, and a helper that plays the session's client.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qyra_qovix_link.h"
#include "sim_client.h"

// Little-endian record bytes, for comparing what reached the card.
struct cREC {
    std::vector<uint8_t> b;
    cREC &u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    cREC &u16(uint16_t v) { return u8((uint8_t)v).u8((uint8_t)(v >> 8)); }
    cREC &u32(uint32_t v) { return u16((uint16_t)v).u16((uint16_t)(v >> 16)); }
};

class cKMP_FIXTURE : public ::testing::Test {
protected:
    void SetUp() override { new_link(); }

    // A fresh link (the constructor's map requests are left out of the log).
    void new_link()
    {
        m_link.reset();
        m_link = std::make_unique<cQYRA_QOVIX_LINK>();
        m_sim.log_clear();
    }

    // The session's client: the card reports these context fields; the link
    // reads them and builds its bitmap cache as a session start does.
    void client(const std::string &kmp_fields)
    {
        m_sim.cmd("set kmp " + kmp_fields);
        m_link->kmp_pri_ctxt_get();
        m_link->init_bitmap_cache();
        m_sim.log_clear();
    }

    // Back to a fresh card and link, with the given client (none when empty).
    void restart(const std::string &kmp_fields)
    {
        m_sim.cmd("reset");
        new_link();
        if (!kmp_fields.empty())
            client(kmp_fields);
    }

    cQOVIX_SIM m_sim;
    std::unique_ptr<cQYRA_QOVIX_LINK> m_link;
};
