# TLXRESP's reports (codes 31, 33, 34, 35): tabulation, statistics, the report's lines, the
# viewer, pages, the exports and the cross-tabulation. Included by respond/CMakeLists.txt; the
# logic sits in tlxresp_report, which the tests link.
add_library(tlxresp_report STATIC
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
  ${CMAKE_CURRENT_LIST_DIR}/exportsps.cpp)
target_include_directories(tlxresp_report PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tlxresp_report PUBLIC tallix_survey tallix_screens tallix_toolkit
  tallix_console tallix_dos)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/report ${CMAKE_BINARY_DIR}/tests/report)
endif()
