# The Edit commands of TLXMAKE (codes 11 to 18) in the program's library, and their tests.
# Included by maker/CMakeLists.txt.
target_sources(tlxmake_lib PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/editcmd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editparts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editpick.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/edittexts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editaddq.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editaddch.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editremove.cpp)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/edit ${CMAKE_BINARY_DIR}/tests/edit)
endif()
