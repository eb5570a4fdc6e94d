# Run by the test install_components:
#   cmake -DBUILD_DIR=dir -DCASES=component|file,file!... -DPROGRAM=bin/quorvel or ""
#         -DLIBRARY=lib/QuorvelX.so -DSCRATCH=dir -P this
# Installs each component alone with --prefix under DESTDIR=SCRATCH/<component>, and requires
# exactly the listed files there. Then, with a program, installs the program and the library
# together and requires that the installed program loads the installed library.
set(prefix /opt/quorvel-test)

# install_into(dest components...): a fresh DESTDIR with those components installed.
function(install_into dest)
  file(REMOVE_RECURSE ${dest})
  foreach(component IN LISTS ARGN)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${dest}
              ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ${component}
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cmake --install --component ${component} failed (${status}):\n${output}")
    endif()
  endforeach()
endfunction()

set(failures "")
string(REPLACE "!" ";" cases "${CASES}")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 component)
  list(GET fields 1 files)
  string(REPLACE "," ";" expected "${files}")
  set(dest ${SCRATCH}/${component})
  install_into(${dest} ${component})
  file(GLOB_RECURSE landed LIST_DIRECTORIES false RELATIVE ${dest}${prefix} ${dest}/*)
  list(SORT landed)
  list(SORT expected)
  if(NOT landed STREQUAL expected)
    string(APPEND failures "component ${component}: installed [${landed}], expected [${expected}]\n")
  endif()
  foreach(file IN LISTS expected)
    if(EXISTS ${dest}${prefix}/${file})
      file(SIZE ${dest}${prefix}/${file} size)
      if(size EQUAL 0)
        string(APPEND failures "component ${component}: ${file} is empty\n")
      endif()
    endif()
  endforeach()
endforeach()

if(PROGRAM)
  set(dest ${SCRATCH}/together)
  install_into(${dest} cli library)
  execute_process(COMMAND ${dest}${prefix}/${PROGRAM} info --json
                  RESULT_VARIABLE status OUTPUT_VARIABLE json ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    string(APPEND failures "the installed ${PROGRAM} info --json failed (${status}): ${error}\n")
  else()
    string(JSON loaded GET "${json}" library)
    file(REAL_PATH ${dest}${prefix}/${LIBRARY} installed_library)
    file(REAL_PATH ${loaded} loaded)
    if(NOT loaded STREQUAL installed_library)
      string(APPEND failures
             "the installed ${PROGRAM} loaded ${loaded}, not the installed ${installed_library}\n")
    endif()
  endif()
endif()

file(REMOVE_RECURSE ${SCRATCH})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "components install as expected: ${CASES}")
