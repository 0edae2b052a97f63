// main() of the engine's in-process test programs: the application object of
// the agent without its start-up, the toolkit started on $DISPLAY, logging off.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "qovix_agent.h"
#include "qyra_log.h"

wxIMPLEMENT_APP_NO_MAIN(cQYRA_QOVIX_AGENT);

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv))
        return 1;
    qyra_log_init('u', QYRA_LOG_LEVEL_NONE);
    int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
