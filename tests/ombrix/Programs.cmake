# The browser's tests: offscreen widgets over the sample study, the shipped language databases
# beside the test program (where the loader looks), the tree dump and the program itself.
target_link_libraries(test_ombrix PRIVATE Qt6::Test studybuilder studydump studyexport pldbbuild)
target_compile_definitions(test_ombrix PRIVATE
  PALVORO_DEMO_STUDY="${PROJECT_BINARY_DIR}/samples/Demo.Palvoro"
  PALVORO_STUDY_DUMP="$<TARGET_FILE:study-dump>"
  PALVORO_OMBRIX_PROGRAM="$<TARGET_FILE:palvoro-ombrix>"
  PALVORO_PLDB_BUILD="$<TARGET_FILE:pldb-build>")
add_dependencies(test_ombrix demo-study study-dump language-databases palvoro-ombrix pldb-build)
foreach(db PalvoroOmbrix PalvoroCommon PalvoroItemDesc)
  add_custom_command(TARGET test_ombrix POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/bin/${db}.pldb $<TARGET_FILE_DIR:test_ombrix>
    VERBATIM)
endforeach()


# The real program under an X server of each run's own (Xvfb).
if(XVFB)
  add_test(NAME ombrix_program COMMAND test_ombrix --gtest_filter=ProgramTest.*)
  set_tests_properties(ombrix_program PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PALVORO_XVFB_RUNS=1"
    RESOURCE_LOCK xvfb LABELS pictures TIMEOUT 240)
else()
  palvoro_skipped_test(ombrix_program "Xvfb is not installed (scripts/install-deps)")
endif()

# The grid's number texts once more under a Norwegian LC_NUMERIC, which LC_ALL does not override.
add_test(NAME ombrix_grid_nb_NO COMMAND test_ombrix --gtest_filter=DataGridTest.CellTexts*)
set_tests_properties(ombrix_grid_nb_NO PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=;LC_NUMERIC=nb_NO.UTF-8")

# The data tab's picture on a real X screen, one xvfb at a time.
if(XVFB_RUN)
  add_test(NAME ombrix_grid_picture
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_ombrix> --gtest_filter=DataGridPicture.*)
  set_tests_properties(ombrix_grid_picture PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/components/lsan.supp"
    RESOURCE_LOCK xvfb LABELS pictures TIMEOUT 120)
else()
  palvoro_skipped_test(ombrix_grid_picture "xvfb-run is not installed (scripts/install-deps)")
endif()

# The progress form of an export over its modal dialog on a real X screen: the transient-for
# window the server holds, which window managers keep beneath the form; and what the server
# shows of the form when the work starts, which it maps a moment after the show.
find_program(XPROP xprop)
if(XVFB_RUN AND XPROP)
  add_test(NAME ombrix_progress_on_x
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_ombrix>
      --gtest_filter=ExportActionsTest.TheProgressFormStandsOverTheWindowThatStartedTheExport:ExportActionsTest.TheProgressFormIsOnTheScreenBefore*:ExportActionsTest.NoProgressFormStandsBehind*:MainFormTest.TheProgressForm*)
  set_tests_properties(ombrix_progress_on_x PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/components/lsan.supp"
    RESOURCE_LOCK xvfb LABELS pictures TIMEOUT 120)
else()
  palvoro_skipped_test(ombrix_progress_on_x "xvfb-run or xprop is not installed (scripts/install-deps)")
endif()

# The browser's exports read by outside readers: the same offscreen window and language
# databases, the Statistica stand-in library of the writer's tests.
if(TARGET test_ombrix_interop)
  target_sources(test_ombrix_interop PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/ombrix/OmbrixTesting.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ombrix/ExportTesting.cpp)
  target_link_libraries(test_ombrix_interop PRIVATE Qt6::Test studydump studyexport)
  target_compile_definitions(test_ombrix_interop PRIVATE
    PALVORO_DEMO_STUDY="${PROJECT_BINARY_DIR}/samples/Demo.Palvoro"
    FAKE_STADEV_PATH="$<TARGET_FILE:fake_stadev>")
  add_dependencies(test_ombrix_interop demo-study language-databases fake_stadev)
  foreach(db PalvoroOmbrix PalvoroCommon PalvoroItemDesc)
    add_custom_command(TARGET test_ombrix_interop POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/bin/${db}.pldb $<TARGET_FILE_DIR:test_ombrix_interop>
      VERBATIM)
  endforeach()
endif()
