#!/bin/sh
# The agent's build date and time: builds of the date source with different
# SOURCE_DATE_EPOCH values give different, exactly predictable texts, and the
# same value gives the same text.
# Usage: check_build_date.sh CXX SOURCE_DIR WORK_DIR
cxx=$1 src=$2 work=$3
mkdir -p "$work"
cat >"$work/main.cpp" <<'EOT'
#include <cstdio>
#include "qovix_agent_gui_prop_about_date.h"
int main() { printf("%s %s\n", qovix_build_date(), qovix_build_time()); }
EOT
build_at() {
    SOURCE_DATE_EPOCH=$1 "$cxx" -I"$src" -o "$work/date_$1" "$work/main.cpp" \
        "$src/qovix_agent_gui_prop_about_date.cpp" && "$work/date_$1"
}
fail=0
check() {
    got=$(build_at "$1") || { echo "FAIL: build with SOURCE_DATE_EPOCH=$1"; fail=1; return; }
    if [ "$got" = "$2" ]; then echo "PASS: $1 -> $got"; else echo "FAIL: $1 -> '$got', expected '$2'"; fail=1; fi
}
check 0 "Jan  1 1970 00:00:00"
check 1700000000 "Nov 14 2023 22:13:20"
check 1700000000 "Nov 14 2023 22:13:20"
exit $fail
