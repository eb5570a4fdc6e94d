# Include roots. A folder's headers are included as "folder/Name.h" through a root of their own:
# a build-tree directory that holds only a link named for the folder (or, for a narrow root, links
# to a few of its files). A target sees the roots of what it links and nothing else, so a header
# of a folder it does not depend on is not found.

# quorvel_include_root(TARGET SCOPE FOLDER [ROOT name] [FILES files...]): TARGET (and with PUBLIC
# or INTERFACE what links it) may include FOLDER's headers, or only the named ones.
function(quorvel_include_root target scope folder)
  cmake_parse_arguments(ARG "" "ROOT" "FILES" ${ARGN})
  if(NOT ARG_ROOT)
    string(REPLACE "/" "-" ARG_ROOT "${folder}")
  endif()
  set(root ${PROJECT_BINARY_DIR}/include-roots/${ARG_ROOT})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(ARG_FILES)
    file(MAKE_DIRECTORY ${link})
    foreach(header IN LISTS ARG_FILES)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${link}/${header} SYMBOLIC)
    endforeach()
  elseif(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# quorvel_header_set(NAME FOLDER folder FILES files...): an interface target through which what
# links it may include only these headers of the folder.
function(quorvel_header_set name)
  cmake_parse_arguments(ARG "" "FOLDER" "FILES" ${ARGN})
  add_library(${name} INTERFACE)
  quorvel_include_root(${name} INTERFACE ${ARG_FOLDER} ROOT ${name} FILES ${ARG_FILES})
endfunction()

# quorvel_folder_library(NAME [SOURCES files...]): a static library of the folder's sources (paths
# relative to the folder), or an interface library when there are none; either way with the
# folder's include root. The sources are named, not globbed, so that adding or removing a file is
# a change of the build that shows in its history.
function(quorvel_folder_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvel_folder_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    quorvel_include_root(${name} PUBLIC ${folder})
  else()
    add_library(${name} INTERFACE)
    quorvel_include_root(${name} INTERFACE ${folder})
  endif()
endfunction()

# quorvel_install_home(COMPONENT c FOLDER f [FILES files...] [DIRECTORY dir]): installs into
# FOLDER under the home folder of whoever runs `cmake --install` ($HOME read then, not when the
# build was configured), below DESTDIR as packages want (file(INSTALL) puts it there); FILES may
# be generator expressions.
function(quorvel_install_home)
  cmake_parse_arguments(ARG "" "COMPONENT;FOLDER;DIRECTORY" "FILES" ${ARGN})
  set(destination "\$ENV{HOME}/${ARG_FOLDER}")
  if(ARG_FILES)
    install(CODE "file(INSTALL ${ARG_FILES} DESTINATION \"${destination}\")"
            COMPONENT ${ARG_COMPONENT})
  endif()
  if(ARG_DIRECTORY)
    install(CODE "file(INSTALL \"${ARG_DIRECTORY}\" DESTINATION \"${destination}\")"
            COMPONENT ${ARG_COMPONENT})
  endif()
endfunction()
