# The Edit commands of TLXMAKE (codes 11 to 18) in the program's library, and their tests.
# Included by maker/CMakeLists.txt.
target_sources(tlxmake_lib PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/standin.cpp)
target_link_libraries(tlxmake_lib PUBLIC notinrel)

if(BUILD_TESTING)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/edit ${CMAKE_BINARY_DIR}/tests/edit)
endif()
