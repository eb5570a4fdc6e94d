# The LV2 editor's tests: its binding and its instance with a fake host, with the native suites
# (label plugin-formats), and the editor in jalv.gtk3 and Qtractor on a headless X server (label
# lv2).
if(NOT TARGET quorvel_lv2_ui)
  return()
endif()
quorvel_test_suite(lv2_ui_tests
  SOURCES UiBindingTest.cpp
  LIBS quorvel_lv2_ui
  LABELS plugin-formats)

quorvel_test_suite(lv2_ui_instance_tests
  SOURCES UiInstanceTest.cpp
  LIBS quorvel_lv2_ports quorvel_parameters quorvel_embedded_editor_test ${CMAKE_DL_LIBS}
  LABELS plugin-formats)
target_compile_definitions(lv2_ui_instance_tests PRIVATE
                           QUORVEL_LV2_UI_PATH="$<TARGET_FILE:quorvel_lv2_ui_module>")
add_dependencies(lv2_ui_instance_tests quorvel_lv2_ui_module)

# The editor in jalv.gtk3, which embeds it through suil, and in Qtractor, which embeds it itself
# and calls idle without offering the feature, both with JACK's dummy back end; not in a sanitizer
# build, whose instrumented library an uninstrumented host cannot load.
if(NOT QUORVEL_SANITIZE)
  add_test(NAME lv2_editor_in_jalv
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ui-jalv-proof.sh ${QUORVEL_LV2_BUNDLES}
                   ${CMAKE_CURRENT_BINARY_DIR}/editor-in-jalv)
  set_tests_properties(lv2_editor_in_jalv PROPERTIES LABELS lv2 TIMEOUT 180)
  # Qtractor needs an ALSA sequencer, which a container lacks: the shared test tools' stand-in.
  set(QUORVEL_QTRACTOR_HEADLESS_DIR ${PROJECT_SOURCE_DIR}/../shared/tools/qtractor-headless
      CACHE PATH "The folder of fake-alsa-seq.c, the ALSA sequencer stand-in for Qtractor")
  add_test(NAME lv2_editor_in_qtractor
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ui-qtractor-proof.sh ${QUORVEL_LV2_BUNDLES}
                   ${CMAKE_CURRENT_BINARY_DIR}/editor-in-qtractor
                   ${QUORVEL_QTRACTOR_HEADLESS_DIR}/fake-alsa-seq.c)
  set_tests_properties(lv2_editor_in_qtractor PROPERTIES LABELS lv2 TIMEOUT 180)
endif()
