/* Loaded into a program under test (LD_PRELOAD): counts the steps by which the program changes
 * files (each write, flush to the device, rename, link, unlink and cut) and kills the program
 * with SIGKILL at one of them, so that a test can interrupt a save at every step.
 *
 *   TALLIX_KILL_AT     the step to die at (from 1); 0 or unset: none
 *   TALLIX_KILL_MODE   "before": the step is not done; "after": done; "half": a write puts out
 *                      half its bytes (the other steps as "before"); "fail" and "full": the
 *                      program is not killed, the step fails instead with an input/output error
 *                      or with "no space left on the device"
 *   TALLIX_KILL_COUNT  a file that receives the number of steps taken, at the program's end
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long steps, killat = -1;
static int mode; /* 0 before, 1 after, 2 half, 3 fail, 4 full */

static void setup(void) {
  const char* a = getenv("TALLIX_KILL_AT");
  const char* m = getenv("TALLIX_KILL_MODE");
  killat = a ? atol(a) : 0;
  mode = !m                        ? 0
         : strcmp(m, "after") == 0 ? 1
         : strcmp(m, "half") == 0  ? 2
         : strcmp(m, "fail") == 0  ? 3
         : strcmp(m, "full") == 0  ? 4
                                   : 0;
}

/* 1 when this step is the one to die at */
static int due(void) {
  if (killat < 0) setup();
  return ++steps == killat;
}

static void die(void) {
  kill(getpid(), SIGKILL);
  for (;;) pause();
}

#define REAL(ret, name, ...) \
  static ret (*real)(__VA_ARGS__); \
  if (!real) real = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, name)

/* The step fails instead of being done. */
#define FAIL(r) \
  do { \
    errno = mode == 4 ? ENOSPC : EIO; \
    return r; \
  } while (0)

/* A step: die before it, or do it and die after it, or fail it. */
#define STEP(call) \
  do { \
    int d = due(); \
    if (d && mode >= 3) FAIL(-1); \
    if (d && mode != 1) die(); \
    __typeof__(call) r = call; \
    if (d) die(); \
    return r; \
  } while (0)

ssize_t write(int fd, const void* buf, size_t n) {
  REAL(ssize_t, "write", int, const void*, size_t);
  int d = due();
  if (d && mode >= 3) FAIL(-1);
  if (d && mode == 2 && n > 1) {
    real(fd, buf, n / 2);
    die();
  }
  if (d && mode != 1) die();
  ssize_t r = real(fd, buf, n);
  if (d) die();
  return r;
}

int fsync(int fd) {
  REAL(int, "fsync", int);
  STEP(real(fd));
}

int fdatasync(int fd) {
  REAL(int, "fdatasync", int);
  STEP(real(fd));
}

int rename(const char* a, const char* b) {
  REAL(int, "rename", const char*, const char*);
  STEP(real(a, b));
}

int renameat(int fa, const char* a, int fb, const char* b) {
  REAL(int, "renameat", int, const char*, int, const char*);
  STEP(real(fa, a, fb, b));
}

int link(const char* a, const char* b) {
  REAL(int, "link", const char*, const char*);
  STEP(real(a, b));
}

int unlink(const char* a) {
  REAL(int, "unlink", const char*);
  STEP(real(a));
}

int remove(const char* a) {
  REAL(int, "remove", const char*);
  STEP(real(a));
}

int ftruncate(int fd, off_t len) {
  REAL(int, "ftruncate", int, off_t);
  STEP(real(fd, len));
}

__attribute__((destructor)) static void report(void) {
  const char* f = getenv("TALLIX_KILL_COUNT");
  if (!f) return;
  FILE* o = fopen(f, "w");
  if (!o) return;
  fprintf(o, "%ld\n", steps);
  fclose(o);
}
