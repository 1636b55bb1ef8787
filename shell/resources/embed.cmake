# Turns a resource file into a header holding its bytes, so that the file is compiled into the
# program: cmake -DIN=<file> -DOUT=<header> -DNAME=<array name> -P embed.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
get_filename_component(fname "${IN}" NAME)
file(WRITE "${OUT}.tmp"
  "// The bytes of ${fname}, made from the file at build time.\n"
  "#pragma once\n"
  "inline constexpr unsigned char ${NAME}[] = {\n${bytes}\n};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
