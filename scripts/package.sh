#!/usr/bin/env bash
# Builds the release package: build/kestrano_glsl-VERSION.zip with the DLL, shadercheck, the command
# reference, the examples and the install note.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target kestrano_glsl shadercheck >/dev/null
version="$(sed -n 's/^project(kestrano_glsl VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/kestrano_glsl-$version"
mkdir -p "$root/examples"
cp build/win32/kestrano_glsl.dll build/win32/shadercheck.exe "$root/"
i686-w64-mingw32-strip "$root/shadercheck.exe"
cp docs/commands.md "$root/"
cp examples/*.vert examples/*.frag "$root/examples/"
sed 's/$/\r/' packaging/INSTALL.txt > "$root/INSTALL.txt"
package="$PWD/build/kestrano_glsl-$version.zip"
rm -f "$package"
(cd "$stage" && zip -q -r -X "$package" "kestrano_glsl-$version")
unzip -l "$package"
