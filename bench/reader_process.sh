#!/usr/bin/env bash
# Times whole headless runs of the tale process on a small story with three pictures: to its
# first key wait, and through every page; prints wall time and peak memory of each. Then the
# start-up against a C hello world built here with the same compiler family: RUNS pairs, the
# two run in turn, and the medians of each one's wall time and peak memory, with the ratios and
# whether they meet the goals (at most twice the hello world's time, three times its memory);
# beside them, the same hello world in C++, what the shared C++ runtime costs before main.
# Then the terminal reading's start-up: tale on a pseudo-terminal that answers its device
# attributes query as a terminal without images would, timed from the start of the process to
# its first screen (its first key wait), against the hello world's line on the same terminal.
# Pin it to cores with taskset; the ratios compare runs taken side by side.
# Usage: reader_process.sh [TALE] [RUNS]
set -euo pipefail
tale=${1:-$(dirname "$0")/../build/tale}
runs=${2:-21}
story=$(mktemp -d)
trap 'rm -rf "$story"' EXIT
printf 'A Bench Story\0Nobody\0Timed\0' >"$story/credits"
printf '\xF6\x50\x44\x30\x20\xF4\x0C\x50\x44\xFF' >"$story/banner"
printf '\xF5\x10\x20\x40\x30\xF4\x03\x20\x30\xF6\x60\x40\x20\x18\xF4\x09\x60\x40\xFF' >"$story/A.PIC"
printf '\xF0\x00\x60\x9F\x60\xF4\x02\x50\x70\xF4\x0B\x50\x10\xFF' >"$story/B.PIC"
printf '\xF6\x50\x44\x40\x30\xF4\x04\x50\x44\xFF' >"$story/C.PIC"
sentence='The quick brown fox jumps over the lazy dog again and again. '
text=''
for page in 0 1 2 3 4 5 6 7 8 9; do
  case $page in 0) text+=']A[' ;; 3) text+=']B[' ;; 6) text+=']C[' ;; esac
  text+="$sentence$sentence$sentence$sentence"$'\r'
done
printf '%s' "$text" >"$story/story"
keys=n$(printf ',space%.0s' $(seq 40))
for run in "first wait:--keys n" "whole reading:--keys $keys"; do
  label=${run%%:*}
  args=${run#*:}
  start=$EPOCHREALTIME
  # shellcheck disable=SC2086
  /usr/bin/time -o "$story/time" -f "%M" "$tale" --frontend headless $args "$story"
  end=$EPOCHREALTIME
  echo "$label: $(echo "($end - $start) * 1000" | bc -l | cut -c1-5) ms, $(cat "$story/time") KB peak"
done

printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$story/hello.c"
${CC:-cc} -O2 -o "$story/hello" "$story/hello.c"
# The floor for a program on the shared C++ runtime, as tale is: the same hello world built
# as C++ and linked with libstdc++, which loads it and libm and libgcc_s and binds them.
printf '#include <cstdio>\n#include <string>\nint main(int, char** argv) {\n  std::puts(std::string(argv[0]).c_str());\n}\n' \
  >"$story/hello_cpp.cpp"
${CXX:-c++} -O2 -o "$story/hello_cpp" "$story/hello_cpp.cpp"
# The start-up pairs: the hello worlds and tale run in turn, each timed from its spawn until it
# is reaped; then each again under /usr/bin/time for its peak memory (apart, so that the time's
# own start is not in the wall time).
python3 - "$runs" "$story/hello" "$tale" "$story" "$story/hello_cpp" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
runs, hello, tale, story, hello_cpp = int(sys.argv[1]), *sys.argv[2:]
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
def wall(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    if os.waitpid(pid, 0)[1] != 0:
        sys.exit(argv[0] + " failed")
    return (time.perf_counter() - start) * 1000
def peak(argv):
    with tempfile.NamedTemporaryFile("r") as kb:
        subprocess.run(["/usr/bin/time", "-o", kb.name, "-f", "%M"] + argv, check=True,
                       stdout=subprocess.DEVNULL)
        return int(kb.read())
def both(argv):
    return wall(argv), peak(argv)
reading = [tale, "--frontend", "headless", "--keys", "n", story]
pairs = [(both([hello]), both(reading), both([hello_cpp])) for _ in range(runs)]
def median(which, field):
    return statistics.median(pair[which][field] for pair in pairs)
def line(what, unit, places, ours, theirs, goal):
    ratio = ours / theirs
    verdict = "met" if ratio <= goal else "not met"
    print(f"{what} to the first key wait: {ours:.{places}f} {unit}; hello world "
          f"{theirs:.{places}f} {unit}; ratio {ratio:.3f} (goal at most {goal}: {verdict})")
line("start-up", "ms", 3, median(1, 0), median(0, 0), 2)
line("peak memory", "KB", 0, median(1, 1), median(0, 1), 3)
print(f"the C++ hello world on the shared runtime: {median(2, 0):.3f} ms, "
      f"{median(2, 0) / median(0, 0):.3f} of the hello world's time; {median(2, 1):.0f} KB, "
      f"{median(2, 1) / median(0, 1):.3f} of its memory")
PY

# The median time in milliseconds from starting a command on a pseudo-terminal until it has
# written `until`; then it is sent Ctrl+C and reaped.
terminal_ms() {
  python3 - "$runs" "$@" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, termios, time
runs, until, argv = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3:]
times = []
for _ in range(runs):
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("DISPLAY", None)
        os.environ.pop("TMUX", None)
        os.execv(argv[0], argv)
    seen, answered = b"", False
    while until not in seen:
        if not select.select([fd], [], [], 5)[0]:
            sys.exit("no " + until.decode() + " in time from " + argv[0])
        try:
            seen += os.read(fd, 65536)
        except OSError:
            break
        if not answered and b"\x1b[c" in seen:
            os.write(fd, b"\x1b[?62;22c")
            answered = True
    times.append((time.perf_counter() - start) * 1000)
    try:
        os.write(fd, b"\x03")
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
print(statistics.median(times))
PY
}
hello_terminal=$(terminal_ms hello "$story/hello")
first_terminal=$(terminal_ms RGB "$tale" --frontend terminal "$story")
printf 'terminal start-up to the first key wait: %.2f ms; hello world %.2f ms; ratio %.1f\n' \
  "$first_terminal" "$hello_terminal" "$(echo "$first_terminal / $hello_terminal" | bc -l)"
