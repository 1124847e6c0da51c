#!/usr/bin/env bash
# Fails when a C++ source of the project is not formatted as .clang-format
# says. With --fix, formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if clang-format --dry-run --Werror "${files[@]}"; then
  echo "Format: ${#files[@]} files as .clang-format says"
else
  echo "Format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
