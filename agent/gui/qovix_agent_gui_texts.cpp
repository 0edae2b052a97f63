/*
 * Holds the tooltip texts and helpers the settings pages share: choosing which reason text a help
 * tooltip starts from, creating the help text field, and turning the card's fixed-width text
 * fields into strings. The session helper reads the link's session record and passes its MAC field
 * through the same width-bounded copy.
 */
#include "qovix_agent_gui_texts.h"

#include <cstring>

#include <wx/font.h>
#include <wx/textctrl.h>

#include "qyra_qovix_link.h"

const char *const QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED =
    "Feature not supported\n"
    "Possible causes:\n"
    "  - firmware does not support this feature\n"
    "  - Qovix host kernel driver not loaded\n"
    "  - configuration file error\n"
    "Possible solutions:\n"
    "  - update firmware to a version compatible with this software\n"
    "  - restart qovix_agent executable\n"
    "  - delete ~/.qovix_agent and restart qovix_agent executable";

const char *const QOVIX_AGENT_GUI_TIP_NO_LINK =
    "No link to the Qovix device\n"
    "Possible causes:\n"
    "  - Qovix host kernel driver not loaded\n"
    "  - 'Host Driver' option not enabled on host card\n"
    "  - driver/software not compatible with firmware";

const char *const QOVIX_AGENT_GUI_TIP_NO_SESSION =
    "A Qovix session must be active to use this feature\n"
    "Possible causes:\n"
    "  - session disconnected\n"
    "  - a session is not active\n"
    "Possible solutions:\n"
    "  - establish a Qovix session";

const char *qovix_agent_gui_link_tip(cQYRA_QOVIX_LINK *link, const char **why)
{
    const char *reason = nullptr;
    // The not-supported text is the fallback: it stays when the session read fails or when the
    // record shows an active session.
    const char *tip = QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED;
    if (!link || !link->is_ready()) {
        reason = "!is_ready";
        tip = QOVIX_AGENT_GUI_TIP_NO_LINK;
    } else {
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
        // Zeroed so that the flags test reads defined data even when the read does not fill the
        // record.
        memset(&sess, 0, sizeof sess);
        if (link->sess_link_get(&sess) == 0 && !(sess.flags & 1)) {
            reason = "no session";
            tip = QOVIX_AGENT_GUI_TIP_NO_SESSION;
        }
    }
    if (why)
        *why = reason;
    return tip;
}

wxTextCtrl *qovix_agent_gui_help_text_create(wxWindow *parent, const wxString &value)
{
    wxTextCtrl *text = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize,
                                      wxBORDER_NONE | wxTE_RIGHT | wxTE_CHARWRAP | wxTE_WORDWRAP,
                                      wxDefaultValidator, "text");
    text->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                         "Sans"));
    text->SetForegroundColour(wxColour(0, 0, 255));
    text->SetBackgroundColour(wxColour(237, 233, 227));
    return text;
}

wxString qovix_agent_gui_card_text(const char *field, size_t width)
{
    if (!field)
        return wxString();
    // strnlen stops at width because a full field has no NUL; ISO-8859-1 maps each byte to one
    // character, so no byte is dropped or rejected as invalid.
    return wxString(field, wxConvISO8859_1, strnlen(field, width));
}

void qovix_agent_gui_card_cstr(char *out, size_t out_size, const char *field, size_t width)
{
    if (!out || !out_size)
        return;
    size_t n = field ? strnlen(field, width) : 0;
    // Truncates to leave room for the NUL: a 20-byte field with no NUL gives 20 characters in a
    // 21-byte buffer, and 9 in a 10-byte buffer.
    if (n > out_size - 1)
        n = out_size - 1;
    if (n)
        memcpy(out, field, n);
    out[n] = '\0';
}

int qovix_agent_gui_sess_get(cQYRA_QOVIX_LINK *link, char (&mac)[QOVIX_AGENT_GUI_MAC_SIZE],
                             bool *active)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    memset(&sess, 0, sizeof sess);
    // With no link the record stays zeroed, so the MAC comes out empty and active false, and -501
    // is returned.
    int rc = link ? link->sess_link_get(&sess) : -501;
    qovix_agent_gui_card_cstr(mac, sizeof mac, sess.peer_mac, sizeof sess.peer_mac);
    if (active)
        *active = (sess.flags & 1) != 0;
    return rc;
}
