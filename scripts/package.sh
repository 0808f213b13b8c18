#!/usr/bin/env bash
# Builds the release into build/release/:
#   kestrano_glsl-VERSION.zip  the stripped DLL, the checked one (checked/kestrano_glsl.dll), shadercheck, the
#                              command reference, the getting-started guide, the examples, the install note
#   kestrano_glsl.dll.debug    the DLL's symbols and debug information (the DLL names this file)
#   checked/kestrano_glsl.dll.debug  the same for the checked DLL
#   SHA256SUMS                 the checksums of the three
# The same commit gives the same bytes: the entries carry the commit's date (or SOURCE_DATE_EPOCH), in one
# order, with fixed permissions and no extra fields.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target kestrano_glsl kestrano_glsl_checked shadercheck >/dev/null
version="$(sed -n 's/^project(kestrano_glsl VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" ||
    { echo "package: no git history here; set SOURCE_DATE_EPOCH to the date the entries should carry" >&2; exit 2; }
fi
export SOURCE_DATE_EPOCH  # also keeps strip from stamping shadercheck.exe with the current time

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
name="kestrano_glsl-$version"
root="$stage/$name"
mkdir -p "$root/examples" "$root/checked"
cp build/win32/kestrano_glsl.dll build/win32/shadercheck.exe docs/commands.md docs/getting-started.md "$root/"
cp build/win32/checked/kestrano_glsl.dll "$root/checked/"
i686-w64-mingw32-strip "$root/shadercheck.exe"
cp examples/*.vert examples/*.frag examples/*.png "$root/examples/"
mkdir -p "$root/examples/effects/reaction"
cp examples/effects/*.glsl examples/effects/*.json "$root/examples/effects/"
cp examples/effects/reaction/*.glsl "$root/examples/effects/reaction/"
sed 's/$/\r/' packaging/INSTALL.txt > "$root/INSTALL.txt"
find "$root" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

release="$PWD/build/release"
rm -rf "$release"
mkdir -p "$release"
# Zip stores local time: UTC makes the stored date the same on every machine.
# A folder is named as the zip stores it, with its slash, so that it sorts where its entry stands.
(cd "$stage" && find "$name" -type d -printf '%p/\n' -o -printf '%p\n' | LC_ALL=C sort |
  TZ=UTC zip -q -X -@ "$release/$name.zip")
mkdir -p "$release/checked"
cp build/win32/kestrano_glsl.dll.debug "$release/"
cp build/win32/checked/kestrano_glsl.dll.debug "$release/checked/"
(cd "$release" && sha256sum "$name.zip" kestrano_glsl.dll.debug checked/kestrano_glsl.dll.debug > SHA256SUMS)
unzip -l "$release/$name.zip"
cat "$release/SHA256SUMS"
