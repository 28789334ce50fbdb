#!/usr/bin/env bash
# The ways to run one test that the documents show select tests: every `--gtest_filter=` and
# every `ctest ... -R` example in the given files lists at least one test of the build.
#   doc_examples.sh BUILD_DIR FILE...
set -u
build=$1
shift
failures=0 examples=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for doc in "$@"; do
  while IFS= read -r line; do
    examples=$((examples + 1))
    if [[ $line =~ tests/([a-z_]+)\ --gtest_filter=\'([^\']*)\' ]]; then
      program=${BASH_REMATCH[1]} filter=${BASH_REMATCH[2]}
      count=$("$build/tests/$program" --gtest_list_tests --gtest_filter="$filter" 2>&1 | grep -c '^  ')
      [ "$count" -gt 0 ] ||
        fail "$doc: '$line': $program --gtest_filter='$filter' selects no test"
    elif [[ $line =~ ctest.*-R\ ([^ ]+) ]]; then
      pattern=${BASH_REMATCH[1]}
      ctest --test-dir "$build" -N -R "$pattern" --no-tests=error >/dev/null 2>&1 ||
        fail "$doc: '$line': ctest -R $pattern selects no test"
    else
      examples=$((examples - 1))
    fi
  done < <(grep -E -e "--gtest_filter='|ctest .*-R " "$doc")
done
[ "$examples" -gt 0 ] || fail "no examples found in $*"
echo "$examples examples, $failures selecting nothing"
[ "$failures" -eq 0 ]
