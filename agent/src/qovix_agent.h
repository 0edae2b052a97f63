// The agent's application object: start-up (command line, log file, the
// one-shot info and disconnect actions, settings-file checks, lock file), the
// end of the X session and fatal signals.
#pragma once

#include <sys/types.h>

#include <wx/app.h>
#include <wx/string.h>

class cQOVIX_AGENT_LOG;
class cQOVIX_AGENT_GUI;
class wxCloseEvent;

class cQYRA_QOVIX_AGENT : public wxApp {
public:
    cQYRA_QOVIX_AGENT();
    ~cQYRA_QOVIX_AGENT() override;

    bool OnInit() override;
    int OnExit() override;
    void OnFatalException() override;

    void evt_end_session(wxCloseEvent &event);

    int print_host_info();
    void disconnect_session(unsigned reason);
    int is_twinview_enabled();
    bool is_local_config_file_ok(const wxString &path);
    bool is_global_config_file_ok(const wxString &path);
    wxString default_local_config_path();

    // The end of the X session, seen as the loss of the toolkit's display:
    // tells the card, releases the lock, flushes the log and ends the process.
    void x_session_lost();

    cQOVIX_AGENT_LOG *m_log;
    cQOVIX_AGENT_GUI *m_frame; // cleared by the frame when it goes
    int m_lock_fd;

private:
    // Opens, locks and fills the lock file; false after its error box. Lines
    // are logged under `caller`.
    bool lock_file_take(const char *caller);
    // Removes the lock file when this instance holds it and the path still
    // names the file it locked, then unlocks and closes it. Lines are logged
    // under `caller`.
    void lock_file_release(const char *caller);

    bool m_lock_held;
    dev_t m_lock_dev;
    ino_t m_lock_ino;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(cQYRA_QOVIX_AGENT);
