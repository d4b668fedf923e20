#!/usr/bin/env bash
# CI step of the web build: builds the pages (tools/build-web.sh, which checks the download size),
# installs playwright-core into tests/web/ and Debian's Chromium, and runs the browser tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup.sh --web --browser
bash tools/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cd tests/web
node --test --test-concurrency=1 page.test.js host.test.js aids.test.js touch.test.js start.test.js launch.test.js serve.test.js tabs.test.js offline.test.js pickers.test.js store.test.js
