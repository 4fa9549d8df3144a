#!/bin/sh
# Start-up time against a bare Qt window: alternates the two probes N times
# (usage: startup_pairs.sh <folder of the probes> N) and prints the median of
# the per-pair ratios of wall time. Run under a display, e.g. xvfb-run -a.
set -e
cd "$1"
# The probes want a private runtime folder, as a desktop session has.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# Warm the caches first.
for w in 1 2 3; do ./startup_bare_window; ./startup_pelarune; done 2>/dev/null
python3 - "$2" <<'PY'
import subprocess, time, statistics, sys
n=int(sys.argv[1]); ratios=[]; b=[]; p=[]
for i in range(n):
    t=time.perf_counter(); subprocess.run(['./startup_bare_window'],stderr=subprocess.DEVNULL); tb=time.perf_counter()-t
    t=time.perf_counter(); subprocess.run(['./startup_pelarune'],stderr=subprocess.DEVNULL); tp=time.perf_counter()-t
    b.append(tb); p.append(tp); ratios.append(tp/tb)
print("bare median %.1f ms, pelarune median %.1f ms, median ratio %.3f" % (statistics.median(b)*1000, statistics.median(p)*1000, statistics.median(ratios)))
PY
