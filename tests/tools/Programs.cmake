# The tool tests run the built programs, over fixtures they make and over the demo study.
# The readers' tests (test_tools_interop) run them as well.
set(_tools study-builder study-dump study-pages study-export jovstat-dump pldb-build pldb-dump btx-builder)
foreach(target test_tools test_tools_interop)
  if(NOT TARGET ${target})
    continue()
  endif()
  foreach(tool ${_tools})
    if(TARGET ${tool})
      string(MAKE_C_IDENTIFIER ${tool} _name)
      string(TOUPPER ${_name} _name)
      target_compile_definitions(${target} PRIVATE PALVORO_TOOL_${_name}="$<TARGET_FILE:${tool}>")
      add_dependencies(${target} ${tool})
    endif()
  endforeach()
  target_compile_definitions(${target} PRIVATE PALVORO_DEMO_STUDY="${PROJECT_BINARY_DIR}/samples/Demo.Palvoro"
    PALVORO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # study-pages reads the language databases beside the programs.
  add_dependencies(${target} demo-study language-databases)
endforeach()

# The tools as programs, with and without XDG_RUNTIME_DIR.
palvoro_runtime_dir_variants(tool_programs test_tools ToolProgramsTest.*)
