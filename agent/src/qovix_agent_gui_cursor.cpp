// Host cursor tracking and the client's local cursor and keyboard settings.
// Only the cursor-forwarding flag is kept so far; the tracking itself and the
// settings sequence are still to come, and until then these members do
// nothing.
#include "qovix_agent_gui.h"
#include "qyra_status.h"

void cQOVIX_AGENT_GUI::xfixes_init()
{
}

void cQOVIX_AGENT_GUI::xfixes_exit()
{
}

void cQOVIX_AGENT_GUI::send_kbd_repeat_settings()
{
}

void cQOVIX_AGENT_GUI::set_lcur_report_mode(int mode)
{
    m_lcur_report_mode = mode;
}

void cQOVIX_AGENT_GUI::show_host_cursor()
{
}

void cQOVIX_AGENT_GUI::hide_host_cursor()
{
}

void cQOVIX_AGENT_GUI::set_cursor_sync_active(int on)
{
    if (on) {
        m_cursor_sync_active = 1;
    } else {
        m_cursor_sync_active = 0;
        show_host_cursor();
    }
}

void cQOVIX_AGENT_GUI::process_cursor()
{
}

void cQOVIX_AGENT_GUI::process_cursor_shape_change_event()
{
}

void cQOVIX_AGENT_GUI::force_local_cursor_update()
{
}

int cQOVIX_AGENT_GUI::get_host_cursor_pos_pix(int16_t *, int16_t *)
{
    return QYRA_STATUS_FAILURE;
}

int cQOVIX_AGENT_GUI::get_host_cursor_pos_abs(uint16_t *, uint16_t *)
{
    return QYRA_STATUS_FAILURE;
}

void cQOVIX_AGENT_GUI::sync_host_cursor_pos()
{
}

void cQOVIX_AGENT_GUI::lcur_lkbd_settings_send(int)
{
}
