# The session state machine: tables of its topology rules (no X, no frame),
# and the scenarios of a whole session with the real agent, the simulated card
# and Xorg with the dummy driver in private namespaces.
add_executable(engine_session_unit_tests test_session_topo.cpp)
target_link_libraries(engine_session_unit_tests PRIVATE qovix_agent_topo qovix_gtest_main)
qovix_discover_gtests(engine_session_unit_tests
  PROPERTIES LABELS "engine" TIMEOUT 30)

# The frame's session operations in-process (Xvfb, simulated card).
add_executable(engine_session_frame_tests test_session_frame.cpp engine_test_main.cpp)
target_link_libraries(engine_session_frame_tests PRIVATE
  qovix_agent_engine qovix_sim_client GTest::gtest)
# The frame fixture of the dialog tests.
target_include_directories(engine_session_frame_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/gui)

if(COMMAND qovix_add_ns_test)
  qovix_add_inproc_test(NAME engine.session_inproc PROGRAM engine_session_frame_tests
    LABELS integration engine TIMEOUT 120)
endif()

if(COMMAND qovix_add_ns_test AND TARGET qovix_agent)
  qovix_add_ns_test(NAME engine.session_push SCRIPT it_session_push.sh
    LABELS integration engine TIMEOUT 240)
  qovix_add_ns_test(NAME engine.session_states SCRIPT it_session_states.sh
    LABELS integration engine TIMEOUT 240)
  qovix_add_ns_test(NAME engine.session_push_fail SCRIPT it_session_push_fail.sh
    LABELS integration engine TIMEOUT 300)
  qovix_add_ns_test(NAME engine.session_mends SCRIPT it_session_mends.sh
    LABELS integration engine TIMEOUT 240)
endif()
