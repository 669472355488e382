# One static library per folder under src/: every .cpp in the folder (and its impl/ subfolder),
# and in each of the named subsystem folders (and their impl/).
# palvoro_library(<name> [SUBDIRS <folders...>] [USES <libs...>])
function(palvoro_library name)
  cmake_parse_arguments(ARG "" "" "USES;PUBLIC_DEPS;SUBDIRS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/impl/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/impl/*.cpp)
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_globs})
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_USES} ${ARG_PUBLIC_DEPS})
  # Error information records the base name of the raising source file.
  target_compile_definitions(${name} PRIVATE PALVORO_VERSION="${PROJECT_VERSION}")
endfunction()

# One GoogleTest executable per library: every .cpp in tests/<folder>/ and its subfolders. Sources named
# *InteropTest.cpp (tests that read our output with an outside tool) form a second program,
# test_<folder>_interop, whose tests carry the CTest label "interop".
# palvoro_test(<folder> USES <libs...>)
function(palvoro_test folder)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  set(_plain)
  set(_interop)
  foreach(src ${_all})
    if(src MATCHES "InteropTest\\.cpp$")
      list(APPEND _interop ${src})
    else()
      list(APPEND _plain ${src})
    endif()
  endforeach()
  if(_plain)
    _palvoro_test_program(test_${folder} "" "${_plain}" "${ARG_USES}")
  endif()
  if(_interop)
    _palvoro_test_program(test_${folder}_interop interop "${_interop}" "${ARG_USES}")
  endif()
endfunction()

function(_palvoro_test_program target label sources uses)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${uses} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    PALVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PALVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(label)
    list(APPEND _props LABELS ${label})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${_props})
endfunction()
