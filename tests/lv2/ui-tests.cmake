# The LV2 editor's tests: its binding and its instance without a host, and the editor in
# jalv.gtk3 on a headless X server.
if(NOT TARGET quorvel_lv2_ui)
  return()
endif()
quorvel_test_suite(lv2_ui_tests
  SOURCES UiBindingTest.cpp
  LIBS quorvel_lv2_ui
  LABELS lv2)
