// The settings dialog in-process: its title, the six tabs in order, the
// "Close" button, the window icon, and the pages initialised and closed in
// tab order each time the dialog is shown and hidden.
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/button.h>

#include "dialog_fixture.h"
#include "qovix_agent_gui_prop_about.h"
#include "qovix_agent_gui_prop_feat.h"
#include "qovix_agent_gui_prop_img.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_gui_prop_net.h"
#include "qovix_agent_gui_prop_stat.h"

namespace {

using DialogTest = DialogFixture;

TEST_F(DialogTest, SixTabsAndACloseButton)
{
    cQOVIX_AGENT_GUI_PROP &sheet = m_frame->m_prop_sheet;
    EXPECT_EQ("Qovix Host Software Settings", std::string(sheet.GetTitle().utf8_str()));
    EXPECT_NE(m_frame, sheet.GetParent());
    EXPECT_FALSE(sheet.IsShown());

    wxBookCtrlBase *book = sheet.GetBookCtrl();
    const char *const titles[] = {"Features", "Net", "Stats", "Monitors", "Image", "About"};
    wxWindow *const pages[] = {sheet.get_page_feat(), sheet.get_page_net(),
                               sheet.get_page_stat(), sheet.get_page_mon(),
                               sheet.get_page_img(),  sheet.get_page_about()};
    ASSERT_EQ(6u, book->GetPageCount());
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(titles[i], std::string(book->GetPageText(i).utf8_str()));
        EXPECT_EQ(pages[i], book->GetPage(i));
    }
    EXPECT_EQ(0, book->GetSelection());

    wxButton *close = wxDynamicCast(sheet.FindWindow(wxID_OK), wxButton);
    ASSERT_NE(nullptr, close);
    EXPECT_EQ("Close", std::string(close->GetLabel().utf8_str()));
    ASSERT_EQ(1u, sheet.GetIcons().GetIconCount());
    EXPECT_EQ(24, sheet.GetIcons().GetIconByIndex(0).GetWidth());
    EXPECT_EQ(24, sheet.GetIcons().GetIconByIndex(0).GetHeight());
}

// Showing the dialog initialises every page and hiding it closes every page,
// both in tab order, also when it is shown again while open; a refresh
// re-initialises a shown dialog only.
TEST_F(DialogTest, PagesFollowTheDialogInTabOrder)
{
    cQOVIX_AGENT_GUI_PROP &sheet = m_frame->m_prop_sheet;
    wxBookCtrlBase *book = sheet.GetBookCtrl();
    std::vector<size_t> inits, closes;
    for (size_t i = 0; i < book->GetPageCount(); i++) {
        book->GetPage(i)->Bind(wxEVT_INIT_DIALOG, [&inits, i](wxInitDialogEvent &e) {
            inits.push_back(i);
            e.Skip();
        });
        book->GetPage(i)->Bind(wxEVT_CLOSE_WINDOW, [&closes, i](wxCloseEvent &e) {
            closes.push_back(i);
            e.Skip();
        });
    }
    const std::vector<size_t> order = {0, 1, 2, 3, 4, 5};

    m_frame->prop_sheet_refresh();
    EXPECT_TRUE(inits.empty());

    m_frame->prop_sheet_show();
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(order, inits);

    // Shown again while open (the tray icon clicked): raised and
    // re-initialised.
    inits.clear();
    m_frame->prop_sheet_show();
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(order, inits);

    inits.clear();
    m_frame->prop_sheet_refresh();
    EXPECT_TRUE(sheet.IsShown());
    EXPECT_EQ(order, inits);
    EXPECT_EQ(order, closes);

    closes.clear();
    m_frame->prop_sheet_close();
    EXPECT_FALSE(sheet.IsShown());
    EXPECT_EQ(order, closes);
}

// The frame's calls reach the Statistics and Monitors pages.
TEST_F(DialogTest, FrameCallsReachThePages)
{
    cQOVIX_AGENT_GUI_PROP &sheet = m_frame->m_prop_sheet;
    sQOVIX_AGENT_SCREEN_STRUCT s = {1024, 768, 0, 0, 1, "DUMMY0"};
    m_frame->screen_list_init(1, &s);
    EXPECT_EQ(1u, sheet.get_page_mon()->m_screen_count);
    EXPECT_EQ(1024u, sheet.get_page_mon()->m_screen_list[0].width);
    m_frame->screen_list_init(-1, &s);
    EXPECT_EQ(0u, sheet.get_page_mon()->m_screen_count);

    memset(&m_frame->m_client_topo, 0, sizeof m_frame->m_client_topo);
    m_frame->m_client_topo.num_disp = 1;
    m_frame->m_client_topo.disp[0].width = 1024;
    m_frame->m_client_topo.disp[0].height = 768;
    memcpy(m_frame->m_client_topo.mon[0].vid, "ACR", 3);
    m_frame->mon_list_init();
    EXPECT_EQ(1u, sheet.get_page_mon()->m_mon_count);
}

} // namespace
