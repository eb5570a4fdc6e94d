# The VST3 module as a host on Windows x64 meets it, proven under wine64: what the file is, what
# it exports and imports (tests/clap-win64/check-module.sh), the VST3 SDK's validator.exe on the
# bundle in both its runs, and the editor view in a real window of a host of our own. The validator is built by the team's script on the build machine,
# into the native build's folder, where the native proofs find it built already.
find_program(BASH_PROGRAM bash REQUIRED)
add_test(NAME vst3_win64_module_file
  COMMAND ${BASH_PROGRAM} ${PROJECT_SOURCE_DIR}/tests/clap-win64/check-module.sh ${CMAKE_OBJDUMP}
          $<TARGET_FILE:quorvel_vst3_module> GetPluginFactory InitDll ExitDll)
set_tests_properties(vst3_win64_module_file PROPERTIES LABELS "vst3;wine")

set(QUORVEL_NATIVE_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/native CACHE PATH
    "The native build whose CLAP module the Windows one is compared with")
set(QUORVEL_SHARED_TOOLS ${PROJECT_SOURCE_DIR}/../shared/tools CACHE PATH
    "The team's third-party test tools (clap-info, the VST3 SDK's validator, ...)")
set(sdk_tools ${QUORVEL_NATIVE_BUILD_DIR}/third-party/vst3-sdk-tools)
add_test(NAME vst3_sdk_tools_build
  COMMAND ${BASH_PROGRAM} -c "QUORVEL_JOBS=\${QUORVEL_JOBS:-6} exec bash \"$0\" --editorhost \"$1\""
          ${QUORVEL_SHARED_TOOLS}/vst3-validator/build.sh ${sdk_tools})
set_tests_properties(vst3_sdk_tools_build PROPERTIES LABELS "vst3" TIMEOUT 600
                     FIXTURES_SETUP vst3_sdk_tools)
foreach(run IN ITEMS normal extensive)
  set(flag "")
  if(run STREQUAL extensive)
    set(flag -e)
  endif()
  # The validator takes the bundle's Unix path under wine.
  string(REPLACE ";" " " emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_test(NAME vst3_win64_validator_${run}
    COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/validator.sh
            "${emulator} ${sdk_tools}/bin/validator.exe" ${QUORVEL_VST3_BUNDLE} ${flag})
  set_tests_properties(vst3_win64_validator_${run} PROPERTIES LABELS "vst3;wine" TIMEOUT 300
                       FIXTURES_REQUIRED vst3_sdk_tools)
endforeach()

# The editor view in a real window of a host of our own. Needs DISPLAY and a wineserver started
# after the display (tools/test-all.sh provides both); without a display the test reports itself
# skipped.
add_executable(quorvel_vst3_editor_window Vst3EditorWindowHost.cpp)
target_link_libraries(quorvel_vst3_editor_window PRIVATE quorvel_vst3_headers quorvel_hostlib
                      quorvel_win32_editor_host)
quorvel_include_root(quorvel_vst3_editor_window PRIVATE tests)
add_dependencies(quorvel_vst3_editor_window quorvel_vst3_module)
set(needs_display "[ -n \"$DISPLAY\" ] || { echo 'SKIP: no DISPLAY'; exit 77; }; exec \"$@\"")
add_test(NAME vst3_win64_editor_window
  COMMAND sh -c "${needs_display}" sh ${CMAKE_CROSSCOMPILING_EMULATOR}
          $<TARGET_FILE:quorvel_vst3_editor_window> Z:$<TARGET_FILE:quorvel_vst3_module>)
set_tests_properties(vst3_win64_editor_window PROPERTIES
  LABELS "vst3;wine" TIMEOUT 120 SKIP_RETURN_CODE 77)
