#include "qovix_agent_gui.h"

#include "qovix_agent.h"
#include "qovix_agent_log.h"
#include "qyra_log.h"

namespace {
// Push flags used when the caller leaves the choice to the frame: the xrandr
// command, panning off, screen size larger initially.
constexpr uint32_t k_topo_push_auto = 0x16;
} // namespace

cQOVIX_AGENT_GUI::cQOVIX_AGENT_GUI(wxWindow *parent, const wxString &title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame"),
      m_log(nullptr), m_logged_in(0), m_timer(this, wxID_ANY), m_push_type(0),
      m_twinview_active(0), m_rcs_enabled(0), m_rcs_period(0)
{
    m_user[0] = '\0';
    QYRA_LOG_DBG("start");
    QYRA_LOG_INFO("version: %s", QOVIX_HOSTSW_VERSION);

    m_logged_in = is_user_logged_in_locally(m_user);
    m_qovix_link.start();
    QYRA_LOG_DBG("end: logged in %d", m_logged_in);
}

cQOVIX_AGENT_GUI::~cQOVIX_AGENT_GUI()
{
    if (m_timer.IsRunning())
        m_timer.Stop();
    // A fatal signal from here on must not reach a frame that is going.
    if (wxTheApp && wxGetApp().m_frame == this)
        wxGetApp().m_frame = nullptr;
}

void cQOVIX_AGENT_GUI::set_log(cQOVIX_AGENT_LOG *log)
{
    m_log = log;
}

void cQOVIX_AGENT_GUI::set_topo_push_type(int type)
{
    m_push_type = type == -1 ? k_topo_push_auto : (uint32_t)type;
}

void cQOVIX_AGENT_GUI::set_twinview_mode(int enable)
{
    m_twinview_active = enable != 0;
    QYRA_LOG_DBG("m_twinview_active %d, enable %d", m_twinview_active, enable);
}

bool cQOVIX_AGENT_GUI::set_remote_cursor_sync(int enable, long period_ms)
{
    m_rcs_period = period_ms;
    m_rcs_enabled = enable != 0;
    return m_timer.Start((int)period_ms, wxTIMER_CONTINUOUS);
}

void cQOVIX_AGENT_GUI::end_session()
{
    QYRA_LOG_DBG("start");
    // The card refuses the request against a client context the link has not
    // read.
    if (m_qovix_link.lcur_lkbd_avail() != QYRA_STATUS_OK)
        m_qovix_link.kmp_pri_ctxt_get();
    m_qovix_link.lcur_lkbd_disable();
    m_qovix_link.stop();
    QYRA_LOG_DBG("end");
}
