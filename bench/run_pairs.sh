#!/bin/sh
# `pelarune --run` through DOSBox against DOSBox started alone with the same
# kind of command list and the configuration Pelarune generated (Pelarune's
# DOSBox goes through a small wrapper that keeps it, which counts against
# Pelarune), each until DOSBox's batch reaches the emulator (the
# mark on D:, which --run waits for). Alternates the two N times and prints
# the medians and the median of the per-pair ratios of wall time.
# Usage: run_pairs.sh <pelarune> <a DOS program that ends at once> N
# Headless: SDL draws nowhere, no display is named.
set -e
pelarune=$(realpath "$1"); program=$(realpath "$2"); n=$3
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
mkdir -p "$top/prog" "$top/emu" "$top/home" "$top/run" "$top/alone/D"
chmod 700 "$top/run"
cp "$pelarune" "$top/prog/pelarune"
cp "$program" "$top/emu/FMSX.COM"
printf '%s\r\n\r\n\r\n\r\n\r\n500\r\n' "$top/emu/FMSX.COM" > "$top/prog/Pelarune.dat"
# DOSBox through a wrapper that keeps the configuration Pelarune generates, so
# that DOSBox alone starts with the same devices.
dosbox=$(command -v dosbox)
printf '#!/bin/sh\nfor a; do case "$a" in *dosbox.conf) cp "$a" "%s/gen.conf";; esac; done\nexec "%s" "$@"\n' \
  "$top" "$dosbox" > "$top/dosbox"
chmod +x "$top/dosbox"
printf '[DosEnvironment]\nStartMode=dosbox\nDosBoxProgram=%s\n' "$top/dosbox" > "$top/prog/Pelarune.ini"
printf -- '-msx2\r\n' > "$top/x.plr"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$top/home" XDG_RUNTIME_DIR="$top/run"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
python3 - "$top" "$n" <<'PY'
import os, subprocess, time, statistics, sys
top, n = sys.argv[1], int(sys.argv[2])
mark = os.path.join(top, "alone/D/STARTED.TXT")
def pelarune():
    t = time.perf_counter()
    r = subprocess.run([top + "/prog/pelarune", "--run", top + "/x.plr"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if r.returncode != 0: sys.exit("pelarune --run failed: " + r.stderr.decode())
    return time.perf_counter() - t
def alone():
    if os.path.exists(mark): os.remove(mark)
    t = time.perf_counter()
    p = subprocess.Popen(["dosbox", "-userconf", "-conf", top + "/gen.conf", "-c", "MOUNT C \"%s/emu\"" % top, "-c", "MOUNT D \"%s/alone/D\"" % top, "-c", "C:",
                          "-c", "ECHO fMSX>D:\\STARTED.TXT", "-c", "FMSX.COM", "-c", "EXIT"],
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not os.path.exists(mark): time.sleep(0.0005)
    took = time.perf_counter() - t
    p.wait()
    return took
for _ in range(3): pelarune(); alone()
a, b, ratios = [], [], []
for _ in range(n):
    tp = pelarune(); ta = alone()
    a.append(ta); b.append(tp); ratios.append(tp / ta)
    time.sleep(0.3)  # the runs' DOSBoxes end, and their helpers with them
print("dosbox alone median %.1f ms, pelarune --run median %.1f ms, median ratio %.3f" %
      (statistics.median(a) * 1000, statistics.median(b) * 1000, statistics.median(ratios)))
PY
