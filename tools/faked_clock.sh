# Starts a command with the local clock running on from a given moment: libfaketime through
# LD_PRELOAD, so there is no wrapper process between the caller and the program and no
# shared memory left behind. Only the clock is faked: file times stay real (fontconfig would
# otherwise rebuild its caches at every start), and so does the monotonic clock the
# program's timers run on. Sourced by tools/run.sh and the end-to-end tests.

# The library's path, or nothing (with a message) when it is not installed.
libfaketime_path() {
  local lib native
  # The machine's own architecture first: another's (i386, which Wine's programs take) cannot
  # be preloaded into this one's programs (which would then run on the real clock).
  native=$(dpkg -L "libfaketime:$(dpkg --print-architecture 2>/dev/null)" 2>/dev/null |
    grep '/libfaketime\.so\.1$')
  for lib in $native /usr/lib/faketime/libfaketime.so.1 /usr/lib/*/faketime/libfaketime.so.1; do
    [ -r "$lib" ] && { echo "$lib"; return 0; }
  done
  echo "libfaketime is not installed (Debian package libfaketime)" >&2
  return 1
}

# exec_with_faked_clock 'YYYY-MM-DD hh:mm:ss' COMMAND...: replaces the shell with COMMAND.
# With FAKED_CLOCK_STOPPED=1 the clock stays at that moment (a face that reads the same in
# every screenshot); with FAKED_CLOCK_FILE=PATH the moment is kept in that file.
exec_with_faked_clock() {
  local moment=$1 lib
  shift
  lib=$(libfaketime_path) || return 1
  [ "${FAKED_CLOCK_STOPPED:-0}" = 1 ] || moment="@$moment"
  if [ -n "${FAKED_CLOCK_FILE:-}" ]; then
    # The moment in a file, read again at every look at the clock: a test moves a stopped
    # clock to another moment by writing the file.
    echo "$moment" >"$FAKED_CLOCK_FILE"
    LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$FAKED_CLOCK_FILE FAKETIME_NO_CACHE=1 NO_FAKE_STAT=1 \
      DONT_FAKE_MONOTONIC=1 exec "$@"
  fi
  LD_PRELOAD=$lib FAKETIME="$moment" NO_FAKE_STAT=1 DONT_FAKE_MONOTONIC=1 exec "$@"
}

# libfaketime shares the faked clock with a program's children through two names in
# /dev/shm, made in the program's name; a program that dies by a signal leaves them behind.
# remove_faked_clock_leftovers PID...: removes them once those programs have ended.
remove_faked_clock_leftovers() {
  local pid
  for pid in "$@"; do rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"; done
}
