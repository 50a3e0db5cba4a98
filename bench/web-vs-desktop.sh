#!/usr/bin/env bash
# The browser build beside the desktop build, in one run: download size, time
# to the first picture (cold and warm, unthrottled and on a phone's 4G), frame
# rate in level 1 of both modes at 1280x720, and memory. Prints one markdown
# table and a line per goal met or missed; the figures are reported, never
# judged by the exit code (which is 1 only when a figure could not be taken).
#   bash bench/web-vs-desktop.sh
# CORES=0,1 (default) pins Chromium and the desktop game, one after the other,
# to the same cores; QUICK=1 measures each level 8 s instead of 30 (for CI);
# SHOTS=DIR keeps a screenshot of each of the browser's level runs.
# Needs build/crudehaul and build-web/web; Xvfb, Debian's chromium, node.
set -euo pipefail
cd "$(dirname "$0")/.."

die() { echo "web-vs-desktop: $*" >&2; exit 2; }
[ $# -eq 0 ] || die "takes no arguments (got '$1'); set CORES=LIST, QUICK=1 or SHOTS=DIR instead"
cores=${CORES:-0,1}
[[ $cores =~ ^[0-9]+([-,][0-9]+)*$ ]] || die "CORES=$cores: expected a CPU list such as 0,1 or 2-3"
taskset -c "$cores" true 2>/dev/null || die "CORES=$cores: not CPUs this machine can run on (it has $(nproc))"
case ${QUICK:-0} in
  1) seconds=8 ;;
  0 | '') seconds=30 ;;
  *) die "QUICK=$QUICK: expected 1 (short run) or 0" ;;
esac
bash tools/deps.sh chromium xdotool >&2
exe=build/crudehaul
web=build-web/web
[ -x "$exe" ] || die "no $exe: build the desktop game first (cmake --preset default && cmake --build --preset default)"
for f in crudehaul.wasm crudehaul.data crudehaul.js index.html; do
  [ -f "$web/$f" ] || die "no $web/$f: build the web game first (bash tools/web/build.sh)"
done
for tool in xvfb-run node chromium gzip; do
  command -v "$tool" >/dev/null || die "$tool not found (bash tools/run-tests.sh installs what the tests need)"
done

shots=()
if [ -n "${SHOTS:-}" ]; then
  [[ $SHOTS != *[[:space:]]* ]] || die "SHOTS=$SHOTS: a folder name without spaces, please"
  mkdir -p "$SHOTS" 2>/dev/null || die "SHOTS=$SHOTS: cannot make that folder"
  shots=(--shots "$SHOTS")
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy
# A copy, so a rebuild during the run cannot mix two versions of the page.
cp -r "$web" "$tmp/web"
web=$tmp/web

# Download size: each file as gzip -9 sends it.
{
  for f in crudehaul.wasm crudehaul.data crudehaul.js; do
    echo "$f $(stat -c %s "$web/$f") $(gzip -9 -c "$web/$f" | wc -c)"
  done
  raw=0 packed=0 n=0
  while IFS= read -r -d '' f; do
    raw=$((raw + $(stat -c %s "$f")))
    packed=$((packed + $(gzip -9 -c "$f" | wc -c)))
    n=$((n + 1))
  done < <(find "$web" -type f ! -name 'crudehaul.wasm' ! -name 'crudehaul.data' ! -name 'crudehaul.js' -print0)
  echo "page $raw $packed $n"
} >"$tmp/sizes.txt"

# Saves made by the game itself: mode 2 open (what finishing mode 1's level 5
# leaves) for the browser, which enters it through its menus; and level 1 of
# mode 2 picked, as a restart leaves it, for the desktop, which starts there.
seed() {  # FILE PREF-LINES...
  local file=$1; shift
  printf '%s\n' "$@" 'frames 2' >"$tmp/seed.scenario"
  "$exe" --headless --script "$tmp/seed.scenario" --prefs "$file" >/dev/null 2>"$tmp/seed.err" || {
    echo "web-vs-desktop: could not make a save:" >&2; cat "$tmp/seed.err" >&2; exit 1; }
}
seed "$tmp/web-mode2.sqlite3" 'set pref M2 int 1'
seed "$tmp/desktop-mode2.sqlite3" 'set pref M2 int 1' 'set pref 1CH int 1' 'set pref Restart2 int 0' 'set pref Level2 int 1'

echo "web-vs-desktop: the browser build (Chromium, SwiftShader) on cores $cores, ${seconds} s a level" >&2
browser_ok=1
taskset -c "$cores" node bench/web/bench.mjs --dir "$web" --seconds "$seconds" --seed "$tmp/web-mode2.sqlite3" \
  "${shots[@]}" >"$tmp/browser.txt" 2>"$tmp/browser.err" || browser_ok=0
