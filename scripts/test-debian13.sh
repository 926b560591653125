#!/usr/bin/env bash
# Builds Kelvro and runs its whole test suite on Debian 13 (Qt 6.8) from a
# Debian 12 machine, in a Debian 13 root made with debootstrap from the
# machine's own Debian archive.
#
#   bash scripts/test-debian13.sh              # build into build-debian13/, run the suite
#   bash scripts/test-debian13.sh COMMAND...   # run COMMAND in the root instead, in the clone
#
# The root lives outside the clone, in $KELVRO_DEBIAN13_ROOT
# (/var/cache/kelvro/debian13 unless set), so that later runs and other
# clones reuse it; it is checked to be whole first and made again when it is
# not, and it gets the packages scripts/build.sh lists for Debian 13. A run
# sees the clone at /src and builds with scripts/build.sh into its
# build-debian13/ folder. Everything a run mounts lives in a mount namespace
# of its own, so no mount outlives the run, however it ends; the tests, and
# a COMMAND, get a network namespace of their own (loopback only), so that
# their Xvfb displays never meet the machine's. With
# KELVRO_DEBIAN13_DISPLAY=:N, a COMMAND is also given the machine's X
# display :N (for running the program by hand).
# Needs root (or sudo). Uses every core unless CMAKE_BUILD_PARALLEL_LEVEL
# and CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
clone="$(pwd -P)"

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=KELVRO_DEBIAN13_ROOT,KELVRO_DEBIAN13_DISPLAY,CMAKE_BUILD_PARALLEL_LEVEL,CTEST_PARALLEL_LEVEL \
    bash "$clone/scripts/test-debian13.sh" "$@"
fi
export PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"

suite=trixie
root="${KELVRO_DEBIAN13_ROOT:-/var/cache/kelvro/debian13}"
# Written last when the root is made: a root without it is made again.
stamp_file=etc/kelvro-debian13-root
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
tests="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
display="${KELVRO_DEBIAN13_DISPLAY:-}"
[[ -z "$display" || "$display" =~ ^:[0-9]+$ ]] || { echo "debian13: KELVRO_DEBIAN13_DISPLAY must look like :N" >&2; exit 2; }

for tool in debootstrap unshare; do
  if ! command -v "$tool" >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap util-linux
    break
  fi
done

# The archive this machine's own packages come from.
host_mirror() {
  local codename mirror
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  mirror="$(apt-cache policy 2>/dev/null | awk -v want="$codename/main" '$3 == want { print $2; exit }')"
  if [[ -z "$mirror" ]]; then
    mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
              awk '/^deb / && !/security/ { print $2; exit } /^URIs:/ && !/security/ { print $2; exit }')"
  fi
  [[ -n "$mirror" ]] || { echo "debian13: no Debian archive in this machine's apt sources" >&2; exit 1; }
  echo "$mirror"
}

root_is_whole() {
  [[ -f "$root/$stamp_file" ]] || return 1
  local file
  for file in usr/bin/bash usr/bin/dpkg usr/bin/apt-get; do
    [[ -x "$root/$file" ]] || return 1
  done
  # dpkg lists every package left half installed or half removed.
  [[ -z "$(chroot "$root" dpkg --audit 2>&1)" ]]
}

# The packages scripts/build.sh asks for on Debian 13 that the root lacks.
missing_packages() {
  local package
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "$(cat "$clone/scripts/build.sh")" build.sh --list-packages |
    while read -r package; do
      chroot "$root" dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
    done
}

# Removes a root, refusing when something is mounted inside it: that can
# only be a mount made by hand, and rm would reach through it.
remove_root() {
  local dir="$1"
  [[ -e "$dir" ]] || return 0
  if findmnt -rn -o TARGET | grep -qF -- "$dir/"; then
    echo "debian13: something is mounted under $dir; unmount it first" >&2
    exit 1
  fi
  rm -rf --one-file-system -- "$dir"
}

# Installs packages into the root at $1 with the network, in a mount
# namespace of its own.
install_packages() {
  local into="$1"; shift
  unshare --mount --fork -- bash -euo pipefail -c '
    into="$1"; shift
    mount --make-rprivate /
    mount -t proc proc "$into/proc"
    mount --bind /dev "$into/dev"
    cp /etc/resolv.conf "$into/etc/resolv.conf"
    chroot "$into" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
      sh -ec "apt-get update; apt-get install -y \"\$@\"; apt-get clean" sh "$@"
  ' install "$into" "$@"
}

# Makes the root in a folder beside its place and moves it there when
# complete, so that an interrupted making never leaves a root that looks
# whole.
make_root() {
  local new="$root.new" mirror
  mirror="$(host_mirror)"
  echo "debian13: making the Debian 13 root in $root from $mirror"
  remove_root "$new"
  remove_root "$root"
  debootstrap --variant=minbase "$suite" "$new" "$mirror"
  echo "deb $mirror $suite main" >"$new/etc/apt/sources.list"
  # Package scripts must not start services in the root.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  echo "$suite" >"$new/$stamp_file"
  mv -T "$new" "$root"
  echo "debian13: root made ($(du -sh "$root" | cut -f1))"
}

# Runs a command in the root, in the clone, with the machine's network
# ("networked") or in a network namespace of its own ("isolated").
run_in_root() {
  local network=() isolated="$1"
  [[ $isolated == isolated ]] && network=(--net)
  shift
  # The namespaces end with their last process, and the mounts with them;
  # --kill-child ends the run when this script is killed.
  unshare --mount "${network[@]}" --pid --fork --kill-child -- bash -euo pipefail -c '
    isolated="$1" root="$2" clone="$3" display="$4" jobs="$5" tests="$6"; shift 6
    mount --make-rprivate /
    if [[ $isolated == isolated ]]; then
      ip link set lo up
    else
      cp /etc/resolv.conf "$root/etc/resolv.conf"
    fi
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    mkdir -p "$root/src"
    mount --bind "$clone" "$root/src"
    environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
                 HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime LANG=C.UTF-8 TERM="${TERM:-dumb}"
                 CMAKE_BUILD_PARALLEL_LEVEL="$jobs" CTEST_PARALLEL_LEVEL="$tests")
    if [[ -n "$display" ]]; then
      socket="/tmp/.X11-unix/X${display#:}"
      mkdir -p "$root/tmp/.X11-unix"
      touch "$root$socket"
      mount --bind "$socket" "$root$socket"
      environment+=(DISPLAY="$display")
    fi
    mkdir -p -m 700 "$root/tmp/home" "$root/tmp/runtime"
    exec chroot "$root" env -i "${environment[@]}" sh -c "cd /src && exec \"\$@\"" sh "$@"
  ' debian13 "$isolated" "$root" "$clone" "$display" "$jobs" "$tests" "$@"
}

# Runs hold the lock shared; making or changing the root holds it alone, so
# that nothing changes under a run.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock -s 9
if ! root_is_whole || [[ -n "$(missing_packages)" ]]; then
  flock -x 9
  root_is_whole || make_root
  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]})); then
    install_packages "$root" "${missing[@]}"
  fi
  flock -s 9
fi

if (($#)); then
  run_in_root isolated "$@"
  exit
fi
# The reference engine is fetched here, with this machine's npm and its
# settings: the root's build then finds it in place.
command -v npm >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y nodejs npm
bash scripts/adblock-oracle.sh build-debian13
run_in_root networked env KELVRO_BUILD_DIR=build-debian13 bash scripts/build.sh
run_in_root isolated bash -euo pipefail -c '
  (cd build-debian13 && ctest --output-on-failure)
  bash scripts/check-install.sh build-debian13'
