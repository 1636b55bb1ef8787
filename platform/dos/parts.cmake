# The DOS layer's parts added beside the files of CMakeLists.txt, compiled into its objects: the
# directory listing (dirlist), the printer device (printer), the check for one file under two
# paths (samefile), the CRC-32 (crc) and files changed where they stand (commit).
target_sources(tallix_dos_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dirlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/samefile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commit.cpp)
