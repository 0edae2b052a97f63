// The session engine's topology rules that need neither an X server nor the
// frame: display presence, normalisation, the client/host match, the checks of
// a client topology read from the card, the host topology ordered like the
// client's, the host screens handed to the Monitors page and the counters'
// decisions of the session state machine.
#pragma once

#include <cstdint>

#include "qyra_topo_push_type.h"
#include "qyra_qovix_link_records.h"

typedef sQYRA_QOVIX_LINK_CACHE_DISP_TOPO sQOVIX_TOPO;

// ---------------------------------------------------------------- records
// A display entry is present when its width and height are both non-zero.
bool qovix_topo_disp_present(const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d);
unsigned qovix_topo_present_count(const sQOVIX_TOPO &t);
bool qovix_topo_any_panning(const sQOVIX_TOPO &t);

// The monitor carries an identity: vid, pid and serial all non-empty.
bool qovix_topo_mon_has_id(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m);
// Same monitor: name (14), vid (4), pid (5) and serial (14) equal within their
// field widths (a text may fill its field without a terminator).
bool qovix_topo_mon_equal(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &a,
                          const sQYRA_QOVIX_LINK_MON_ID_STRUCT &b);

// Writes the record to the log at debug level under "log_topo", one line for
// the counts and one per display slot.
void qovix_topo_log(const char *label, const sQOVIX_TOPO *topo);

// ---------------------------------------------------------------- normalisation
// Shifts the present displays so that the smallest x and y become 0 (a display
// turned by 90 or 270 degrees counts with width and height swapped), sets the
// bounding size (0 x 0 without displays) and `normalized`. `primary` is kept.
// Values too large for the record saturate, so that they stay out of range.
void qovix_topo_normalize(sQOVIX_TOPO *t);
// The same for a client topology read from the card; `primary` becomes the
// last present display that stood at (0, 0) before the shift, else 0.
void qovix_topo_normalize_client(sQOVIX_TOPO *t);

// ---------------------------------------------------------------- match
// 1 when the client topology is the one the host shows: the same number of
// present displays and each host display with an identity found on the client with
// the same monitor, position, size, rotation, a rate within 1 Hz and the same
// primary role. Normalises the host record first when it is not.
int qovix_topo_match(sQOVIX_TOPO *host, const sQOVIX_TOPO &client);

// ---------------------------------------------------------------- client checks
// X's wire range for positions and edges.
constexpr int64_t QOVIX_TOPO_COORD_MIN = -32768;
constexpr int64_t QOVIX_TOPO_COORD_MAX = 32767;
// Every present display lies within the X range (left and top edges at least
// QOVIX_TOPO_COORD_MIN, right and bottom edges at most QOVIX_TOPO_COORD_MAX)
// and has a non-zero refresh rate.
bool qovix_topo_client_geometry_ok(const sQOVIX_TOPO &client);
// At least one present display, all of them usable by the check above.
bool qovix_topo_client_settings_ok(const sQOVIX_TOPO &client);

// ---------------------------------------------------------------- host ordered like the client
// Builds `sorted` (cleared first): each client slot d whose monitor has an
// identity takes the first host slot showing the same monitor (display entry,
// monitor record, port entry), counted in `num_disp`; the bounding size covers
// the matched displays; `primary` follows the host's primary.
void qovix_topo_sort_like_client(const sQOVIX_TOPO &host, const sQOVIX_TOPO &client,
                                 sQOVIX_TOPO *sorted);
// The record sent to the card from the sorted topology (every display keeps its
// client slot) and the primary display's size: the sorted primary when that
// slot is present, else the first present slot. -503 when no slot is present
// (nothing written to the sizes).
int qovix_topo_send_record(const sQOVIX_TOPO &sorted, sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *send,
                           uint32_t *primary_width, uint32_t *primary_height);

// ---------------------------------------------------------------- host screens
constexpr uint32_t QOVIX_TOPO_SCREEN_NO_MON = 255;
// One host screen for the Monitors page: the host slot it comes from and the
// client monitor shown on it, numbered from 1 among the client's present
// displays (QOVIX_TOPO_SCREEN_NO_MON when none).
struct sQOVIX_TOPO_SCREEN_PICK {
    unsigned slot;
    uint32_t mon;
    int client_slot; // -1 when no client monitor is shown
};
// The host screens: every present host slot in slot order. Returns the count.
unsigned qovix_topo_screen_picks(const sQOVIX_TOPO &host, const sQOVIX_TOPO &client,
                                 sQOVIX_TOPO_SCREEN_PICK picks[QYRA_QOVIX_MAX_DISP]);

// ---------------------------------------------------------------- counters
constexpr int QOVIX_SESS_CLIENT_READ_RETRY = 5;
constexpr int QOVIX_SESS_SEND_TOPO_RETRY = 6;
constexpr int QOVIX_SESS_HOST_PUSH_RETRY = 4;
constexpr int QOVIX_SESS_PUSH_DEFER_MAX = 4;
constexpr int QOVIX_SESS_PUSH_BUSY_MAX = 10;

// The client topology is not there yet (-504) or not active yet (-519).
bool qovix_sess_client_topo_pending(int status);
// State 2: read the client topology once more.
bool qovix_sess_client_read_again(int status, int read_retry);
// A push waits for the host to show all client displays: at most
// QOVIX_SESS_PUSH_DEFER_MAX times (`read_cnt` already counts this attempt).
bool qovix_sess_push_deferred(unsigned n_host, unsigned n_client, int read_cnt);
// The push has been busy often enough in a row to give up.
bool qovix_sess_push_busy_give_up(int busy_cnt);
// The card reports a feature status not seen yet.
bool qovix_sess_feat_status_new(uint32_t last_cnt, uint32_t last_stat, uint32_t cnt,
                                uint32_t stat);
// The count kept for a status just taken: one more than the card's, so that
// only a higher count is new. The top of the range is kept as it is: one more
// would wrap to 0, below every count, and every look would find it new.
uint32_t qovix_sess_feat_cnt_stored(uint32_t cnt);
// State 6 on an even count: counts down; true when the check state follows.
bool qovix_sess_send_countdown_even(int *send_retry);
// The dialog is refreshed after a feature-status step that left the count here.
bool qovix_sess_send_refresh_dialog(int send_retry);

// A push method is selected (QYRA_TOPO_PUSH_* bits of qyra_topo_push_type.h), and the
// extra nvidia-settings push after a push that left panning or a failure.
bool qovix_sess_push_selected(uint32_t push_type);
bool qovix_sess_push_extra_nvsettings(uint32_t push_type);
// The flags for the next attempt when a host output still pans after a push:
// panning options on first, then panning off, then panning to the window, and
// from then on alternating between the two.
uint32_t qovix_sess_push_type_after_panning(uint32_t push_type);
