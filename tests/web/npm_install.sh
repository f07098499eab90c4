#!/usr/bin/env bash
# Installs puppeteer-core from the committed lock file into the given folder
# for the browser tests. When the npm registry cannot be reached at all (no
# network, or a network whose TLS the machine does not trust), it leaves the
# reason in <folder>/unavailable, so the browser tests report themselves
# skipped instead of failing the build; any other npm failure fails it.
set -uo pipefail
src=$1 dest=$2
cp "$src/package.json" "$src/package-lock.json" "$dest/"
rm -f "$dest/unavailable"
cd "$dest"
out=$(npm ci --ignore-scripts --no-audit --no-fund --loglevel=error 2>&1)
rc=$?
[[ $rc -eq 0 ]] && exit 0
printf '%s\n' "$out" >&2
if grep -qE 'ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH|SELF_SIGNED_CERT|UNABLE_TO_VERIFY_LEAF_SIGNATURE|UNABLE_TO_GET_ISSUER_CERT|CERT_' <<<"$out"; then
  reason=$(grep -m1 -E '^npm (ERR!|error) code' <<<"$out" | sed -E 's/^npm (ERR!|error) //')
  echo "the npm registry cannot be reached from this machine ($reason): puppeteer-core is not installed and the browser tests did not run" >unavailable
  echo "npm_install.sh: $(cat unavailable)" >&2
  exit 0
fi
exit "$rc"
