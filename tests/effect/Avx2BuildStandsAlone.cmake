# The AVX2 build of the frame loop is compiled for AVX2 in a file of its own and runs only on
# processors that have it. Any inline function it defines that another file defines too (a shared
# helper, a standard-library template left out of line) is merged by the linker into one copy,
# which may be the AVX2 one, and then faults on a processor without AVX2 wherever else it runs.
# So every function that file defines for the linker (global or weak; local ones are its own) must
# belong to the AVX2 build alone: its name carries the AVX2 lanes or their tag.
#
#   cmake -DNM=<nm> -DOBJECTS=<object files> -P Avx2BuildStandsAlone.cmake
set(object "")
foreach(candidate IN LISTS OBJECTS)
  if(candidate MATCHES "FrameLoopAvx2\\.cpp\\.o(bj)?$")
    set(object "${candidate}")
  endif()
endforeach()
if(object STREQUAL "")
  message(FATAL_ERROR "no object of FrameLoopAvx2.cpp among: ${OBJECTS}")
endif()
execute_process(COMMAND "${NM}" -C --defined-only "${object}" OUTPUT_VARIABLE symbols
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${object}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(functions 0)
set(foreign "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [TW] (.*)$")
    math(EXPR functions "${functions} + 1")
    if(NOT CMAKE_MATCH_1 MATCHES "TAvx2")
      string(APPEND foreign "\n  ${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
if(functions EQUAL 0)
  message(FATAL_ERROR "${object} defines no functions: the AVX2 build was not compiled")
endif()
if(NOT foreign STREQUAL "")
  message(FATAL_ERROR "the AVX2 build defines functions other files may share:${foreign}")
endif()
message(STATUS "${functions} functions, all the AVX2 build's own")
