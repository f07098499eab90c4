# Sourced by the packaging tests: fail with a message, and run a build step
# with its output kept in "$work/log", shown only when the step fails.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() {
    "$@" >>"$work/log" 2>&1 || {
        tail -n 60 "$work/log" >&2
        fail "command failed: $*"
    }
}
