# Embeds binary files as constant byte arrays: ostrevane_embed(target SYMBOL file ...)
# generates one source per file defining
#   extern const unsigned char SYMBOL[]; extern const std::size_t SYMBOL_size;
function(ostrevane_embed target)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args symbol file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/embed.py ${symbol} ${file} ${out}
      DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed.py
      COMMENT "Embedding ${file}")
    target_sources(${target} PRIVATE ${out})
  endwhile()
endfunction()
