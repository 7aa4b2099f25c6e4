# One precompiled header of the heaviest common includes serves every
# library of the tree. A library whose compile flags differ from the
# header's (extra definitions) simply reads the headers as text.
add_library(zib_src_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/src_pch.cpp")
target_link_libraries(zib_src_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(zib_src_pch PRIVATE
  <nlohmann/json.hpp>
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <variant> <vector>)

# Sources that share a private name (a helper in an unnamed namespace) with
# another source of their library: each is compiled on its own, the rest of
# the library eight sources to a translation unit.
set(ZIB_SEPARATE_SOURCES
  kelmor/src/domain/client/signing.cpp
  kelmor/src/domain/token_manager/token_refresh.cpp
  kelmor/src/handler/high_level/commands/mv_recursive.cpp
  kelmor/src/handler/high_level/commands/rm_recursive.cpp
  kelmor/src/handler/high_level/commands/sync_command.cpp
  kelmor/src/handler/meta/mcp_tool_argv.cpp
  kelmor/src/handler/meta/skill_pack.cpp
  zib-core/src/platform/http/redaction.cpp
  src/lib/help_rewrite.cpp
  src/lib/root_describe.cpp
  zib/src/handler/common/runtime.cpp)
list(TRANSFORM ZIB_SEPARATE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")

# zib_precompile_libraries(<dir>)
# Lets every static library defined at or below <dir> reuse that header and
# build eight of its sources to a translation unit (the sources listed above
# each on its own).
function(zib_precompile_libraries dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_precompile_headers(${target} REUSE_FROM zib_src_pch)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
      set(separate "")
      foreach(source IN LISTS sources)
        if(source IN_LIST ZIB_SEPARATE_SOURCES)
          list(APPEND separate "${source}")
        endif()
      endforeach()
      if(separate)
        set_source_files_properties(${separate} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zib_precompile_libraries("${child}")
  endforeach()
endfunction()
