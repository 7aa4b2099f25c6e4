# One precompiled header of the heaviest common includes serves every
# library of the tree. A library whose compile flags differ from the
# header's (extra definitions) simply reads the headers as text.
add_library(zib_src_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/src_pch.cpp")
target_link_libraries(zib_src_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(zib_src_pch PRIVATE
  <nlohmann/json.hpp>
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <variant> <vector>)

# zib_precompile_libraries(<dir>)
# Lets every static library defined at or below <dir> reuse that header and
# build all its sources as one translation unit: the templates and inline
# functions they share are then compiled once per library, not once per file.
function(zib_precompile_libraries dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM zib_src_pch)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
  endforeach()
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zib_precompile_libraries("${child}")
  endforeach()
endfunction()
