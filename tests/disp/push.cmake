# Tests of the topology push: unit tables for what needs no X server (the
# command runner, the new host layout, the command argument lists, the rules
# for xrandr's output lines), and integration runs of each push method on
# Xorg with the dummy driver inside a namespace.
add_executable(disp_push_tests
  test_disp_push_cmd.cpp
  test_disp_push_gen.cpp
  test_disp_push_args.cpp)
target_link_libraries(disp_push_tests PRIVATE qovix_disp GTest::gtest_main)
gtest_discover_tests(disp_push_tests PROPERTIES LABELS disp TIMEOUT 30)
