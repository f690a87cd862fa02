#!/usr/bin/env bash
# The line and branch coverage of src/ by every test (unit and end-to-end), per folder of src/:
# a coverage build (QUILLMATE_COVERAGE) in BUILD, its counts cleared, the tests run, then gcovr.
# A figure to read, not a target. The whole report lands in BUILD/coverage.json.
#   scripts/coverage.sh BUILD JOBS [CTEST ARGUMENTS...]
set -euo pipefail
build=${1:-build-coverage}
jobs=${2:-4}
shift 2 || true
source_dir=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMATE_COVERAGE=ON >/dev/null
cmake --build "$build" -j "$jobs"
find "$build" -name '*.gcda' -delete
SDL_AUDIODRIVER=dummy ctest --test-dir "$build" -j "$jobs" "$@" >"$build/coverage-ctest.log" 2>&1 ||
  echo "coverage: some tests failed (see $build/coverage-ctest.log); the figures count what ran"
gcovr --root "$source_dir" --filter "$source_dir/src/" --object-directory "$build" -j "$jobs" \
  --exclude-unreachable-branches --exclude-throw-branches --json-summary "$build/coverage.json" >/dev/null
python3 - "$build/coverage.json" <<'PY'
import json, sys
from collections import defaultdict
report = json.load(open(sys.argv[1]))
folders = defaultdict(lambda: [0, 0, 0, 0])
for f in report["files"]:
    parts = f["filename"].split("/")
    folder = "src/" + parts[1] if len(parts) > 2 else "src/ (top)"
    t = folders[folder]
    t[0] += f["line_covered"]; t[1] += f["line_total"]
    t[2] += f["branch_covered"]; t[3] += f["branch_total"]
def pct(a, b):
    return f"{100.0 * a / b:5.1f}%" if b else "   - "
print(f"{'folder':<14} {'lines':>17} {'branches':>19}")
total = [0, 0, 0, 0]
for name in sorted(folders):
    t = folders[name]
    total = [x + y for x, y in zip(total, t)]
    print(f"{name:<14} {pct(t[0], t[1])} {t[0]:>5}/{t[1]:<5} {pct(t[2], t[3])} {t[2]:>6}/{t[3]:<6}")
print(f"{'src/':<14} {pct(total[0], total[1])} {total[0]:>5}/{total[1]:<5} {pct(total[2], total[3])} {total[2]:>6}/{total[3]:<6}")
PY
