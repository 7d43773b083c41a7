# Generates base/unicase_table.inc (the case tables of src/base/unicase.cpp) from
# the Unicode Character Database's UnicodeData.txt into the build folder.
set(OSTREVANE_UNICODE_DATA "/usr/share/unicode/UnicodeData.txt"
    CACHE FILEPATH "UnicodeData.txt of the Unicode Character Database (Debian package unicode-data)")

function(ostrevane_unicase_table target)
  if(NOT EXISTS "${OSTREVANE_UNICODE_DATA}")
    message(FATAL_ERROR "UnicodeData.txt not found at '${OSTREVANE_UNICODE_DATA}'. "
      "Install Debian's unicode-data package (scripts/setup does) or set OSTREVANE_UNICODE_DATA.")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/base/unicase_table.inc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/base
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unicase_table.py ${OSTREVANE_UNICODE_DATA} ${out}
    DEPENDS ${OSTREVANE_UNICODE_DATA} ${CMAKE_SOURCE_DIR}/cmake/unicase_table.py
    COMMENT "Generating the Unicode case tables")
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
