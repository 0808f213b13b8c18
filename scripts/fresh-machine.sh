#!/usr/bin/env bash
# Keeps the README's promise honest: builds a fresh minimal Debian 12 root (debootstrap --variant=minbase,
# Debian packages only), clones this repository's current commit into it (HEAD, not the working tree), and
# runs the README's two commands there as root, as on a new machine. Prints how each ended and its last
# lines; the whole logs stay in build/fresh-machine/. Needs root and a Debian package mirror (debootstrap's
# own default, or the one DEBIAN_MIRROR names); takes a while. Run it before resolving any change to set-up,
# building or packaging.
#   scripts/fresh-machine.sh
#   DEBIAN_MIRROR=URL scripts/fresh-machine.sh      # another mirror
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Everything mounted for the root lives in a private mount namespace: it goes away with this script, however
# the script ends, and nothing mounted under the root's /dev can reach the machine's own.
if [ -z "${KESTRANO_FRESH_MACHINE_NAMESPACE:-}" ]; then
  exec env KESTRANO_FRESH_MACHINE_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@"
fi

repository="$PWD"
commit="$(git rev-parse HEAD)"
logs="$repository/build/fresh-machine"
# Without DEBIAN_MIRROR, debootstrap chooses the mirror itself.
mirror=(${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"})
if ! command -v debootstrap >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

root="$(mktemp -d /var/tmp/kestrano-fresh-machine.XXXXXX)"
mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
mount_in_root() {  # TYPE-OR---bind SOURCE TARGET
  if [ "$1" = --bind ]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
  mounts+=("$root$3")
}

started=$SECONDS
rm -rf "$logs" && mkdir -p "$logs"
echo "== fresh machine: Debian 12 minbase in $root"
debootstrap --variant=minbase bookworm "$root" "${mirror[@]}" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$logs/debootstrap.log"; exit 1; }
# A root of its own, as on a real machine: the tests' private mounts need "/" to be a mount point.
mount --bind "$root" "$root"
mounts+=("$root")
mount_in_root proc proc /proc
mount_in_root sysfs sysfs /sys
mount_in_root --bind /dev /dev
mount_in_root --bind /dev/pts /dev/pts
mount_in_root tmpfs tmpfs /dev/shm
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== fresh machine: the repository at $commit"
git clone -q --no-checkout "$repository" "$root/root/kestrano"
git -C "$root/root/kestrano" checkout -q --detach "$commit"

status=0
for command in scripts/run.sh scripts/test.sh; do
  echo "== fresh machine: $command"
  start=$SECONDS
  result=0
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
    chroot "$root" bash -c "cd /root/kestrano && $command" >"$logs/$(basename "$command" .sh).log" 2>&1 || result=$?
  tail -n 4 "$logs/$(basename "$command" .sh).log"
  echo "-- $command: exit status $result after $((SECONDS - start)) s"
  [ $result -eq 0 ] || status=1
done
echo "== fresh machine: $((SECONDS - started)) s in all, logs in build/fresh-machine/"
exit $status
