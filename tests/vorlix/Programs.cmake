# The reporter's tests use the built program and its language files in the program folder.
add_dependencies(test_vorlix vorlix-program vorlix-texts)
if(TARGET test_vorlix_interop)
  add_dependencies(test_vorlix_interop vorlix-program vorlix-texts)
endif()
target_link_libraries(test_vorlix PRIVATE Qt6::Test)
