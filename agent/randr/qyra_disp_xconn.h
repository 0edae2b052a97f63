// The display-topology code's own connection to the X server ":0.0".
//
// X errors on this connection are caught by an Xlib error handler that
// records them (the toolkit's error traps only cover its own connection);
// errors of other connections are passed on to the handler that was
// installed before. The destructor releases the server grab, frees the
// screen resources, closes the connection and restores the old handler,
// on every path.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// The display the topology code talks to.
extern const char *const QYRA_DISP_X_DISPLAY;

class cQYRA_DISP_XCONN {
  public:
    // func: the operation name the connection's error lines are logged under.
    explicit cQYRA_DISP_XCONN(const char *func);
    ~cQYRA_DISP_XCONN();
    cQYRA_DISP_XCONN(const cQYRA_DISP_XCONN &) = delete;
    cQYRA_DISP_XCONN &operator=(const cQYRA_DISP_XCONN &) = delete;

    // Opens ":0.0", grabs the server when asked and checks the default
    // screen. 0, or -500 with the error logged.
    int open(bool grab);
    // Reads the current screen resources of the root window. 0 or -500.
    int load_resources();

    Display *dpy() const { return m_dpy; }
    int screen() const { return m_screen; }
    Window root() const { return m_root; }
    XRRScreenResources *res() const { return m_res; }

    // Waits for the server to handle every request sent so far and returns
    // the number of X errors caught on this connection.
    int sync();
    int error_count() const { return m_errors; }
    // Error code of the last X error caught (0 when none).
    int last_error() const { return m_last_error; }

  private:
    static int error_handler(Display *dpy, XErrorEvent *ev);

    const char *m_func;
    Display *m_dpy = nullptr;
    int m_screen = 0;
    Window m_root = 0;
    XRRScreenResources *m_res = nullptr;
    bool m_grabbed = false;
    int m_errors = 0;
    int m_last_error = 0;
    cQYRA_DISP_XCONN *m_next = nullptr; // other open connections
};