[ $browser_ok = 1 ] || { echo "web-vs-desktop: the browser half failed:" >&2; tail -30 "$tmp/browser.err" >&2; }
bval() { sed -n "s/^$1 //p" "$tmp/browser.txt" | tail -1; }

# The desktop game in a 1280x720 Xvfb screen (Mesa llvmpipe), with --stats.
desktop() {  # NAME "INPUT STEPS" ARGS...
  local name=$1 input=$2; shift 2
  taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
      input=$1 log=$2; shift 2
      # shellcheck disable=SC2086
      if [ -n "$input" ]; then bash bench/web/player-input.sh $input >"$log" 2>&1 & fi
      exec "$@"' _ "$input" "$tmp/$name.input" \
    "$exe" --prefs "$tmp/$name.sqlite3" --stats "$@" 2>"$tmp/$name.err" | tail -1 >"$tmp/$name.out" || {
      echo "web-vs-desktop: desktop run $name failed:" >&2; tail -20 "$tmp/$name.err" >&2; : >"$tmp/$name.out"; }
}
echo "web-vs-desktop: the desktop build (Xvfb, llvmpipe) on cores $cores" >&2
desktop boot "" --seconds 3
desktop mode1 "" --demo-level 1 --seconds "$seconds"
# No command line plays mode 2 on the autopilot: the card's START is tapped
# (twice, in case the first tap came before the level took touches) and GAS
# held, as the browser's mode-2 run does, at the places that run read from
# the same 1280x720 layout.
cp "$tmp/desktop-mode2.sqlite3" "$tmp/mode2.sqlite3"
skip_at=$(bval m2_skip_at); skip_at=${skip_at:-640,527}
gas_at=$(bval m2_gas_at); gas_at=${gas_at:-1177,573}
# The screenshot (with SHOTS only) comes a second before the end, as it costs the game a frame.
steps="1.5:click:$skip_at 2.5:click:$skip_at 5.6:hold:$gas_at"
desktop mode2 "$steps" --scene Environment2 --seconds "$seconds"
[ ! -s "$tmp/mode2.input" ] || { echo "web-vs-desktop: the desktop mode-2 run got no input:" >&2; cat "$tmp/mode2.input" >&2; : >"$tmp/mode2.out"; }

node - "$tmp" "$cores" "$seconds" <<'EOF' || exit 1
const fs = require('fs');
const [tmp, cores, seconds] = process.argv.slice(2);
const read = (f) => { try { return fs.readFileSync(`${tmp}/${f}`, 'utf8'); } catch { return ''; } };
const b = {};
for (const line of read('browser.txt').split('\n')) {
  const at = line.indexOf(' ');
  if (at > 0) b[line.slice(0, at)] = line.slice(at + 1);
}
const num = (v) => (v === undefined || v === '' || isNaN(Number(v)) ? null : Number(v));
const stat = (name) => {
  const line = read(`${name}.out`);
  const pick = (re) => num((re.exec(line) || [])[1]);
  return { fps: pick(/fps ([\d.]+)/), p95: pick(/p95 ([\d.]+)/), anon: pick(/RssAnon ([\d.]+)/), file: pick(/RssFile ([\d.]+)/), first: pick(/first picture ([\d.]+) ms/), cpu: pick(/CPU ([\d.]+) cores/) };
};
const d = { boot: stat('boot'), m1: stat('mode1'), m2: stat('mode2') };
const sizes = Object.fromEntries(read('sizes.txt').trim().split('\n').map((l) => { const [k, raw, gz, n] = l.split(' '); return [k, { raw: +raw, gz: +gz, n: +n }]; }));
const MB = 1e6;
const mb = (bytes) => `${(bytes / MB).toFixed(2)} MB`;
const f = (v, digits = 0, unit = '') => (v === null ? 'n/a' : `${v.toFixed(digits)}${unit}`);
const ratio = (x, y) => (x === null || y === null || !y ? 'n/a' : `${(x / y).toFixed(2)}×`);
const rows = [];
const goals = [];
let missing = 0;
const goal = (ok, text) => goals.push(ok === null ? `goal not measured: ${text}` : `goal ${ok ? 'met' : 'missed'}: ${text}`);

let total = 0;
for (const k of ['crudehaul.wasm', 'crudehaul.data', 'crudehaul.js']) {
  const s = sizes[k];
  total += s.gz;
  rows.push([`download: ${k} (gzip -9)`, `${mb(s.gz)} (${mb(s.raw)} raw)`, '', '', '']);
}
total += sizes.page.gz;
rows.push([`download: page files (${sizes.page.n}, gzip -9)`, `${mb(sizes.page.gz)} (${mb(sizes.page.raw)} raw)`, '', '', '']);
rows.push(['download: total (gzip -9)', mb(total), '', '', '']);
const wd = sizes['crudehaul.wasm'].gz + sizes['crudehaul.data'].gz;
rows.push(['download: wasm + data (gzip -9)', mb(wd), '', '', '≤ 6 MB']);
goal(wd <= 6 * MB, `wasm + data gzipped ${mb(wd)} ≤ 6 MB`);

