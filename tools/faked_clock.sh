# Starts a command with the local clock running on from a given moment: libfaketime through
# LD_PRELOAD, so there is no wrapper process between the caller and the program and no
# shared memory left behind. Only the clock is faked: file times stay real (fontconfig would
# otherwise rebuild its caches at every start), and so does the monotonic clock the
# program's timers run on. Sourced by tools/run.sh and the end-to-end tests.

# The library's path, or nothing (with a message) when it is not installed. The machine's own
# architecture first: another's (i386, for 32-bit Wine) cannot be loaded into the program.
libfaketime_path() {
  local lib
  for lib in "/usr/lib/$(uname -m)-linux-gnu/faketime/libfaketime.so.1" \
    /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -r "$lib" ] && { echo "$lib"; return 0; }
  done
  echo "libfaketime is not installed (Debian package libfaketime)" >&2
  return 1
}

# exec_with_faked_clock 'YYYY-MM-DD hh:mm:ss' COMMAND...: replaces the shell with COMMAND.
# With FAKED_CLOCK_STOPPED=1 the clock stays at that moment (a face that reads the same in
# every screenshot).
exec_with_faked_clock() {
  local moment=$1 lib
  shift
  lib=$(libfaketime_path) || return 1
  [ "${FAKED_CLOCK_STOPPED:-0}" = 1 ] || moment="@$moment"
  LD_PRELOAD=$lib FAKETIME="$moment" NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 exec "$@"
}

# libfaketime shares the faked clock with a program's children through two names in
# /dev/shm, made in the program's name; a program that dies by a signal leaves them behind.
# remove_faked_clock_leftovers PID...: removes them once those programs have ended.
remove_faked_clock_leftovers() {
  local pid
  for pid in "$@"; do rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"; done
}
