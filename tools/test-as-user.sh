#!/usr/bin/env bash
# Runs the tests of a finished build once more as an ordinary user. Root passes checks of
# file modes that nobody else would, so CI, which runs as root, runs this after `make test`.
#   tools/test-as-user.sh [BUILD_DIR]        (as root; default: build)
# The user (QUORVEL_TEST_USER, default quorvel-tester) is made when missing, and removed with
# its home after the run. It gets a copy of the tree, build included, that it owns: the
# build's absolute paths are moved to the copy, file times kept, so nothing is built again.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "test-as-user.sh: run it as root" >&2; exit 1; }
tree=$(pwd -P)
build=$(realpath "${1:-build}")
case $build in "$tree"/*) ;; *) echo "test-as-user.sh: $build is not in $tree" >&2; exit 1 ;; esac
[ -f "$build/CTestTestfile.cmake" ] || { echo "test-as-user.sh: no tests in $build" >&2; exit 1; }
user=${QUORVEL_TEST_USER:-quorvel-tester}

made_user=
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --create-home --shell /bin/bash "$user"
  made_user=$user
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-as-user.XXXXXX")
cleanup() {
  rm -rf "$work"
  [ -z "$made_user" ] || userdel --remove "$made_user" 2>/dev/null ||
    echo "test-as-user.sh: could not remove the user $made_user" >&2
}
trap cleanup EXIT
copy=$work/$(basename "$tree")
cp -a "$tree" "$copy"

# Every text file of the build that names the tree names the copy instead. Keeping each
# file's time keeps make from taking the build for changed.
moved_build=$copy/${build#"$tree"/}
grep -rlIZF -- "$tree" "$moved_build" | while IFS= read -r -d '' file; do
  stamp=$(stat -c %y "$file")
  sed -i "s|$tree|$copy|g" "$file"
  touch -d "$stamp" "$file"
done
chown -R "$user:" "$work"
chmod 700 "$work"

echo "Running the tests as $user in $copy"
runuser -u "$user" -- ctest --test-dir "$moved_build" --output-on-failure -j "$(nproc)"
