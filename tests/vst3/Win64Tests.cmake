# The VST3 module as a host on Windows x64 meets it, proven under wine64: what the file is, what
# it exports and imports (tests/clap-win64/check-module.sh), and the VST3 SDK's validator.exe on
# the bundle in both its runs. The validator is built by the team's script on the build machine,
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
