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

// The Features page's own tooltip for an invalid screen configuration.
extern const char *const QOVIX_FEAT_TIP_SCREEN_CFG;

// The help text's tooltip for the card's local cursor feature status word:
// 0xFF00 and 0xFF01 an invalid monitor configuration, 0xFF02 a topology
// mismatch, 0xFF03 no monitors on the client, any other word whose low byte is
// 1 to 4 no match for a host monitor; any other word "not supported".
const char *qovix_feat_status_tip(uint32_t stat);
