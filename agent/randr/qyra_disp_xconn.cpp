// The display-topology code's own X connection and its error handler.
#include "qyra_disp_xconn.h"

#include "qyra_log.h"

const char *const QYRA_DISP_X_DISPLAY = ":0.0";

namespace {
// Connections of this process that are open now (GUI thread only), and the
// handler that was installed before the first of them opened.
cQYRA_DISP_XCONN *s_open = nullptr;
XErrorHandler s_prev_handler = nullptr;
} // namespace

cQYRA_DISP_XCONN::cQYRA_DISP_XCONN(const char *func) : m_func(func) {}

int cQYRA_DISP_XCONN::error_handler(Display *dpy, XErrorEvent *ev)
{
    for (cQYRA_DISP_XCONN *c = s_open; c != nullptr; c = c->m_next) {
        if (c->m_dpy != dpy)
            continue;
        c->m_errors++;
        c->m_last_error = ev->error_code;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, c->m_func,
                       "X error %d (request %d.%d, resource 0x%lx)", ev->error_code,
                       ev->request_code, ev->minor_code, ev->resourceid);
        return 0;
    }
    return s_prev_handler != nullptr ? s_prev_handler(dpy, ev) : 0;
}

int cQYRA_DISP_XCONN::open(bool grab)
{
    m_dpy = XOpenDisplay(QYRA_DISP_X_DISPLAY);
    if (m_dpy == nullptr) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, m_func, "XOpenDisplay of %s Failed",
                       QYRA_DISP_X_DISPLAY);
        return -500;
    }
    if (s_open == nullptr)
        s_prev_handler = XSetErrorHandler(error_handler);
    m_next = s_open;
    s_open = this;

    if (grab) {
        XGrabServer(m_dpy);
        m_grabbed = true;
    }
    m_screen = DefaultScreen(m_dpy);
    if (m_screen >= ScreenCount(m_dpy)) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, m_func, "Invalid screen number (screen=%d)",
                       m_screen);
        return -500;
    }
    m_root = RootWindow(m_dpy, m_screen);
    return 0;
}

int cQYRA_DISP_XCONN::load_resources()
{
    m_res = XRRGetScreenResourcesCurrent(m_dpy, m_root);
    if (m_res == nullptr) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, m_func, "Unable to get screen resources!");
        return -500;
    }
    return 0;
}

int cQYRA_DISP_XCONN::sync()
{
    XSync(m_dpy, False);
    return m_errors;
}

cQYRA_DISP_XCONN::~cQYRA_DISP_XCONN()
{
    if (m_dpy == nullptr)
        return;
    if (m_res != nullptr)
        XRRFreeScreenResources(m_res);
    if (m_grabbed)
        XUngrabServer(m_dpy);
    // Errors that arrive while the connection closes are still this
    // connection's: the handler goes only after the close.
    XCloseDisplay(m_dpy);
    cQYRA_DISP_XCONN **p = &s_open;
    while (*p != this)
        p = &(*p)->m_next;
    *p = m_next;
    if (s_open == nullptr)
        XSetErrorHandler(s_prev_handler);
}
