# Tests of the topology push: unit tables for what needs no X server (the
# command runner, the new host layout, the command argument lists, the rules
# for xrandr's output lines), and integration runs of each push method on
# Xorg with the dummy driver inside a namespace.
add_executable(disp_push_tests
  test_disp_push_cmd.cpp
  test_disp_push_gen.cpp
  test_disp_push_args.cpp)
target_link_libraries(disp_push_tests PRIVATE qovix_disp qovix_gtest_main)
qovix_discover_gtests(disp_push_tests PROPERTIES LABELS disp TIMEOUT 30)

# The push against a real X server: run by it_disp_push.sh inside a namespace
# where the server is :0.
add_executable(disp_push_it it_disp_push.cpp)
target_link_libraries(disp_push_it PRIVATE qovix_disp qovix_gtest_main ${CMAKE_DL_LIBS})
if(COMMAND qovix_add_ns_test AND TARGET qx_set_edid)
  qovix_add_ns_test(NAME disp.push SCRIPT it_disp_push.sh
    LABELS integration disp TIMEOUT 240
    ENV QX_DISP_PUSH_IT=$<TARGET_FILE:disp_push_it>)
endif()
