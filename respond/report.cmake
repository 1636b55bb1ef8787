# TLXRESP's reports (codes 31, 33, 34, 35): tabulation, statistics, the report's lines, the
# viewer, pages, the exports and the cross-tabulation. Included by respond/CMakeLists.txt: the
# files join tlxresp_lib, which the tests link.
target_sources(tlxresp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tabulate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tabulfmt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xtabcalc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xtablines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportrpt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exporthtm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportcsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exportsps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printrpt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xtab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportcmd.cpp)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/report ${CMAKE_BINARY_DIR}/tests/report)
endif()

# The benchmark of "Send Rept. to Disk", built with the others under build/bench/.
if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/bench/report ${CMAKE_BINARY_DIR}/bench/report)
endif()
