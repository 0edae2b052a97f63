#include "qovix_agent_gui_prop_about.h"

#include <wx/stattext.h>

#include "qovix_agent_gui_prop_about_date.h"
#include "qovix_agent_gui_prop_value_text.h"
#include "qyra_version.h"

cQOVIX_AGENT_GUI_PROP_ABOUT::cQOVIX_AGENT_GUI_PROP_ABOUT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_ABOUT_BASE(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 430),
                                       wxTAB_TRAVERSAL)
{
    m_version->SetLabel(
        qovix_about_version_text(QOVIX_HOSTSW_VERSION, qovix_build_date(), qovix_build_time()));
    m_copyright->SetLabel(qovix_about_copyright_text(qovix_build_date()));
}

cQOVIX_AGENT_GUI_PROP_ABOUT::~cQOVIX_AGENT_GUI_PROP_ABOUT()
{
}
