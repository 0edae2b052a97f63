# Host cursor tracking and the local cursor and keyboard settings: tables of
# the image, position and set-up rules (no X), the frame's cursor operations
# in-process (Xvfb, simulated card), and the real agent on Xvfb and on Xorg
# with the dummy driver.
add_executable(engine_cursor_unit_tests test_cursor_img.cpp)
target_link_libraries(engine_cursor_unit_tests PRIVATE qovix_agent_cursor_img qovix_gtest_main)
qovix_discover_gtests(engine_cursor_unit_tests
  PROPERTIES LABELS "engine" TIMEOUT 30)

# The frame's cursor operations in-process (Xvfb, simulated card).
add_executable(engine_cursor_frame_tests test_cursor_frame.cpp engine_test_main.cpp)
target_link_libraries(engine_cursor_frame_tests PRIVATE
  qovix_agent_engine qovix_sim_client GTest::gtest)

if(COMMAND qovix_add_ns_test)
  # Core cursors only: theme cursors may be animated.
  qovix_add_inproc_test(NAME engine.cursor_inproc PROGRAM engine_cursor_frame_tests
    LABELS integration engine TIMEOUT 120 ENV XCURSOR_CORE=1)
endif()

# The real agent on Xvfb and on Xorg with the dummy driver; the helper sets
# the root cursor and stays connected.
find_package(X11 REQUIRED)
add_executable(qx_cursor_tool qx_cursor_tool.c)
target_link_libraries(qx_cursor_tool PRIVATE X11::X11 X11::Xfixes)

if(COMMAND qovix_add_ns_test AND TARGET qovix_agent)
  foreach(server xvfb dummy)
    qovix_add_ns_test(NAME engine.cursor_agent_${server} SCRIPT it_cursor.sh
      LABELS integration engine TIMEOUT 180
      ENV QX_CURSOR_TOOL=$<TARGET_FILE:qx_cursor_tool> QX_CURSOR_SERVER=${server})
  endforeach()
endif()