const net = (b.net_profile || '').split(',');
const profile = net.length === 3 ? `phone 4G: ${net[0]} latency, ${net[1]} down, ${net[2]} up` : 'phone 4G';
const load = (k) => num(b[`load_${k}_ms`]);
const over = (k) => (num(b[`load_${k}_bytes`]) === null ? '' : `, ${mb(num(b[`load_${k}_bytes`]))} over the network${b[`load_${k}_worker`] === 'yes' ? ', from the service worker' : ''}`);
for (const [k, label, desk, want] of [
  ['cold', 'cold (fresh profile), unthrottled', f(d.boot.first, 0, ' ms (boot card, --stats)'), ''],
  ['cold4g', `cold (fresh profile), ${profile}`, '', '≤ 8000 ms'],
  ['warm', 'warm (service worker), unthrottled', '', ''],
  ['warm4g', `warm (service worker), ${profile}`, '', '≤ 3000 ms'],
]) {
  if (load(k) === null) missing++;
  rows.push([`first picture: ${label}`, load(k) === null ? 'n/a' : `${load(k)} ms${over(k)}`, desk, '', want]);
}
const cold4g = load('cold4g'), warm4g = load('warm4g');
goal(cold4g === null ? null : cold4g <= 8000, `cold load on 4G ${f(cold4g, 0, ' ms')} ≤ 8000 ms`);
goal(warm4g === null ? null : warm4g <= 3000, `warm load on 4G ${f(warm4g, 0, ' ms')} ≤ 3000 ms`);

for (const [m, mode] of [['m1', 1], ['m2', 2]]) {
  const fps = num(b[`${m}_fps`]), p95 = num(b[`${m}_p95_ms`]);
  const desk = d[m];
  const why = b[`${m}_missing`];
  if (fps === null) missing++;
  if (desk.fps === null) missing++;
  const note = why ? ` (not measured: ${why})` : '';
  const how = mode === 1 ? 'browser: pedals as the autopilot advises; desktop: --demo-level 1' : 'both: START tapped, GAS held';
  rows.push([`mode ${mode} level 1: fps (${how})`, f(fps, 1) + note, f(desk.fps, 1), ratio(fps, desk.fps), '≥ 0.80× desktop']);
  rows.push([`mode ${mode} level 1: p95 frame time`, f(p95, 1, ' ms'), f(desk.p95, 1, ' ms'), ratio(p95, desk.p95), '']);
  rows.push([`mode ${mode} level 1: CPU cores busy (all browser processes / the game)`, f(num(b[`${m}_cpu_cores`]), 2), f(desk.cpu, 2), ratio(num(b[`${m}_cpu_cores`]), desk.cpu), '']);
  goal(fps === null || desk.fps === null ? null : fps >= 0.8 * desk.fps, `mode ${mode} level 1 in the browser ${f(fps, 1)} fps, ${ratio(fps, desk.fps)} the desktop's ${f(desk.fps, 1)} (want ≥ 0.80×)`);
}

const both = (k, digits = 0) => ['m1', 'm2'].map((m) => f(num(b[`${m}_${k}`]), digits)).join(' / ');
const deskBoth = (pick) => ['m1', 'm2'].map((m) => f(pick(d[m]), 0)).join(' / ');
rows.push(['memory (mode 1 / mode 2 level 1): WASM heap, MiB', both('wasm_heap_mib'), '', '', '']);
rows.push(['memory: JS heap used, MiB', both('js_heap_used_mib', 1), '', '', '']);
rows.push(['memory: tab renderer RSS / desktop RssAnon + RssFile, MiB', both('renderer_rss_mib'), deskBoth((s) => (s.anon === null ? null : s.anon + s.file)), '', '']);
rows.push(['memory: GPU process RSS (SwiftShader draws there), MiB', both('gpu_rss_mib'), '', '', '']);
rows.push(['memory: desktop RssAnon / RssFile, MiB', '', `${deskBoth((s) => s.anon)} anon; ${deskBoth((s) => s.file)} file`, '', '']);

console.log(`Browser: ${b.gpu || 'Chromium'} at 1280×720 CSS px (device scale 1); desktop: Mesa llvmpipe under Xvfb at 1280×720; both on cores ${cores}, one after the other, ${seconds} s a level. MB = 10^6 bytes.`);
console.log('');
console.log('| measure | browser | desktop | browser ÷ desktop | goal |');
console.log('|---|---|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
console.log('');
for (const g of goals) console.log(g);
process.exit(missing ? 1 : 0);
EOF
