# The reporter's tests use the built program and its language files in the program folder.
add_dependencies(test_vorlix vorlix-program vorlix-texts)
if(TARGET test_vorlix_interop)
  add_dependencies(test_vorlix_interop vorlix-program vorlix-texts)
endif()
target_link_libraries(test_vorlix PRIVATE Qt6::Test)

# A program that fails an assertion: the whole road of an internal error. It lives with the
# tests, not among the programs in bin/; the reporter is found beside the failing program, so a
# link to the built vorlix goes beside it (vorlix itself still finds its language files in bin/).
set(_failer_dir ${CMAKE_CURRENT_BINARY_DIR}/vorlix)
add_executable(vorlix-test-failer ${CMAKE_CURRENT_SOURCE_DIR}/vorlix/failer/main.cc)
target_link_libraries(vorlix-test-failer PRIVATE errorreport)
set_target_properties(vorlix-test-failer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_failer_dir})
add_dependencies(vorlix-test-failer vorlix-program)
add_custom_command(TARGET vorlix-test-failer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:vorlix-program> ${_failer_dir}/vorlix
  VERBATIM)
add_dependencies(test_vorlix vorlix-test-failer)
target_compile_definitions(test_vorlix PRIVATE PALVORO_VORLIX_TEST_FAILER="$<TARGET_FILE:vorlix-test-failer>")

# The reporter as a program, with and without XDG_RUNTIME_DIR.
palvoro_runtime_dir_variants(vorlix_program test_vorlix ReporterProgram.*)
