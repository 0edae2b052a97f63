# The settings dialog and the Monitors page in-process (real dialog, simulated
# card, Xvfb in a private namespace), and the agent end to end with a tray.
add_executable(gui_dialog_tests test_dialog.cpp test_mon_page.cpp
  ${PROJECT_SOURCE_DIR}/tests/engine/engine_test_main.cpp)
target_link_libraries(gui_dialog_tests PRIVATE qovix_agent_engine qovix_sim_client GTest::gtest)

if(COMMAND qovix_add_ns_test)
  qovix_add_inproc_test(NAME gui.dialog_inproc PROGRAM gui_dialog_tests
    LABELS integration gui TIMEOUT 180)
endif()
if(COMMAND qovix_add_ns_test AND TARGET qovix_agent)
  qovix_add_ns_test(NAME gui.dialog_agent SCRIPT it_dialog_agent.sh
    LABELS integration gui TIMEOUT 180)
endif()
