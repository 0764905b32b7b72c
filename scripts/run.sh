#!/usr/bin/env bash
# Builds the program and starts it on its embedded defaults: the stand-in instrument behind COM7
# on a pseudo-terminal and a fresh working database, all inside the prefix folder run/.
# Usage: scripts/run.sh [data file of the stand-in instrument]
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-tools/demo-data.txt}
scripts/build.sh

prefix=$PWD/run
mkdir -p "$prefix"
export ZAREL_PREFIX=$prefix
build/tools/create-working-database --force >/dev/null

# The registry answers the USB bridge's interface key with COM7, as the bridge's driver would.
cat > "$prefix/registry.reg" <<'REG'
[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USB\Vid_10C4&Pid_830F&Mi_00\0001_00\Device Parameters]
"PortName"="COM7"
REG

coproc SIM { exec build/tools/tq750-sim --data "$data" --prefix "$prefix" --com 7; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
read -r device <&"${SIM[0]}"
echo "Stand-in instrument on $device (COM7), working database in $prefix/public"

build/app/zarel_750_e
