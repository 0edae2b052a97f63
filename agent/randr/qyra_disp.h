// The agent's display-topology object: reads the host's display layout from
// the X server through RandR (outputs, CRTCs, modes, primary, panning, EDID
// monitor texts) and pushes a client's layout into it.
//
// Every call that talks to the X server opens its own connection to ":0.0"
// (see qyra_disp_xconn.h) and closes it before it returns; the toolkit's
// display connection is never used. No X headers are pulled in here: the
// RandR types are only declared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qyra_qovix_link_records.h"
#include "qyra_topo_push_type.h"

struct _XRRScreenResources;
struct _XRROutputInfo;
struct _XRRModeInfo;
typedef struct _XRRScreenResources XRRScreenResources;
typedef struct _XRROutputInfo XRROutputInfo;
typedef struct _XRRModeInfo XRRModeInfo;

constexpr unsigned QYRA_DISP_MAX_GPU_OUTPUTS = 16;

// The X screen's outputs in the order of its screen resources.
struct sQYRA_DISP_GPU_OUTPUTS_STRUCT {
    uint32_t count; // valid entries, at most 16
    sQYRA_QOVIX_LINK_PORT_STRUCT port[QYRA_DISP_MAX_GPU_OUTPUTS];
};

// Sizes of the texts the EDID operations write (terminator included).
constexpr size_t QYRA_EDID_VENDOR_LEN = 4;
constexpr size_t QYRA_EDID_PRODUCT_LEN = 5;
constexpr size_t QYRA_EDID_SERIAL_LEN = 14;
constexpr size_t QYRA_EDID_TEXT_LEN = 14;
// The EDID base block; a shorter property is no EDID.
constexpr size_t QYRA_EDID_BLOCK_LEN = 128;

class cQYRA_DISP {
  public:
    cQYRA_DISP();
    ~cQYRA_DISP();

    // ---- EDID texts and monitor records (no X server needed)
    // Three-letter manufacturer id of EDID bytes 8-9 (4 bytes written).
    static void edid_vendor_str(char *out, const unsigned char *edid);
    // Product code of EDID bytes 10-11 as "%X%02X" (at most 5 bytes written).
    static void edid_product_str(char *out, const unsigned char *edid);
    // Decimal text of the signed 32-bit serial number at serial_bytes (EDID
    // byte 12; at most 12 bytes written).
    static void edid_serial_str(char *out, const unsigned char *serial_bytes);
    // Text of one 18-byte descriptor block into serial_out (tag 0xFF) or
    // name_out (tag 0xFC); each target holds 14 bytes.
    static void edid_descriptor_str(char *serial_out, char *name_out,
                                    const unsigned char *descriptor);
    // Monitor texts of one EDID property (data of len items of the given
    // format). 0 when filled; -500 when the property is no EDID (not 8-bit
    // or shorter than the base block), mon then untouched.
    static int edid_mon_fill(sQYRA_QOVIX_LINK_MON_ID_STRUCT *mon, const unsigned char *data,
                             size_t len, int format);
    // 1 when no two of the four records are the same monitor, 0 when two are.
    static int edid_data_unique(const sQYRA_QOVIX_LINK_MON_ID_STRUCT mon[QYRA_QOVIX_MAX_DISP],
                                int count);

    // ---- modes (no X server needed: the RandR records are plain data)
    // Refresh rate in Hz of a mode, 0 when a total is 0.
    static uint8_t mode_rate(const XRRModeInfo *mode);
    // The output's mode closest to width x height @ rate; mode_index gets its
    // position in the screen's mode list (-1 for an output without modes).
    static int find_modeline(int *mode_index, const XRRScreenResources *res,
                             const XRROutputInfo *output_info, uint16_t width, uint16_t height,
                             uint8_t rate);
    // Replaces the three values by those of the mode of output portnum
    // closest to them; values untouched on failure.
    int find_display_res(uint16_t *width, uint16_t *height, uint8_t *rate, unsigned portnum);

    // Position of the mode id in the screen's mode list, -1 when absent.
    static int screen_mode_pos(const XRRScreenResources *res, unsigned long id);

    // ---- host layout
    // Fills a display entry from a CRTC's position, size and RandR rotation
    // bits (width and height swapped back for 90 and 270 degrees). -500 for
    // any rotation but the four plain ones (reflections included).
    static int disp_entry_from_crtc(sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT *entry, int x, int y,
                                    unsigned width, unsigned height, unsigned randr_rotation);
    // bound_width and bound_height of a record: the largest right and bottom
    // edges of its four display entries, from 0.
    static void topo_bound_set(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo);
    static void log_topo(const char *label, const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo);
    int get_gpu_outputs(sQYRA_DISP_GPU_OUTPUTS_STRUCT *list);
    // Reads the host layout into topo; changed = 0 when topo holds the same
    // bytes as before the call, else 1.
    int get_os_topology(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo, uint32_t *changed);

    // ---- push of a client layout into the X server
    int push_topology_to_os(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                            const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                            sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs, int disable_mask,
                            int *failed_mask, uint32_t *push_type);
    int gen_new_host_topo(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                          const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                          sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo, int disable_mask);
    int push_topology_libxrandr(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                                const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                const sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs, int disable_mask,
                                int *failed_mask, uint32_t *push_type);
    int push_topology_xrandr_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                                 const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                 sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                 const sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs, int disable_mask,
                                 int *failed_mask, uint32_t *push_type);
    int push_topology_nvsettings(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client_topo,
                                 const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                 sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                 const sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs, int disable_mask,
                                 int *failed_mask, uint32_t *push_type);

  private:
    // The mode search shared by find_modeline and find_display_res, logged
    // under func. Returns the chosen mode's score (0 exact, up to 199
    // accepted) or -500; mode_index gets the chosen or best mode's position
    // in the screen's mode list, -1 when there is none.
    static int mode_search(const char *func, const XRRScreenResources *res,
                           const XRROutputInfo *output_info, uint16_t width, uint16_t height,
                           uint8_t rate, int *mode_index);
};
