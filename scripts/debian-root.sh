#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Runs the Linux steps of scripts/test.sh (test.sh --skip-windows) in a minimal root of another
# Debian release: trixie (Debian 13, part of CI) or sid (unstable, the newest Qt; by hand, as
# that archive moves under it).
#
#   scripts/debian-root.sh trixie|sid [--fresh] [--steps FILE] [--run COMMAND]
#
# The root comes from mmdebstrap, with this machine's own mirror and key for Debian's main
# (scripts/apt-source.sh), and holds what `setup.sh --test` installs, installed by setup.sh
# itself. It is kept in ~/.cache/sudoku-board/ under a name made of the release, the mirror and
# setup.sh's text, so a change of the package list makes a new one; --fresh makes it anew.
# Each run sees the root through an overlay whose changes are thrown away, with the checkout's
# files copied in and the build trees inside; everything runs in a mount and PID namespace of
# its own, so that no mount and no process outlives the run. --steps FILE writes each inner
# step's result there, one per line: "passed|failed SECONDS NAME". --run COMMAND runs COMMAND
# (bash) in the checkout inside the root instead of the steps, such as one preset's tests:
#   scripts/debian-root.sh trixie --run 'cmake --workflow --preset dev'
# Needs root (or sudo).
# Exit status: 0 every step passed, 1 a step failed, 2 the root or the run could not be made.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/apt-source.sh
. "$top/scripts/apt-source.sh"

usage() {
  echo "usage: scripts/debian-root.sh trixie|sid [--fresh] [--steps FILE] [--run COMMAND]" >&2
  exit 2
}
[[ $(id -u) -eq 0 ]] || exec sudo bash "$top/scripts/debian-root.sh" "$@"
suite=${1:-}
case $suite in trixie | sid) ;; *) usage ;; esac
shift
fresh=false
steps=
command="bash scripts/test.sh --skip-windows --host-only"
while (($#)); do
  case $1 in
    --fresh) fresh=true ;;
    --steps)
      [[ -n ${2:-} ]] || usage
      steps=$2
      shift
      ;;
    --run)
      [[ -n ${2:-} ]] || usage
      command=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done
trap 'exit 2' ERR

for tool in mmdebstrap unshare; do
  command -v $tool >/dev/null || { echo "debian-root: $tool missing (scripts/setup.sh --test installs it)" >&2; exit 2; }
done
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
entry=$(apt_main_entry "$host")
uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' <<<"$entry")
key=$(sed -n 's/^Signed-By:[[:space:]]*\([^[:space:]]*\).*/\1/p' <<<"$entry")
[[ -n $uri ]] || { echo "debian-root: no apt source for $host main to take the mirror from" >&2; exit 2; }
mirror="deb${key:+ [signed-by=$key]} $uri $suite main"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sudoku-board
# How the root is made; its name comes from that, setup.sh's package list among it.
# A snapshot mirror's Release file may have expired; the key still proves it.
make=(mmdebstrap --quiet --variant=apt --aptopt='Acquire::Check-Valid-Until "false"'
  --customize-hook="copy-in $top/scripts/setup.sh $top/scripts/apt-source.sh /root"
  --customize-hook='chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin bash /root/setup.sh --test'
  --customize-hook='rm -f "$1"/root/setup.sh "$1"/root/apt-source.sh'
  "$suite")
id=$(cat <(echo "${make[*]//$top/} $mirror") "$top/scripts/setup.sh" "$top/scripts/apt-source.sh" | sha256sum | cut -c1-12)
root=$cache/root-$suite-$id
mkdir -p "$cache"
start=$SECONDS
# Runs side by side share the root; one that makes it waits for them, and they for it.
exec 9>"$cache/root-$suite.lock"
flock -s 9
if $fresh || [[ ! -d $root ]]; then flock -x 9; fi

# The root: a release's essential packages and apt, then setup.sh --test run inside. Made
# beside its place and renamed when whole, so that a broken make is never taken for the root.
if $fresh || [[ ! -d $root ]]; then
  # One root per release: an older one's package list is out of date.
  rm -rf "$cache"/root-"$suite"-*
  echo "debian-root: making the $suite root from $uri (its log: $root.log)"
  "${make[@]}" "$root.tmp" "$mirror" >"$root.log" 2>&1 || {
    tail -n 30 "$root.log"
    rm -rf "$root.tmp"
    echo "debian-root: the $suite root could not be made" >&2
    exit 2
  }
  mv "$root.tmp" "$root"
  echo "debian-root: root made in $((SECONDS - start)) s"
fi
flock -s 9

# The run's own layer over the root, and the checkout's files (tracked and new, as git sees
# them) in it; removed at the end whatever happens.
run=$(mktemp -d "$cache/run-$suite.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/upper/root/sudoku-board" "$run/work" "$run/merged"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r ls -d 2>/dev/null |
  tar -cf - --no-recursion -T -) | tar -xf - -C "$run/upper/root/sudoku-board"

# Inside: the namespace's own /proc, /dev/shm, /tmp and /run; the kernel's /dev and /sys. The
# environment is a fresh machine's (no LANG), with CI and the job counts passed on.
passed=
for name in CI CMAKE_BUILD_PARALLEL_LEVEL SUDOKU_BOARD_TEST_JOBS; do
  [[ -z ${!name:-} ]] || passed+=" $name=${!name}"
done
export passed
status=0
unshare --mount --propagation private --pid --fork --kill-child bash -euo pipefail -c '
  run=$1 root=$2 command=$3
  R=$run/merged
  mount -t overlay overlay -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$R"
  mount -t proc proc "$R/proc"
  mount --rbind /dev "$R/dev"
  mount -t tmpfs tmpfs "$R/dev/shm"
  mount --rbind /sys "$R/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$R/tmp"
  mount -t tmpfs tmpfs "$R/run"
  # mmdebstrap leaves the machine id for the first boot to make; D-Bus needs one.
  chroot "$R" sh -c "dbus-uuidgen >/etc/machine-id"
  chroot "$R" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin $passed \
    SUDOKU_BOARD_STEP_LOG=/root/steps bash -c "cd /root/sudoku-board && $command"
' debian-root "$run" "$root" "$command" || status=$?
if [[ -n $steps ]]; then
  if [[ -f $run/upper/root/steps ]]; then cp "$run/upper/root/steps" "$steps"; else : >"$steps"; fi
fi
echo "debian-root: $suite, $((SECONDS - start)) s in all"
((status == 0)) && exit 0
[[ -s $run/upper/root/steps ]] && exit 1
exit 2
