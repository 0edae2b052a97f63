// A frame of the agent against the simulated card, with its settings store
// on files of a private directory, for the dialog's in-process tests (run
// inside private namespaces with Xvfb on :0).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qyra_log.h"
#include "sim_client.h"

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qx_dialog_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        m_dir = tmpl;
        m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
        wxGetApp().m_frame = m_frame;
        m_frame->get_cfg()->init(m_dir + "/global.conf", local_path());
    }

    void TearDown() override
    {
        delete m_frame;
        wxGetApp().m_frame = nullptr;
        qyra_log_init('u', QYRA_LOG_LEVEL_NONE);
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)system(cmd.c_str());
    }

    std::string local_path() const { return m_dir + "/local.conf"; }

    // The settings file as text ("" when it was never written).
    std::string local_text() const
    {
        std::ifstream in(local_path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs fn with the log at debug level and returns what it logged.
    template <typename F> std::string logged(F fn)
    {
        qyra_log_init('u', QYRA_LOG_LEVEL_DEBUG);
        ::testing::internal::CaptureStdout();
        fn();
        std::string out = ::testing::internal::GetCapturedStdout();
        qyra_log_init('u', QYRA_LOG_LEVEL_NONE);
        return out;
    }

    // Shows the settings dialog on its Monitors tab and lays the page out at
    // the size the toolkit gave it: the host screen list keeps its 130 pixels
    // and the monitor table follows it (both 5-pixel borders apart).
    void mon_page_layout_expect()
    {
        cQOVIX_AGENT_GUI_PROP &sheet = m_frame->m_prop_sheet;
        cQOVIX_AGENT_GUI_PROP_MON *page = sheet.get_page_mon();
        sheet.Show(true);
        sheet.GetBookCtrl()->SetSelection(3);
        wxStopWatch waited;
        while (waited.Time() < 10000 &&
               !(page->IsShownOnScreen() &&
                 page->GetSize().y >= page->GetSizer()->GetMinSize().y))
            wxTheApp->Yield();
        ASSERT_TRUE(page->IsShownOnScreen());
        page->Layout();
        EXPECT_EQ(130, page->m_prop_grid->GetSize().y);
        EXPECT_EQ(page->m_prop_grid->GetRect().GetBottom() + 1 + 10,
                  page->m_mon_grid->GetPosition().y);
        // The intro text is as high as the lines it shows now: no empty band
        // of a longer text's lines between it and the screen list.
        wxClientDC dc(page->m_intro_txt);
        const wxSize text = dc.GetMultiLineTextExtent(page->m_intro_txt->GetLabel());
        EXPECT_LT(page->m_intro_txt->GetSize().y, text.y + dc.GetCharHeight());
        sheet.Hide();
    }

    cQOVIX_SIM m_sim;
    cQOVIX_AGENT_GUI *m_frame = nullptr;
    std::string m_dir;
};
