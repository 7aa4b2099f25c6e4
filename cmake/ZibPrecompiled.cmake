# Two precompiled headers of the heaviest common includes serve every
# library of the tree: the standard library alone, and the standard library
# with the JSON library. A header is not free: whatever it instantiates is
# instantiated again in every translation unit that reads it, so a library
# that does not use JSON reads the smaller one. A library whose compile
# flags differ from the headers' (extra definitions) simply reads the
# headers as text.
set(ZIB_STANDARD_HEADERS
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <variant> <vector>)

add_library(zib_src_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/src_pch.cpp")
target_precompile_headers(zib_src_pch PRIVATE ${ZIB_STANDARD_HEADERS})

add_library(zib_src_json_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/src_pch.cpp")
target_link_libraries(zib_src_json_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(zib_src_json_pch PRIVATE <nlohmann/json.hpp> ${ZIB_STANDARD_HEADERS})

# zib_sees_json(<target> <result variable>)
# Whether the sources of <target> can include the JSON library: it links
# it, or a library it links does so publicly. A library linked only
# privately by another one is not visible to <target>'s sources.
function(zib_sees_json target result)
  set(${result} FALSE PARENT_SCOPE)
  get_target_property(pending ${target} LINK_LIBRARIES)
  if(NOT pending)
    return()
  endif()
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR current MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "nlohmann_json::nlohmann_json")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${current})
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND pending ${interface})
      endif()
    endif()
  endwhile()
endfunction()

# zib_precompile_libraries(<dir>)
# Lets every static library defined at or below <dir> reuse one of those
# headers and build all its sources as one translation unit: the templates
# and inline functions they share are then compiled once per library, not
# once per file.
function(zib_precompile_libraries dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      zib_sees_json(${target} uses_json)
      if(uses_json)
        target_precompile_headers(${target} REUSE_FROM zib_src_json_pch)
      else()
        target_precompile_headers(${target} REUSE_FROM zib_src_pch)
      endif()
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
  endforeach()
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zib_precompile_libraries("${child}")
  endforeach()
endfunction()
