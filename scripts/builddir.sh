# shellcheck shell=bash
# The build folders' one convention, sourced by the scripts of scripts/ and bench/. Each script
# works from the repository's root whatever the current directory, and in a folder of its own
# there named after its purpose (build-media, build-bench...), or in the build folder given to
# it; it configures the folder when there is none yet and brings what it runs up to date, so
# that no script relies on another having run.
#   build=$(build_folder DIR [CMAKE_OPTION]...)   DIR made absolute, configured if missing
#   build_targets DIR TARGET...                   builds those targets in DIR
build_folder() {
  local dir source
  dir=$(realpath -m "$1")
  source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$source" -B "$dir" -G Ninja "$@" >/dev/null || return 1
  fi
  echo "$dir"
}
build_targets() {
  local dir=$1
  shift
  cmake --build "$dir" -j4 --target "$@" >/dev/null
}
