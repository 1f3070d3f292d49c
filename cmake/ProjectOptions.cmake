# Warnings are errors in our own code only; third-party headers come in as
# system includes and are not affected.
function(lds_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor
    -Wno-error=deprecated-declarations)
  # GCC 12 reports false -Wrestrict positives inside libstdc++'s string code at -O3.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
  # Clang's -Wconversion also takes in sign conversions, which GCC's leaves
  # out; the same code builds with both (the fuzzer is built by clang).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
endfunction()

if(LDS_SANITIZE)
  # GCC's "undefined" leaves out float-to-integer overflow; a stored 1e12
  # that reaches a cast must show.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

include(GenerateExportHeader)

# Layers that the build states. A target's include root is a folder of its own
# in the build tree (build/roots/<target>) holding one symbolic link per source
# folder of the target, named by the folder's path:
#   build/roots/automation/platform/automation -> <src>/platform/automation
# so "platform/automation/Variant.h" is found there and nothing else of the
# tree is. The root is a PUBLIC include directory, so a target sees its own
# folders and those of what it links, and an include from a layer it does not
# link fails to compile. A file added to a folder needs nothing; a new folder
# of sources is picked up from the target's sources.
set(LDS_ROOTS_DIR ${PROJECT_BINARY_DIR}/roots)

# The source folders (relative to the project) of the given files, without a
# folder that lies inside another one of the list.
function(lds_source_folders out)
  set(folders "")
  foreach(file ${ARGN})
    get_filename_component(abs ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(dir ${abs} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${rel})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(kept "")
  foreach(folder ${folders})
    set(inside FALSE)
    foreach(outer ${kept})
      string(FIND "${folder}/" "${outer}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND kept ${folder})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Gives `target` the include root made of `folders` (project-relative) as a
# usage requirement of the given kind (PUBLIC, INTERFACE or PRIVATE).
function(lds_include_root target kind)
  set(root ${LDS_ROOTS_DIR}/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${kind} $<BUILD_INTERFACE:${root}>)
  set_property(TARGET ${target} APPEND PROPERTY LDS_FOLDERS ${ARGN})
endfunction()

# Installs the public headers of `folders` under include/lds. A header is
# internal, and stays in the tree, when it is named *_p.h or when its first
# line is the banner "// Internal header: not installed." (with anything after
# it).
function(lds_install_headers)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header ${headers})
      if(header MATCHES "_p\\.h$")
        continue()
      endif()
      file(STRINGS ${PROJECT_SOURCE_DIR}/${header} first LIMIT_COUNT 1)
      if(first MATCHES "^// Internal header: not installed\\.")
        continue()
      endif()
      get_filename_component(dir ${header} DIRECTORY)
      install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lds/${dir})
    endforeach()
  endforeach()
endfunction()

# A library of ours: shared, C++20 as a usage requirement, hidden symbols but
# those marked with its export macro, a versioned project-specific file name
# (liblds_<name>.so.<major>), warnings as errors, its own include root (see
# above) and install rules for its public headers. FOLDERS adds header folders
# that hold no source of the library. NO_QT marks a library that must build
# without Qt: it links none, so a Qt include there fails to compile, and moc
# is not run for it.
function(lds_add_library name)
  cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;FOLDERS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  if(ARG_NO_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
  add_library(lds::${name} ALIAS ${name})
  string(TOLOWER ${name} lower)
  string(TOUPPER ${name} upper)
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME lds_${lower}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    EXPORT_NAME ${name}
    # Installed side by side, our libraries find each other next to themselves.
    INSTALL_RPATH "$ORIGIN")
  target_compile_features(${name} PUBLIC cxx_std_20)
  lds_source_folders(folders ${ARG_SOURCES})
  list(APPEND folders ${ARG_FOLDERS})
  lds_include_root(${name} PUBLIC ${folders})
  target_include_directories(${name} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/lds>)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  lds_set_warnings(${name})
  # <name>_export.h with <NAME>_EXPORT marks what a host, an app, a test or
  # another library may use.
  generate_export_header(${name}
    EXPORT_MACRO_NAME ${upper}_EXPORT
    EXPORT_FILE_NAME ${PROJECT_BINARY_DIR}/exports/${name}/${lower}_export.h)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/exports/${name}>)
  install(FILES ${PROJECT_BINARY_DIR}/exports/${name}/${lower}_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lds)
  lds_install_headers(${folders})
  install(TARGETS ${name} EXPORT ldsTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Header-only code of ours that several libraries build into themselves (the
# string list and keyed table templates): an interface target with its own
# include root, installed and exported like a library.
function(lds_add_header_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  add_library(lds::${name} ALIAS ${name})
  target_compile_features(${name} INTERFACE cxx_std_20)
  lds_include_root(${name} INTERFACE ${ARG_FOLDERS})
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/lds>)
  target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  # Its templates are marked with <NAME>_EXPORT, so that every library that
  # instantiates one exports its instantiation.
  string(TOLOWER ${name} lower)
  string(TOUPPER ${name} upper)
  file(WRITE ${PROJECT_BINARY_DIR}/exports/${name}/${lower}_export.h
    "#pragma once\n// Generated: each library that instantiates a template of ${name} exports\n"
    "// its instantiation.\n#define ${upper}_EXPORT __attribute__((visibility(\"default\")))\n")
  target_include_directories(${name} INTERFACE
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/exports/${name}>)
  install(FILES ${PROJECT_BINARY_DIR}/exports/${name}/${lower}_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lds)
  lds_install_headers(${ARG_FOLDERS})
  install(TARGETS ${name} EXPORT ldsTargets)
endfunction()
