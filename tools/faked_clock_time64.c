// The 64-bit time entry points of a 32-bit glibc, passed on to clock_gettime: preloaded in
// front of the i386 libfaketime (0.9.10), which fakes only the 32-bit time_t calls, for
// programs built with 64-bit time_t (Debian 12's 32-bit Wine calls __clock_gettime64 and
// __gettimeofday64, so without this it reads the real clock). The moment is libfaketime's;
// 32-bit seconds hold every date this project fakes (before 2038).
#define _GNU_SOURCE
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

struct timespec64 {
  int64_t tv_sec;
  int32_t tv_nsec;
  int32_t pad;
};
struct timeval64 {
  int64_t tv_sec;
  int64_t tv_usec;
};

int __clock_gettime64(clockid_t clock, struct timespec64 *out) {
  struct timespec ts;
  int r = clock_gettime(clock, &ts);  // libfaketime's, being ahead of libc
  if (r == 0 && out) {
    out->tv_sec = ts.tv_sec;
    out->tv_nsec = ts.tv_nsec;
    out->pad = 0;
  }
  return r;
}

int __gettimeofday64(struct timeval64 *out, void *zone) {
  struct timespec ts;
  int r = clock_gettime(CLOCK_REALTIME, &ts);
  (void)zone;
  if (r == 0 && out) {
    out->tv_sec = ts.tv_sec;
    out->tv_usec = ts.tv_nsec / 1000;
  }
  return r;
}

int64_t __time64(int64_t *out) {
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return -1;
  if (out) *out = ts.tv_sec;
  return ts.tv_sec;
}
