#!/usr/bin/env bash
# Checks that no library includes a header of a library above it. Layers,
# lowest first: device (with device/system), audio, version, schedule,
# devfiles, ui, app. Tests and benchmarks may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the project folders its sources may include from.
declare -A allowed=(
  [device]="device"
  [audio]="device audio"
  [version]="device version"
  [resources]="device resources"
  [schedule]="device schedule"
  [devfiles]="device audio schedule devfiles"
  [ui]="device audio version schedule devfiles ui"
  [app]="device audio version resources schedule devfiles ui app"
)

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    top=${included%%/*}
    [ "$top" = "$included" ] && continue  # a generated or local header
    if ! grep -qw -- "$top" <<<"${allowed[$folder]}"; then
      echo "$file includes $included: $folder may not include from $top/" >&2
      status=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done
if [ $status -eq 0 ]; then
  echo "Layers: no library includes one above it"
fi
exit $status
