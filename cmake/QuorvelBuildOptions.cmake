# The compile and link options of the build, as usage requirements of two interface targets
# rather than directory-wide settings:
#   quorvel_toolchain_flags  what every object of a build needs to match the others: the warnings
#                            asked for, the floating-point rules, the sanitizers, the 32-bit
#                            Windows ABI settings. Third-party code built in the tree gets these.
#   quorvel_build_options    the project's own targets: the above, and -Werror with QUORVEL_WERROR.
# quorvel_link_build_options(), called once every target exists, links each compiled target to
# the one of them that fits where it is defined, so that no target can be left without them.

option(QUORVEL_WERROR "Treat compiler warnings as errors in the project's own code (the presets set it)"
       OFF)

add_library(quorvel_toolchain_flags INTERFACE)
target_compile_options(quorvel_toolchain_flags INTERFACE -Wall -Wextra)
# A multiply and an add stay two roundings: the audio and the editor's pictures come out bit for
# bit the same on every target, also where the processor has fused multiply-add (ARM64 always).
target_compile_options(quorvel_toolchain_flags INTERFACE -ffp-contract=off)
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_toolchain_flags INTERFACE -fsanitize=${QUORVEL_SANITIZE}
                         -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(quorvel_toolchain_flags INTERFACE -fsanitize=${QUORVEL_SANITIZE})
endif()
# The 32-bit Windows ABI's (x86-64 has SSE maths and 16-byte aligned malloc of its own).
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # SSE maths gives the same double intermediates as the x86-64 build.
  target_compile_options(quorvel_toolchain_flags INTERFACE -msse2 -mfpmath=sse)
  # The 32-bit C runtime's malloc aligns to 8 bytes while the compiler takes 16 for granted, so
  # new of a type holding SSE values would hand out misaligned objects: anything above 8 goes
  # through the aligned operator new instead.
  target_compile_options(quorvel_toolchain_flags INTERFACE
                         $<$<COMPILE_LANGUAGE:CXX>:-faligned-new=8>)
endif()
# No runtime DLL of the compiler's: what is built imports Windows' own DLLs alone.
if(WIN32)
  target_link_options(quorvel_toolchain_flags INTERFACE -static -static-libgcc -static-libstdc++)
endif()

add_library(quorvel_build_options INTERFACE)
target_link_libraries(quorvel_build_options INTERFACE quorvel_toolchain_flags)
if(QUORVEL_WERROR)
  target_compile_options(quorvel_build_options INTERFACE -Werror)
endif()

# The targets defined in a directory and in the directories below it.
function(quorvel_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quorvel_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Links every compiled target: those of the project's own sources to quorvel_build_options, those
# of sources outside it (googletest, built in the tree for the cross builds) to the flags alone.
function(quorvel_link_build_options)
  quorvel_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" NORMALIZE own)
    if(own)
      target_link_libraries(${target} PRIVATE quorvel_build_options)
    else()
      target_link_libraries(${target} PRIVATE quorvel_toolchain_flags)
    endif()
  endforeach()
endfunction()
