#!/usr/bin/env bash
# Builds the program and starts it on its embedded defaults: the stand-in instrument behind COM7
# on a pseudo-terminal and a fresh working database, all inside the prefix folder run/.
# Usage: scripts/run.sh [data file of the stand-in instrument]
# A relative data file is taken from where the command is run; without one, tools/demo-data.txt.
set -euo pipefail
data=tools/demo-data.txt
if [ $# -gt 0 ]; then
  case $1 in
    /*) data=$1 ;;
    *) data=$PWD/$1 ;;
  esac
  if [ ! -f "$data" ] || [ ! -r "$data" ]; then
    echo "run.sh: $data: no data file that can be read" >&2
    exit 2
  fi
fi
cd "$(dirname "$0")/.."
scripts/build.sh

prefix=$PWD/run
mkdir -p "$prefix"
export ZAREL_PREFIX=$prefix
build/tools/create-working-database --force >/dev/null

cp tools/demo-registry.reg "$prefix/registry.reg"

coproc SIM { exec build/tools/tq750-sim --data "$data" --prefix "$prefix" --com 7; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
read -r device <&"${SIM[0]}"
echo "Stand-in instrument on $device (COM7), working database in $prefix/public"

build/app/zarel_750_e
