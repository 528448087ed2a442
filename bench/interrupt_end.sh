#!/usr/bin/env bash
# How soon a long command ends after SIGINT while it writes thousands of files into its staging
# folder, and how long until what it made is gone: `tale unbuild`, `tale build` and
# `tale export --web` (when the tale carries the web page) of a story of PICTURES one-byte
# pictures (20,000 unless told), signalled once a quarter of the files are written. Each run must die of the signal and leave the output folder's parent as
# it was. Prints, per command, the median and the slowest of RUNS runs.
# Usage: interrupt_end.sh [TALE] [CORES] [PICTURES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tale=${1:-$root/build/tale}
cores=${2:-2}
pictures=${3:-20000}
runs=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tale" build "$root/stories/default" -o "$work/story" 2>/dev/null
mkdir "$work/many"
cp "$work/story/credits" "$work/story/banner" "$work/many/"
printf 'Once.\r' >"$work/many/story"
python3 - "$tale" "$cores" "$pictures" "$runs" "$work" <<'PY'
import os, signal, statistics, subprocess, sys, time
tale, cores, pictures, runs, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
many = os.path.join(work, "many")
for n in range(pictures):
    with open(os.path.join(many, f"P{n}.PIC"), "wb") as f:
        f.write(b"\xff")

def stagings(folder):
    return [os.path.join(folder, e) for e in os.listdir(folder) if ".tale-staging-" in e]

def files_written(folder):
    total = 0
    for s in stagings(folder):
        try:
            total += len(os.listdir(s))
        except FileNotFoundError:
            pass
    return total

source = os.path.join(work, "source")
subprocess.run([tale, "unbuild", many, "-o", source], check=True, stdout=subprocess.DEVNULL)
for name, args, story in (("unbuild", ["unbuild"], many), ("build", ["build"], source),
                          ("export --web", ["export", "--web"], many)):
    ended, cleaned = [], []
    for run in range(runs):
        parent = os.path.join(work, "parent")
        os.mkdir(parent)
        out = os.path.join(parent, "out")
        proc = subprocess.Popen(["taskset", "-c", cores, tale, *args, story, "-o", out],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while proc.poll() is None and files_written(parent) < pictures // 4:
            time.sleep(0.005)
        if proc.poll() is not None:
            print(f"{name}: ended before the signal (status {proc.returncode})")
            subprocess.run(["rm", "-rf", parent], check=True)
            break
        start = time.monotonic()
        proc.send_signal(signal.SIGINT)
        proc.wait()
        ended.append((time.monotonic() - start) * 1000)
        if proc.returncode != -signal.SIGINT:
            sys.exit(f"{name}: status {proc.returncode}, not death by SIGINT")
        while os.listdir(parent):
            if time.monotonic() - start > 600:
                sys.exit(f"{name}: left {os.listdir(parent)}")
            time.sleep(0.005)
        cleaned.append((time.monotonic() - start) * 1000)
        os.rmdir(parent)
    if len(ended) == runs:
            print(f"{name} of {pictures} pictures on cores {cores}: ends "
              f"{statistics.median(ended):.1f} ms after SIGINT (slowest {max(ended):.1f}); "
              f"all gone after {statistics.median(cleaned):.0f} ms (slowest {max(cleaned):.0f})",
              flush=True)
PY
