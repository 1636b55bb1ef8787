# The edits of a survey's profile (TLXMAKE's 11 to 18): their tests, and their dialogues in the
# program's library once it is there. Included from the top CMakeLists.txt.
if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/edit ${CMAKE_BINARY_DIR}/tests/edit)
endif()
