#!/usr/bin/env bash
# The real Prometheus server scrapes kivmon (against kivunit with CRC errors) on 127.0.0.1 with
# the fleet's alert rules; its HTTP API gives back the CRC series and the firing alert.
# Needs KIVMON, KIVUNIT and RULES; PROMETHEUS names the server (skipped when it is not installed).
set -euo pipefail
if [ -z "${PROMETHEUS:-}" ] || ! [ -x "$PROMETHEUS" ]; then
  echo "SKIPPED: the Prometheus server is not installed (Debian package prometheus)"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kivmon_prometheus.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -20 "$work/prometheus.log" >&2 || true
  exit 1
}
wait_for() {
  local what=$1 limit=${2:-120} start=$SECONDS
  until eval "$what"; do
    (( SECONDS - start < limit )) || fail "gave up waiting for: $what"
    sleep 0.5
  done
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

printf '0.5 error crc on\n' >"$work/errors.script"
"$KIVUNIT" --link "$work/unit.tty" --time-scale 40 --script "$work/errors.script" </dev/null >"$work/unit.out" 2>&1 &
pids+=($!)
wait_for "[ -e '$work/unit.tty' ]" 30
metrics=$(free_port)
"$KIVMON" --port "$work/unit.tty" --out "$work/rec" --name studio1 --metrics "127.0.0.1:$metrics" \
  --events "$work/events.jsonl" 2>"$work/kivmon.err" &
pids+=($!)

# The sample configuration's job, its file-based discovery and the rules, at a test's pace.
mkdir -p "$work/targets"
cat >"$work/targets/units.yml" <<TARGETS
- targets: ["127.0.0.1:$metrics"]
  labels: {site: test}
TARGETS
cat >"$work/prometheus.yml" <<CONFIG
global:
  scrape_interval: 1s
  evaluation_interval: 1s
rule_files: ["$RULES"]
scrape_configs:
  - job_name: kivmon
    file_sd_configs:
      - files: ["$work/targets/*.yml"]
CONFIG
web=$(free_port)
"$PROMETHEUS" --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/data" \
  --web.listen-address="127.0.0.1:$web" >"$work/prometheus.log" 2>&1 &
pids+=($!)
api="http://127.0.0.1:$web/api/v1"
wait_for "curl -sf '$api/status/buildinfo' >/dev/null" 60

query() { curl -sf --get "$api/query" --data-urlencode "query=$1"; }
# The CRC seconds as Prometheus has them, above 0.
crc_series() {
  query 'kivmon_interface_error_seconds_total{error="crc",name="studio1"} > 0' >"$work/crc.json" &&
    grep -q '"__name__":"kivmon_interface_error_seconds_total"' "$work/crc.json"
}
wait_for crc_series 120
echo "CRC series: $(grep -o '"value":\[[^]]*\]' "$work/crc.json")"
grep -q '"site":"test"' "$work/crc.json" || fail "the target's labels from the discovery file are missing"
firing() {
  curl -sf "$api/alerts" >"$work/alerts.json" &&
    grep -q '"alertname":"KivmonInterfaceError"' "$work/alerts.json" &&
    grep -q '"state":"firing"' "$work/alerts.json"
}
wait_for firing 120
echo "alerts: $(grep -o '"labels":{[^}]*}' "$work/alerts.json" | head -3)"
grep -q '"error":"crc"' "$work/alerts.json" || fail "the firing alert is not the CRC one"
echo "prometheus: passed"
