// What several settings pages share: the tooltips of their help texts that
// explain why a feature is unavailable, the look of that help text, and the
// conversion of the card's fixed-width text fields.
#pragma once

#include <cstddef>

#include <wx/string.h>

class wxTextCtrl;
class wxWindow;
class cQYRA_QOVIX_LINK;

// The feature is not supported (the fallback text).
extern const char *const QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED;
// The link to the card is not ready.
extern const char *const QOVIX_AGENT_GUI_TIP_NO_LINK;
// The feature needs an active session.
extern const char *const QOVIX_AGENT_GUI_TIP_NO_SESSION;

// The tooltip a page's help text starts from, chosen by the link: the
// no-link text when the link is not ready, the no-session text when the
// session record was read and shows no active session, else the
// not-supported text. `why` (may be null) receives what decided it, for the
// caller's log: "!is_ready", "no session", or nullptr.
const char *qovix_agent_gui_link_tip(cQYRA_QOVIX_LINK *link, const char **why);

// A page's "Why ...?" help text: a blue, borderless, right-aligned one-line
// field in an 8 point Sans font on the dialog's grey, named "text".
wxTextCtrl *qovix_agent_gui_help_text_create(wxWindow *parent, const wxString &value);

// A text field of the card's records as a string: the bytes up to the first
// NUL, but never more than `width` of them (a full field has no NUL).
wxString qovix_agent_gui_card_text(const char *field, size_t width);
// The same into a C buffer of `out_size` bytes, always terminated.
void qovix_agent_gui_card_cstr(char *out, size_t out_size, const char *field, size_t width);

// Size of the buffer for the client's MAC text of the session record.
constexpr size_t QOVIX_AGENT_GUI_MAC_SIZE = 21;
// Reads the session record (zeroed first; the read's status is returned)
// and gives the client's MAC text, terminated, and whether a session is
// active. A failed read leaves an empty MAC and no session.
int qovix_agent_gui_sess_get(cQYRA_QOVIX_LINK *link, char (&mac)[QOVIX_AGENT_GUI_MAC_SIZE],
                             bool *active);
