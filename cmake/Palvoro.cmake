# One static library per folder under src/: every .cpp in the folder (and its impl/ subfolder).
# palvoro_library(<name> [USES <libs...>])
function(palvoro_library name)
  cmake_parse_arguments(ARG "" "" "USES;PUBLIC_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/impl/*.cpp)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_USES} ${ARG_PUBLIC_DEPS})
  # Error information records the base name of the raising source file.
  target_compile_definitions(${name} PRIVATE PALVORO_VERSION="${PROJECT_VERSION}")
endfunction()

# One GoogleTest executable per library: every .cpp in tests/<folder>/.
# palvoro_test(<folder> USES <libs...>)
function(palvoro_test folder)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_target test_${folder})
  add_executable(${_target} ${_sources})
  target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_target} PRIVATE ${ARG_USES} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${_target} PRIVATE
    PALVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PALVORO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${_target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
