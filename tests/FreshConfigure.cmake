# Configures the source tree once into an empty folder, as a clean checkout is, and checks that
# the test list already holds every test registered outside the test programs' own lists: a test
# found only by a second configure is one CI never runs.
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DEXPECTED="a;b" -P FreshConfigure.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release
          -DPALVORO_BUILD_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
if(NOT configured EQUAL 0)
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "The fresh configure failed:\n${configure_output}")
endif()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N --test-dir "${WORK_DIR}"
  RESULT_VARIABLE listed OUTPUT_VARIABLE tests ERROR_VARIABLE tests)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest -N failed:\n${tests}")
endif()
set(missing)
foreach(name IN LISTS EXPECTED)
  if(NOT tests MATCHES "Test +#[0-9]+: ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "A fresh configure does not list: ${missing}\n${tests}")
endif()
message(STATUS "A fresh configure lists: ${EXPECTED}")
