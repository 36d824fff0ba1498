#!/usr/bin/env bash
# Runs every example of the README and the manual pages the way a reader types
# it, and compares what it prints with what the text shows.
#
#   examples.sh YUX3_PLAN SOURCE_DIR [--no-plot]
#
# An example is a command block: in markdown a fenced block, in a manual page
# an .EX/.EE block, that holds lines beginning with "$ ". Each such line is a
# command; the lines after it, up to the next command, are what it prints
# (standard output and standard error as a terminal shows them, one after the
# other). A shown line "..." stands for any number of lines. A command must
# succeed unless the next command is "echo $?", which shows its status.
#
# Each block runs in one bash, from a fresh start folder that holds a copy of
# the sample files (setting.txt, the star fields, the target list) and, for
# the commands that name them from the source tree's top folder, the same
# files under assets/sample/. HOME is a fresh folder too, and YUX3_PLAN's
# folder comes first on PATH.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 YUX3_PLAN SOURCE_DIR [--no-plot]" >&2
  exit 2
fi
plan="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
src="$2"
with_plot=yes
[ "${3:-}" = --no-plot ] && with_plot=no
docs=("$src/README.md" "$src/packaging/yux3.1" "$src/packaging/yux3-plan.1")

# What the docs show but this test does not run, and why.
declare -A not_run=(
  ['scripts/run    # installs what is missing, builds the window yux3 only, starts it in build/run']='installs packages as root and opens the window, which needs a display'
  ['scripts/test   # builds everything (warnings are errors), then runs every test']='runs this test among the others'
  ['scripts/package']='installs packages as root and builds the package for minutes; lintian checks it'
  ['sudo apt-get install ./build-package/yux3_2.50_amd64.deb']='needs root and the package scripts/package makes'
  ['cmake --build build --target yux3-plan']='builds in the source tree; this test runs the yux3-plan it is given'
  ['export PATH="$PWD/build/src/cli:$PATH"']='this test puts the yux3-plan it is given first on PATH itself'
  ['yux3']='opens the window, which needs a display'
)
declare -A not_run_seen=()

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the examples of a document as tagged lines: "B FILE:LINE" opens a
# block, "C TEXT" is a command, "O TEXT" a line of its shown output.
extract() {
  awk -v name="$(basename "$1")" '
    function fail(msg) { printf "%s:%d: %s\n", name, FNR, msg > "/dev/stderr"; bad = 1; exit 1 }
    # The few escapes an example in a manual page uses, as man shows them.
    function deroff(s,    out, c, i) {
      out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c != "\\") { out = out c; continue }
        c = substr(s, ++i, 1)
        if (c == "-") out = out "-"
        else if (c == "e" || c == "\\") out = out "\\"
        else if (c == "&") out = out ""
        else if (substr(s, i, 3) == "(aq") { out = out "\047"; i += 2 }
        else fail("unknown escape \\" c " in an example")
      }
      return out
    }
    function flush(    i, seen) {
      seen = 0
      for (i = 1; i <= n; i++) if (substr(lines[i], 1, 2) == "$ ") seen = 1
      if (seen) {
        if (substr(lines[1], 1, 2) != "$ ") fail("output before the first command of the block at line " start)
        printf "B %s:%d\n", name, start
        for (i = 1; i <= n; i++)
          if (substr(lines[i], 1, 2) == "$ ") printf "C %s\n", substr(lines[i], 3)
          else printf "O %s\n", lines[i]
      }
      n = 0
    }
    roff && /^\.EX/ { inblock = 1; start = FNR + 1; n = 0; next }
    roff && /^\.EE/ { inblock = 0; flush(); next }
    roff && inblock && /^[.\047]/ { next }  # a request, not text
    roff && inblock { lines[++n] = deroff($0); next }
    !roff && match($0, /^ *```/) {
      if (!inblock) { inblock = 1; indent = RLENGTH - 3; start = FNR + 1; n = 0 }
      else { inblock = 0; flush() }
      next
    }
    !roff && inblock {
      line = $0
      if (substr(line, 1, indent) ~ /^ *$/) line = substr(line, indent + 1)
      lines[++n] = line
      next
    }
    END { if (!bad && inblock) fail("a block is not closed") }
  ' roff="$([[ "$1" == *.[0-9] ]] && echo 1 || echo 0)" "$1"
}

# True when the output in file $2 is what the lines of file $1 show.
matches() {
  awk '
    FNR == NR { want[++nw] = $0; next }
    { got[++ng] = $0 }
    function m(i, j,    k) {
      if (i > nw) return j > ng
      if (want[i] == "...") {
        for (k = j; k <= ng + 1; k++) if (m(i + 1, k)) return 1
        return 0
      }
      return j <= ng && want[i] == got[j] && m(i + 1, j + 1)
    }
    END { exit m(1, 1) ? 0 : 1 }
  ' "$1" "$2"
}

failures=0
blocks=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Runs the commands of one block (files $dir/cmd.N, $dir/want.N, $dir/at.N),
# then checks each one's output and exit status.
run_block() {
  local where="$1" count="$2" dir="$3"
  blocks=$((blocks + 1))
  if [ "$with_plot" = no ] && grep -q -- '--plot' "$dir"/cmd.*; then
    echo "not run: $where (this yux3-plan was built without the plot writer)"
    return
  fi
  local start="$dir/start" home="$dir/home"
  mkdir -p "$start/assets/sample" "$home"
  cp "$src"/assets/sample/* "$start/"
  cp "$src"/assets/sample/* "$start/assets/sample/"

  local script="$dir/script.sh" i cmd
  echo "cd \"$start\"" >"$script"
  for ((i = 1; i <= count; i++)); do
    cmd="$(cat "$dir/cmd.$i")"
    if [ -n "${not_run[$cmd]+set}" ]; then
      not_run_seen[$cmd]=1
      continue
    fi
    # The braces keep a cd for the next command, and "$?" stays the status.
    printf '{\n%s\n} >"%s" 2>&1 </dev/null\nrc=$?; echo $rc >"%s"; (exit $rc)\n' \
      "$cmd" "$dir/got.$i" "$dir/rc.$i" >>"$script"
  done
  env HOME="$home" PATH="$(dirname "$plan"):$PATH" LC_ALL=C TZ=UTC \
    timeout 120 bash --norc --noprofile "$script" </dev/null >"$dir/script.out" 2>&1 ||
    true

  for ((i = 1; i <= count; i++)); do
    cmd="$(cat "$dir/cmd.$i")"
    [ -n "${not_run[$cmd]+set}" ] && continue
    local at
    at="$(cat "$dir/at.$i")"
    if [ ! -f "$dir/rc.$i" ]; then
      fail "$at: \$ $cmd: did not finish"
      cat "$dir/script.out"
      continue
    fi
    if ! matches "$dir/want.$i" "$dir/got.$i"; then
      fail "$at: \$ $cmd: the output differs from the text (- shown, + printed):"
      diff -u --label shown --label printed "$dir/want.$i" "$dir/got.$i" | tail -n +3 || true
    fi
    local rc next=""
    rc="$(cat "$dir/rc.$i")"
    [ -f "$dir/cmd.$((i + 1))" ] && next="$(cat "$dir/cmd.$((i + 1))")"
    if [ "$rc" != 0 ] && [ "$next" != 'echo $?' ]; then
      fail "$at: \$ $cmd: exit status $rc (show it with \"echo \$?\" when it is meant)"
    else
      echo "ok   $at: \$ $cmd"
    fi
  done
}

for doc in "${docs[@]}"; do
  found=0
  n=0
  dir=""
  where=""
  while IFS= read -r tagged; do
    tag="${tagged:0:1}"
    text="${tagged:2}"
    case "$tag" in
      B)
        [ -n "$dir" ] && run_block "$where" "$n" "$dir"
        found=1
        where="$text"
        n=0
        dir="$(mktemp -d "$work/block.XXXX")"
        ;;
      C)
        n=$((n + 1))
        printf '%s' "$text" >"$dir/cmd.$n"
        : >"$dir/want.$n"
        echo "$where (command $n)" >"$dir/at.$n"
        ;;
      O)
        printf '%s\n' "$text" >>"$dir/want.$n"
        ;;
      *)
        fail "$doc: its examples cannot be read"
        ;;
    esac
  done < <(extract "$doc" || echo "X")
  [ -n "$dir" ] && run_block "$where" "$n" "$dir"
  [ "$found" = 1 ] || fail "$doc: no examples found"
done

for cmd in "${!not_run[@]}"; do
  if [ -z "${not_run_seen[$cmd]+set}" ]; then
    fail "not found in the docs any more, drop it from the list: $cmd"
  else
    echo "not run: \$ $cmd (${not_run[$cmd]})"
  fi
done

echo "$blocks example blocks, $failures failures"
[ "$failures" = 0 ]
