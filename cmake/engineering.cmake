# The blueprint and ingredient tables are generated from the engineering data file
# (OSTREVANE_ENGINEERING_DATA), which stays outside the repository. The file is
# checked while configuring, so a missing or malformed one stops the configure
# step; the tables are regenerated whenever the file or the generator changes.
set(OSTREVANE_ENGINEERING_GENERATOR ${CMAKE_SOURCE_DIR}/cmake/engineering_tables.py)

function(ostrevane_engineering_tables out_var)
  set(data ${OSTREVANE_ENGINEERING_DATA})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${OSTREVANE_ENGINEERING_GENERATOR} --check ${data}
    RESULT_VARIABLE rc
    ERROR_VARIABLE err
    ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${err}\n"
      "The engineering tables are generated from this file; set OSTREVANE_ENGINEERING_DATA "
      "to a readable engineering.json (see README.md).")
  endif()

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated/ed/engineering_tables.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/ed
    COMMAND ${Python3_EXECUTABLE} ${OSTREVANE_ENGINEERING_GENERATOR} ${data} ${generated}
    DEPENDS ${data} ${OSTREVANE_ENGINEERING_GENERATOR}
    COMMENT "Generating the engineering tables from ${data}"
    VERBATIM)
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()
