# zib_add_child_directories(<dir>)
# Adds every direct child folder of <dir> that has a CMakeLists.txt, in name
# order, so that a new module is picked up by creating its folder.
function(zib_add_child_directories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${dir}/${child}" AND EXISTS "${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()
