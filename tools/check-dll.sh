#!/usr/bin/env bash
# Checks a built module: check-dll.sh OBJDUMP MODULE
# The module must export ENTRYPOINT and DissolveProc by those exact names and import only DLLs
# that come with Windows (no compiler runtime DLLs).
set -euo pipefail
objdump_tool="$1"
module="$2"
dump="$("$objdump_tool" -p "$module")"

for export_name in ENTRYPOINT DissolveProc; do
    if ! grep -Eq "^[[:space:]]*\\[ *[0-9]+\\][[:space:]]+${export_name}\$" <<<"$dump"; then
        echo "FAIL: $module does not export $export_name" >&2
        exit 1
    fi
done

system_dlls='^(kernel32|user32|gdi32|comdlg32|advapi32|msvcrt|shell32|ole32|oleaut32|comctl32|shlwapi|uxtheme|version|api-ms-win-.*)\.dll$'
status=0
while read -r name; do
    if ! grep -Eiq "$system_dlls" <<<"$name"; then
        echo "FAIL: $module imports $name, which is not a system DLL" >&2
        status=1
    fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
[ $status -eq 0 ] && echo "$module: exports ENTRYPOINT and DissolveProc, imports only system DLLs"
exit $status
