# Writes link_graph.txt into the build folder: every target defined in the source tree,
# with its folder, its sources and what it links, as this configuration has them.
# scripts/check_includes reads it to hold each file's includes to what its library links.
#
#   root <the source tree>
#   target <name> <type> <folder>
#   source <file>          one line a source, as the target lists it
#   link <entry>           LINK_LIBRARIES: what the target itself links
#   interface <entry>      INTERFACE_LINK_LIBRARIES: what its users link through it;
#                          a private link of a static library reads $<LINK_ONLY:name>
function(ostrevane_write_link_graph file)
  set(lines "root\t${CMAKE_SOURCE_DIR}\n")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${dir}" inside)
    if(NOT inside)
      continue()  # a third party's folder (the Windows build's googletest)
    endif()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      get_target_property(folder ${t} SOURCE_DIR)
      string(APPEND lines "target\t${t}\t${type}\t${folder}\n")
      foreach(property SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${t} ${property})
        if(NOT values)
          continue()
        endif()
        set(key ${property})
        string(REPLACE "INTERFACE_LINK_LIBRARIES" "interface" key ${key})
        string(REPLACE "LINK_LIBRARIES" "link" key ${key})
        string(REPLACE "SOURCES" "source" key ${key})
        foreach(value IN LISTS values)
          string(APPEND lines "${key}\t${value}\n")
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()

ostrevane_write_link_graph(${CMAKE_BINARY_DIR}/link_graph.txt)
