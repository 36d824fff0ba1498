#!/usr/bin/env bash
# Runs every case of golden/cases.txt through YUX3_PLAN and compares what it
# prints (standard output, standard error, exit status) and the files it
# writes with golden/NAME.out, byte for byte: a restructuring must not change
# a single output by accident.
#
#   golden.sh YUX3_PLAN SOURCE_DIR [--no-plot]
#
# When an output changes on purpose, write the expected files again from the
# program as it now is and review the difference with git diff:
#
#   YUX3_UPDATE_GOLDEN=1 ctest --test-dir build -R cli_golden
#
# (or run this script directly with YUX3_UPDATE_GOLDEN=1). With --no-plot
# (a build without Qt SVG) the cases that draw are skipped.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 YUX3_PLAN SOURCE_DIR [--no-plot]" >&2
  exit 2
fi
plan="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
src="$(cd "$2" && pwd)"
golden="$src/tests/cli/golden"
with_plot=yes
[ "${3:-}" = --no-plot ] && with_plot=no
update="${YUX3_UPDATE_GOLDEN:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" LC_ALL=C.UTF-8 TZ=UTC
mkdir -p "$HOME"

# The outcome of one case: what it printed and every file it left behind.
run_case() {
  local args="$1" dir="$2"
  mkdir -p "$dir"
  cp "$src"/assets/sample/* "$golden"/*.csv "$dir"/
  local before
  before="$(cd "$dir" && ls -A)"
  local status=0
  (cd "$dir" && eval "\"\$plan\" $args" >"$work/stdout" 2>"$work/stderr") || status=$?
  printf 'exit status %d\n--- standard output\n' "$status"
  cat "$work/stdout"
  printf -- '--- standard error\n'
  cat "$work/stderr"
  local file
  for file in $(cd "$dir" && ls -A); do
    if ! grep -qxF -- "$file" <<<"$before"; then
      printf -- '--- file %s\n' "$file"
      cat "$dir/$file"
    fi
  done
}

failed=0
count=0
while read -r name args; do
  case "$name" in '' | '#'*) continue ;; esac
  if [ "$with_plot" = no ] && [[ "$args" == *--plot* ]]; then
    continue
  fi
  count=$((count + 1))
  run_case "$args" "$work/$name" >"$work/$name.out"
  if [ -n "$update" ]; then
    cp "$work/$name.out" "$golden/$name.out"
  elif ! cmp -s "$golden/$name.out" "$work/$name.out"; then
    echo "FAIL $name: yux3-plan $args"
    diff -u "$golden/$name.out" "$work/$name.out" | head -40 || true
    failed=$((failed + 1))
  fi
done <"$golden/cases.txt"

if [ -n "$update" ]; then
  echo "wrote the expected outputs of $count cases to $golden"
  exit 0
fi
echo "$((count - failed)) of $count cases print what they printed before"
[ "$failed" -eq 0 ]
