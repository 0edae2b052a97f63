# The Features page in-process: the real frame, dialog and page against the
# simulated card on Xvfb, inside private namespaces.
add_executable(gui_features_tests test_features.cpp ${PROJECT_SOURCE_DIR}/tests/engine/engine_test_main.cpp)
target_link_libraries(gui_features_tests PRIVATE qovix_agent_engine qovix_sim_client GTest::gtest)

if(COMMAND qovix_add_ns_test)
  qovix_add_inproc_test(NAME gui.features_inproc PROGRAM gui_features_tests
    LABELS integration gui TIMEOUT 180)
endif()
