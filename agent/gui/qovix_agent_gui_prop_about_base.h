// Layout of the settings dialog's About page: on white, the product logo, the
// product name, the version, the copyright line and the names notice, centred
// in the lower part of the page. The constructor only creates and arranges
// the controls; the page sets the version and copyright texts.
#pragma once

#include <wx/panel.h>

class wxStaticBitmap;
class wxStaticText;

class cQOVIX_AGENT_GUI_PROP_ABOUT_BASE : public wxPanel {
public:
    cQOVIX_AGENT_GUI_PROP_ABOUT_BASE(wxWindow *parent, wxWindowID id = wxID_ANY,
                                     const wxPoint &pos = wxDefaultPosition,
                                     const wxSize &size = wxSize(500, 430),
                                     long style = wxTAB_TRAVERSAL);
    ~cQOVIX_AGENT_GUI_PROP_ABOUT_BASE() override;

    wxStaticBitmap *m_logo;
    wxStaticText *m_product_name;
    wxStaticText *m_version;
    wxStaticText *m_copyright;
    wxStaticText *m_names_notice;
};
