# What `cmake --install` puts where, by component:
#   library  the plug-in library: QuorvelX.so into lib/ (the Linux library), QuorvelX.dll into
#            bin/ (the 32-bit Windows build, where a DLL sits beside the programs; the 64-bit
#            Windows build has none)
#   cli      the command-line host, bin/quorvel (native builds); it loads the library, so it is
#            installed with the library component
#   lv2      the LV2 bundle (lv2/CMakeLists.txt)
# e.g. cmake --install build/native --prefix /usr/local --component cli
# The folders are GNUInstallDirs' (included at the top).

# The DLL's import library is not installed: hosts load the library by path, nothing links it.
if(TARGET QuorvelX)
  install(TARGETS QuorvelX
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT import-library EXCLUDE_FROM_ALL)
endif()

if(TARGET quorvel)
  install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
  # An installed quorvel finds the installed library by the same relative path from its own
  # folder, wherever the prefix (and DESTDIR) put the two.
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_LIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_BINDIR}
             OUTPUT_VARIABLE library_from_program)
  target_compile_definitions(quorvel_host PRIVATE
                             QUORVEL_LIBRARY_INSTALL_DIR="${library_from_program}")
endif()
