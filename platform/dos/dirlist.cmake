# The DOS layer's newer pieces, compiled into its objects beside the files of CMakeLists.txt: the
# directory listing (dirlist) and the printer device (printer).
target_sources(tallix_dos_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dirlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer.cpp)
