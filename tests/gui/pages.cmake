# The Statistics, Network, Image and About pages: how values are worded (no X),
# the build date, and the pages in-process on the real dialog against the
# simulated card (Xvfb in a private namespace).
add_executable(gui_pages_text_tests test_pages_text.cpp
  ${PROJECT_SOURCE_DIR}/agent/gui/qovix_agent_gui_prop_value_text.cpp)
target_include_directories(gui_pages_text_tests PRIVATE ${PROJECT_SOURCE_DIR}/agent/gui)
target_link_libraries(gui_pages_text_tests PRIVATE qyra_link qovix_wx qovix_gtest_main)
qovix_discover_gtests(gui_pages_text_tests PROPERTIES LABELS "gui")

# Two builds of the date source with different SOURCE_DATE_EPOCH differ, and
# each is what that moment gives.
add_test(NAME gui.pages_build_date
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_build_date.sh ${CMAKE_CXX_COMPILER}
          ${PROJECT_SOURCE_DIR}/agent/gui ${CMAKE_CURRENT_BINARY_DIR}/build_date)
set_tests_properties(gui.pages_build_date PROPERTIES LABELS "gui" TIMEOUT 60)

# The pages in-process on the real dialog (Xvfb, simulated card).
add_executable(gui_pages_tests test_pages.cpp ${PROJECT_SOURCE_DIR}/tests/engine/engine_test_main.cpp)
target_link_libraries(gui_pages_tests PRIVATE qovix_agent_engine qovix_sim_client GTest::gtest)

if(COMMAND qovix_add_ns_test)
  qovix_add_inproc_test(NAME gui.pages_inproc PROGRAM gui_pages_tests
    LABELS integration gui TIMEOUT 180)
endif()

# The pages end to end: the real agent with a tray, each tab opened and
# screenshotted, the Stats page following the card.
if(COMMAND qovix_add_ns_test AND TARGET qovix_agent)
  qovix_add_ns_test(NAME gui.pages_agent SCRIPT it_pages_agent.sh
    LABELS integration gui TIMEOUT 120)
endif()
