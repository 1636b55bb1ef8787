// Whether two DOS paths lead to one and the same file: the check before a file is written from
// another (a copy onto itself would empty it) or two inputs are taken for two files; and whether
// two files hold the same bytes.
#pragma once

namespace dos {

// True when `a` and `b`, each found as the DOS path mapping finds it (the case of its letters
// aside, blanks at the ends of names dropped), are one existing file: the same file on the disk,
// whatever the spelling, a hard link or a symbolic link at `a` included. A symbolic link standing
// at `b` is a file of its own, which writing `b` replaces, whatever it points at. False when
// either is not there or lies on a drive that is not ready.
bool same_file(const char* a, const char* b);

// True when `a` and `b` can both be read to their ends and hold the same bytes (one file under
// two paths included). False when either is not there or cannot be read.
bool same_bytes(const char* a, const char* b);

}  // namespace dos
