#!/usr/bin/env bash
# A fleet: N kivmon, each against its own kivunit at the full record rate, all scraped by one
# Prometheus every 5 s. Prints each kivmon's CPU share (of one core) and resident memory over the
# measured window, beside the targets (0.2 % of a core, 15 MB).
# Usage: bench/fleet_bench.sh [N] [SECONDS] [BUILD]   (defaults 16, 60, build/bench)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-16}
secs=${2:-60}
build=${3:-$top/build/bench}
kivmon=$build/kivmon
kivunit=$build/kivunit
[ -x "$kivmon" ] && [ -x "$kivunit" ] || { echo "build first: scripts/build.sh bench" >&2; exit 2; }
prometheus=$(command -v prometheus || true)
work=$(mktemp -d "${TMPDIR:-/tmp}/kivmon_fleet.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; } # user + system time of the process
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

monitors=()
ports=()
targets=""
for i in $(seq 1 "$n"); do
  "$kivunit" --link "$work/unit$i.tty" </dev/null >/dev/null 2>&1 &
  pids+=($!)
done
for i in $(seq 1 "$n"); do
  until [ -e "$work/unit$i.tty" ]; do sleep 0.1; done
  port=$(free_port)
  "$kivmon" --port "$work/unit$i.tty" --out "$work/rec$i" --name "unit$i" --metrics "127.0.0.1:$port" \
    --events "$work/events$i.jsonl" 2>/dev/null &
  pids+=($!)
  monitors+=($!)
  targets+="\"127.0.0.1:$port\","
  ports+=($port)
done
if [ -n "$prometheus" ]; then
  cat >"$work/prometheus.yml" <<CONFIG
global: {scrape_interval: 5s, evaluation_interval: 5s}
rule_files: ["$top/monitoring/kivmon_rules.yml"]
scrape_configs:
  - job_name: kivmon
    static_configs: [{targets: [${targets%,}]}]
CONFIG
  web=$(free_port)
  "$prometheus" --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/data" \
    --web.listen-address="127.0.0.1:$web" >"$work/prometheus.log" 2>&1 &
  pids+=($!)
  prom_pid=$!
else
  echo "(Prometheus is not installed: nothing scrapes)"
fi

# Every link up and recording before the window starts.
for i in $(seq 1 "$n"); do
  until curl -sf "http://127.0.0.1:${ports[$((i - 1))]}/metrics" 2>/dev/null | grep -q "^kivmon_link_up{name=\"unit$i\"} 1"; do
    sleep 0.2
  done
done
sleep 10 # past the first scrapes and the start's busy second
declare -A before
for p in "${monitors[@]}"; do before[$p]=$(cpu_ticks "$p"); done
[ -n "$prometheus" ] && prom_before=$(cpu_ticks "$prom_pid")
t0=$(date +%s.%N)
sleep "$secs"
t1=$(date +%s.%N)
wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')

echo "fleet: $n kivmon against $n kivunit at the full record rate, scraped every 5 s, ${secs} s measured"
printf "%-8s %12s %10s\n" instance "CPU (%core)" "RSS (MB)"
sum_cpu=0; max_cpu=0; sum_rss=0; max_rss=0; i=0
for p in "${monitors[@]}"; do
  i=$((i + 1))
  cpu=$(awk -v a="${before[$p]}" -v b="$(cpu_ticks "$p")" -v t="$ticks" -v w="$wall" 'BEGIN { printf "%.3f", (b - a) / t / w * 100 }')
  rss=$(awk -v k="$(rss_kb "$p")" 'BEGIN { printf "%.1f", k / 1024 }')
  printf "%-8s %12s %10s\n" "unit$i" "$cpu" "$rss"
  sum_cpu=$(awk -v s="$sum_cpu" -v c="$cpu" 'BEGIN { print s + c }')
  sum_rss=$(awk -v s="$sum_rss" -v c="$rss" 'BEGIN { print s + c }')
  max_cpu=$(awk -v s="$max_cpu" -v c="$cpu" 'BEGIN { print (c > s) ? c : s }')
  max_rss=$(awk -v s="$max_rss" -v c="$rss" 'BEGIN { print (c > s) ? c : s }')
done
awk -v s="$sum_cpu" -v m="$max_cpu" -v n="$n" 'BEGIN { printf "CPU per instance: mean %.3f %%, max %.3f %% of a core (target <= 0.2 %%)\n", s / n, m }'
awk -v s="$sum_rss" -v m="$max_rss" -v n="$n" 'BEGIN { printf "RSS per instance: mean %.1f MB, max %.1f MB (target <= 15 MB)\n", s / n, m }'
if [ -n "$prometheus" ]; then
  awk -v a="$prom_before" -v b="$(cpu_ticks "$prom_pid")" -v t="$ticks" -v w="$wall" \
    'BEGIN { printf "Prometheus: %.2f %% of a core\n", (b - a) / t / w * 100 }'
  accepted=$(curl -sf --get "http://127.0.0.1:$web/api/v1/query" \
    --data-urlencode 'query=count(kivmon_link_up == 1)' | grep -o '"value":\[[^]]*\]' || true)
  echo "links up as Prometheus sees them: $accepted"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
