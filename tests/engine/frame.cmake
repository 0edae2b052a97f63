# The main frame: in-process tests of the engine library (run inside private
# namespaces with an X server) and the real agent.
add_executable(engine_frame_tests test_frame.cpp engine_test_main.cpp)
target_link_libraries(engine_frame_tests PRIVATE qovix_agent_engine qovix_sim_client GTest::gtest)

if(COMMAND qovix_add_ns_test)
  qovix_add_ns_test(NAME engine.frame_inproc SCRIPT it_frame_inproc.sh
    LABELS integration engine TIMEOUT 180
    ENV QOVIX_ENGINE_FRAME_TESTS=$<TARGET_FILE:engine_frame_tests>)
  qovix_add_ns_test(NAME engine.frame_agent SCRIPT it_frame.sh
    LABELS integration engine TIMEOUT 180)
endif()
