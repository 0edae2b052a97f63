// The Features page's rules that need no window: the slider mappings of the
// keyboard repeat delay and rate, and which explanation the help text gives
// for an unavailable local cursor and keyboard.
#pragma once

#include <cstdint>

// Repeat delay slider: positions 0..4 ("Long" to "Short"), 250 ms apart.
constexpr int QOVIX_FEAT_DELAY_POS_MAX = 4;
// Repeat rate slider: positions 0..10 ("Slow" to "Fast"), 72 apart.
constexpr int QOVIX_FEAT_RATE_POS_MAX = 10;
// Cursor speed slider: the card's speed itself.
constexpr int QOVIX_FEAT_SPEED_MIN = 10;
constexpr int QOVIX_FEAT_SPEED_MAX = 250;

// The slider position that shows a value: the step with the next larger value;
// a value above the top of the range (0xFFFF, unknown) shows position 0. The
// arithmetic is signed, so a large value cannot wrap to a high position.
int qovix_feat_delay_to_pos(unsigned delay);
int qovix_feat_rate_to_pos(unsigned rate);
// The value a slider position stands for (positions clamped to the range).
unsigned qovix_feat_pos_to_delay(int pos);
unsigned qovix_feat_pos_to_rate(int pos);

// The help text's tooltips: A to C are shared with other pages, D to H are the
// Features page's own.
enum eQOVIX_FEAT_HELP {
    QOVIX_FEAT_HELP_A = 0, // feature not supported
    QOVIX_FEAT_HELP_B,     // no link to the card
    QOVIX_FEAT_HELP_C,     // no session
    QOVIX_FEAT_HELP_D,     // screen configuration invalid
    QOVIX_FEAT_HELP_E,     // invalid monitor configuration (card)
    QOVIX_FEAT_HELP_F,     // display topology mismatch
    QOVIX_FEAT_HELP_G,     // no monitors on the client
    QOVIX_FEAT_HELP_H,     // no match for a host monitor
};

// The tooltip for the card's local cursor feature status word.
eQOVIX_FEAT_HELP qovix_feat_help_for_status(uint32_t stat);

// The tooltip text of one of the page's own explanations (D to H); null for
// the shared ones.
const char *qovix_feat_help_text(eQOVIX_FEAT_HELP help);
