#!/usr/bin/env bash
# Builds the release twice from clean, from the same sources copied into two folders of different paths,
# and compares what comes out byte for byte: the DLL and the checked DLL, their debug files, the zip and
# SHA256SUMS.
# The sources are the files git knows as they are in the working tree, and new files git does not ignore.
#   scripts/check-reproducible.sh [--results FOLDER]   (FOLDER: the result file for scripts/summarise_results.py)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
results=""
if [ "${1:-}" = "--results" ]; then results="$2"; fi
bash scripts/setup.sh
# Both builds date the zip entries alike: the last commit's date, as scripts/package.sh does by itself.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
copies=("$scratch/a/kestrano" "$scratch/another/folder/kestrano_glsl")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$copy"
  echo "== reproducible: a clean build in $copy"
  (cd "$copy" && bash scripts/package.sh >/dev/null)
done

verdicts=""
for file in win32/kestrano_glsl.dll win32/kestrano_glsl.dll.debug win32/checked/kestrano_glsl.dll \
            win32/checked/kestrano_glsl.dll.debug release/SHA256SUMS \
            "release/$(basename "${copies[0]}"/build/release/*.zip)"; do
  # Named by the file, the checked DLL's files as checked_...
  case_name="same_bytes_$(basename "$file")"
  if [[ "$file" == */checked/* ]]; then case_name="same_bytes_checked_$(basename "$file")"; fi
  if cmp -s "${copies[0]}/build/$file" "${copies[1]}/build/$file"; then
    verdicts+="PASS $case_name"$'\n'
  else
    verdicts+="FAIL $case_name: two clean builds give different build/$file"$'\n'
  fi
done
printf '%s' "$verdicts" | python3 scripts/results.py "${results:-$scratch}/reproducible.xml" reproducible
