#!/usr/bin/env bash
# Builds and tests every target:
#   build/        native Release          (ctest)
#   build-win32/  32-bit Windows module   (ctest under Wine)
#   build-win64/  64-bit Windows module   (ctest under Wine)
#   build-asan/   native with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-fuzz/   fuzz targets (clang, fixed seed, 20000 inputs each)
# Ends with the line "N passed, M failed": the sum over the ctest runs, where a
# build or fuzzer that fails counts as one failure, and so does a stage that
# finds nothing to run (no tests, no fuzz targets); skipped tests are listed.
# Exits non-zero on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
passed=0
failed=0
failures=()
skips=()

step() { printf '\n=== %s ===\n' "$*"; }

step "Dependencies"
"$root/scripts/install-deps.sh" || { echo "installing the dependencies failed" >&2; exit 1; }

fail() {
    failures+=("$1")
    failed=$((failed + 1))
}

# configure DIR [cmake arguments...]; then build
build() {
    local dir="$1"
    shift
    cmake -S "$root" -B "$root/$dir" "$@" && cmake --build "$root/$dir" -j"$jobs"
}

# Runs ctest in DIR and adds its counts to the totals.
run_ctest() {
    local dir="$1"
    local log
    log="$(mktemp)"
    (cd "$root/$dir" && ctest -j"$jobs" --output-on-failure --no-tests=error) 2>&1 | tee "$log"
    local summary total bad test_name
    summary="$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
    if [ -z "$summary" ]; then
        if grep -q "No tests were found" "$log"; then
            fail "ctest in $dir found no tests"
        else
            fail "ctest in $dir gave no summary"
        fi
        rm -f "$log"
        return
    fi
    bad="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")"
    total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")"
    if [ "$total" -eq 0 ]; then
        fail "ctest in $dir found no tests"
        rm -f "$log"
        return
    fi
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$bad" -eq 0 ] || failures+=("$bad test(s) in $dir")
    # Skipped tests are named again at the end (some cannot run in every
    # build, as address-space limits under the sanitizer).
    while IFS= read -r test_name; do
        skips+=("$dir: $test_name")
    done < <(sed -n -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log")
    rm -f "$log"
}

step "Code format"
if (cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror); then
    passed=$((passed + 1))
else
    fail "code format (run clang-format -i on the files above)"
fi

step "Native build (Release)"
if build build -DCMAKE_BUILD_TYPE=Release; then run_ctest build; else fail "native build"; fi

step "README examples"
if [ -x "$root/build/tools/lustrata" ] && "$root/scripts/check-readme-examples.sh"; then
    passed=$((passed + 1))
else
    fail "README examples (scripts/check-readme-examples.sh)"
fi

step "32-bit Windows build"
if build build-win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake"; then
    run_ctest build-win32
else
    fail "32-bit Windows build"
fi

step "64-bit Windows build"
if build build-win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake"; then
    run_ctest build-win64
else
    fail "64-bit Windows build"
fi

step "Native build with AddressSanitizer"
if build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUSTRATA_SANITIZE=ON; then
    run_ctest build-asan
else
    fail "sanitizer build"
fi

step "Fuzz targets (fixed seed, 20000 inputs or 120 s each)"
if build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUSTRATA_FUZZERS=ON -DLUSTRATA_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; then
    mapfile -t fuzzers < <(find "$root/build-fuzz" -type f -executable -name '*fuzz*' ! -name '*.so' | sort)
    [ ${#fuzzers[@]} -gt 0 ] || fail "fuzz build made no fuzz targets"
    for fuzzer in "${fuzzers[@]}"; do
        # Each fuzzer starts from its seed files (fuzz/corpus/<what>) and
        # works on a copy, so the repository's corpus stays as committed.
        name="$(basename "$fuzzer")"
        corpus="$root/build-fuzz/corpus/$name"
        mkdir -p "$corpus"
        seeds="$root/fuzz/corpus/${name%_fuzzer}s"
        [ -d "$seeds" ] || seeds="$root/fuzz/corpus/${name%_fuzzer}"
        [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null
        echo "--- $(basename "$fuzzer")"
        # A fixed seed and count make the run repeatable: CI tries the
        # same inputs as a run here (a slow machine only a prefix of them).
        if "$fuzzer" -seed=1 -runs=20000 -max_total_time=120 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
            echo "ok"
            passed=$((passed + 1))
        else
            tail -40 "$corpus.log"
            fail "fuzzer $(basename "$fuzzer")"
        fi
    done
else
    fail "fuzzer build"
fi

echo
if [ ${#skips[@]} -gt 0 ]; then
    printf 'Skipped: %s\n' "${skips[@]}"
fi
if [ ${#failures[@]} -gt 0 ]; then
    printf 'Failed: %s\n' "${failures[@]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
