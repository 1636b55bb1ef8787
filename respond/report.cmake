# TLXRESP's report commands (codes 31, 33, 34, 35): the viewer, printing, "Send Rept. to Disk"
# and the crosstab dialogue, on the report library (report/). Included by
# respond/CMakeLists.txt: the files join tlxresp_lib, which the tests link.
target_sources(tlxresp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printrpt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xtab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportcmd.cpp)
target_link_libraries(tlxresp_lib PUBLIC tallix_report)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/report ${CMAKE_BINARY_DIR}/tests/report)
endif()

# The benchmark of "Send Rept. to Disk", built with the others under build/bench/.
if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/bench/report ${CMAKE_BINARY_DIR}/bench/report)
endif()
