# The reporter's tests use the built program and its language files in the program folder.
add_dependencies(test_vorlix vorlix-program vorlix-texts)
if(TARGET test_vorlix_interop)
  add_dependencies(test_vorlix_interop vorlix-program vorlix-texts)
endif()
target_link_libraries(test_vorlix PRIVATE Qt6::Test)

# A program beside vorlix that fails an assertion: the whole road of an internal error.
add_executable(vorlix-test-failer ${CMAKE_CURRENT_SOURCE_DIR}/vorlix/failer/main.cc)
target_link_libraries(vorlix-test-failer PRIVATE errorreport)
set_target_properties(vorlix-test-failer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
add_dependencies(test_vorlix vorlix-test-failer)
