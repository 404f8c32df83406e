// The web app's figures in headless Chromium at a phone's size, on loopback
// against aula-school, each run in a fresh browser profile (a first visit):
// transfer size, navigation to the first frame (cold and from the service
// worker), a typed code to the open lesson, frame cost during a touch drag,
// and memory after a 20-picture activity. Anchors from the same run: a plain
// page fetching the same files from the same server, and the lesson's own
// requests replayed by the page.
//
//   AULA_BUILD_DIR=$PWD/build node bench/web.mjs [RUNS]     (default 5)
//   AULA_RTT=50 ...      the browser reaches the server through bench/rtt_proxy.py
//
// Needs a desktop build in AULA_BUILD_DIR (aula-school) and ./scripts/build-web.
//
// Sections: fixture · measures · one run · statistics · report
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  build, centre, launch, login, phone, root, script, startServer, tempDir, typeInto, until,
} from '../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 5);

// ---------------------------------------------------------------- fixture
// The demo content with book 57's type-19 activity (EN57A3) given a set of
// 20 pictures, and that book's media rendered for it.
const words = ['circle', 'square', 'triangle', 'star', 'heart', 'ball', 'apple', 'house', 'tree', 'sun',
  'fish', 'cat', 'dog', 'bird', 'moon', 'car', 'book', 'cup', 'hat', 'key'];

function fixture(work) {
  const content = path.join(work, 'content');
  fs.cpSync(path.join(root, 'content/books'), path.join(content, 'books'), { recursive: true });
  fs.copyFileSync(path.join(root, 'content/users.json'), path.join(content, 'users.json'));
  const file = path.join(content, 'books/57.json');
  const book = JSON.parse(fs.readFileSync(file, 'utf8'));
  const lesson = book.Lessons.find((l) => l.Codigo_str === 'EN57A3');
  Object.assign(lesson, {
    Imagem: words.length, Perguntas: words.map((w) => `Find the ${w}.`), Respostas: words.map((w) => [w]), Completa: words,
  });
  fs.writeFileSync(file, JSON.stringify(book, null, 2));
  const only = path.join(work, 'render-books');
  fs.mkdirSync(only);
  fs.copyFileSync(file, path.join(only, '57.json'));
  execFileSync(path.join(root, 'content/render'), [path.join(work, 'demo')],
    { env: { ...process.env, BOOKS_DIR: only, JOBS: '4' }, stdio: ['ignore', 'ignore', 'inherit'] });
  return { content, media: path.join(work, 'demo/media') };
}

// The web build beside a plain page that fetches the files the app needs for
// its first frame (the anchor), or with ?all every file the service worker
// keeps, and reports what the browser received for each.
function webWithAnchor(work) {
  const web = path.join(work, 'web');
  fs.cpSync(path.join(build, 'web'), web, { recursive: true });
  const files = JSON.parse(/window\.AULA_FILES = (\{.*?\});/.exec(fs.readFileSync(path.join(web, 'index.html'), 'utf8'))[1]);
  const kept = JSON.parse(/var FILES = (\[.*?\]);/.exec(fs.readFileSync(path.join(web, 'sw.js'), 'utf8'))[1]);
  const first = ['aula-page.js', 'app.js', 'app.wasm', 'app.data'].map((n) => files[n]);
  fs.writeFileSync(path.join(web, 'anchor.html'), `<!doctype html><meta charset="utf-8"><title>anchor</title>
<script>
var names = location.search === '?all' ? ${JSON.stringify(kept)} : ${JSON.stringify(first)};
var opts = location.search === '?all' ? { cache: 'no-store' } : {};
Promise.all(names.map(function (n) { return fetch(n, opts).then(function (r) { return r.arrayBuffer(); }); }))
  .then(function () {
    window.anchorDone = performance.now();
    window.anchorFiles = names.map(function (n) {
      var e = performance.getEntriesByName(new URL(n, location.href).href).pop();
      return { name: n, transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize };
    });
  });
</script>`);
  return web;
}

// ---------------------------------------------------------------- measures
// Times every frame callback (the app's main loop runs on them): the frame's
// own cost in JS and WebAssembly, and the browser's frame time stamps.
function frameRecorder() {
  const raf = window.requestAnimationFrame.bind(window);
  window.aulaFrames = [];
  window.aulaRecording = false;
  window.requestAnimationFrame = (cb) => raf((t) => {
    const s = performance.now();
    try { cb(t); } finally { if (window.aulaRecording) window.aulaFrames.push([t, performance.now() - s]); }
  });
  document.addEventListener('touchstart', () => { window.aulaTouched = performance.now(); }, true);
}

async function newPage(browser) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('pageerror:', e.stack));
  await page.setViewport(phone);
  await page.evaluateOnNewDocument(frameRecorder);
  return page;
}

// Waits for script conditions inside the page, checked on every frame; the
// page's clock when they hold.
async function whenShown(page, conditions, seconds = 30) {
  const lines = conditions.map((c) => `expect ${c}`).join('\n');
  const h = await page.waitForFunction((l) => (Module.aulaScript(l).endsWith('status 0\n') ? performance.now() : false),
    { polling: 'raf', timeout: seconds * 1000 }, lines);
  return h.jsonValue();
}

async function memory(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
  await cdp.detach();
  return { heap: heap.usedSize, wasm };
}

// The server behind the round-trip relay: the page's origin is the relay, so
// every file, command and media request pays the round trip.
async function behindRelay(server, rtt) {
  const proc = spawn('python3', [path.join(root, 'bench/rtt_proxy.py'), '--rtt', String(rtt),
    '--target', `127.0.0.1:${server.port}`], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    proc.stdout.once('data', (d) => {
      const m = /proxy on [^:]+:(\d+)/.exec(String(d));
      if (m) resolve(Number(m[1])); else reject(new Error(`the relay said ${d}`));
    });
    proc.on('exit', (c) => reject(new Error(`the relay ended (${c})`)));
  });
  return {
    ...server,
    url: `https://localhost:${port}/app/`,
    stop: async () => { proc.kill('SIGTERM'); await server.stop(); },
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---------------------------------------------------------------- one run
async function oneRun(work, server, i) {
  const r = {};
  // The anchor, in a profile of its own (no service worker there).
  let browser = await launch(work, { profile: `anchor-${i}` });
  try {
    const page = await newPage(browser);
    await page.goto(server.url + 'anchor.html', { waitUntil: 'load' });
    r.anchorFirst = await (await page.waitForFunction('window.anchorDone', { timeout: 30000 })).jsonValue();
    await page.goto(server.url + 'anchor.html?all', { waitUntil: 'load' });
    await page.waitForFunction('window.anchorDone', { timeout: 30000 });
    const files = await page.evaluate(() => window.anchorFiles);
    r.transfer = files.reduce((s, f) => s + f.transfer, 0);
    r.encoded = files.reduce((s, f) => s + f.encoded, 0);
    r.decoded = files.reduce((s, f) => s + f.decoded, 0);
    r.files = files;
  } finally {
    await browser.close();
  }

  browser = await launch(work, { profile: `app-${i}` });
  try {
    // A first visit: what the page downloads up to its first frame.
    let page = await newPage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let received = 0;
    cdp.on('Network.loadingFinished', (e) => { received += e.encodedDataLength; });
    await page.goto(server.url, { waitUntil: 'load' });
    r.navCold = await (await page.waitForFunction('window.aulaStarted', { timeout: 30000 })).jsonValue();
    r.firstVisitBytes = received;
    r.filesIn = await page.evaluate(() => Math.max(...performance.getEntriesByType('resource')
      .filter((e) => /\/app\.[0-9a-f]+\.(js|wasm|data)$/.test(e.name)).map((e) => e.responseEnd)));
    await cdp.detach();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });

    // Again, from the service worker's copy.
    await page.reload({ waitUntil: 'load' });
    r.navWarm = await (await page.waitForFunction('window.aulaStarted', { timeout: 30000 })).jsonValue();

    await login(page);
    const before = server.requests().length;
    await typeInto(page, '@MenuPrincipal.CampoQRCode', 'EN57A2');
    const c = await centre(page, 'BtnConfirmarCodigo');
    await page.touchscreen.tap(c.x, c.y);
    const screen = await whenShown(page, ['screen Lesson']);
    const open = await whenShown(page, ['screen Lesson', 'shown @Lesson.ListaCanvas[0]', 'text @Game_Tipo17.CampoPergunta == b_ll']);
    const touched = await page.evaluate(() => window.aulaTouched);
    r.codeToScreen = screen - touched;
    r.codeToLesson = open - touched;
    // The anchor: the same requests, one after another, from the page.
    const asked = server.requests().slice(before).map((q) => q.path);
    r.lessonRequests = asked.length;
    r.lessonAnchor = await page.evaluate(async (paths) => {
      const s = performance.now();
      for (const p of paths) await (await fetch(p, { cache: 'no-store' })).arrayBuffer();
      return performance.now() - s;
    }, asked);

    // A drag of a type-17 piece, back and forth for about two seconds.
    await sleep(300);
    const a = await centre(page, '@Game_Tipo17.BoxBotoes/"a"');
    const b = await centre(page, 'AreaResposta');
    const touch = await page.createCDPSession();
    const at = (p) => [{ x: p.x, y: p.y, id: 1 }];
    await page.evaluate(() => { window.aulaFrames.length = 0; window.aulaRecording = true; });
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(a) });
    const steps = 120;
    for (let k = 1; k <= steps; ++k) {
      const f = (1 - Math.cos((Math.PI * 3 * k) / steps)) / 2;
      await touch.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: at({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f }) });
      await sleep(16);
    }
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const frames = await page.evaluate(() => { window.aulaRecording = false; return window.aulaFrames.splice(0); });
    await touch.detach();
    // The machine's own noise: a fixed piece of work of about the app's
    // median cost, timed in as many frame callbacks of the same page.
    r.noiseCost = await page.evaluate((n) => new Promise((resolve) => {
      const costs = [];
      let x = 0;
      const tick = () => {
        const s = performance.now();
        for (let k = 0; k < 200000; ++k) x = (x * 31 + k) % 1000003;
        costs.push(performance.now() - s);
        if (costs.length < n) requestAnimationFrame(tick); else resolve(costs);
      };
      requestAnimationFrame(tick);
    }), frames.length);
    r.frameCost = frames.map((f) => f[1]);
    r.frameDelta = frames.slice(1).map((f, k) => f[0] - frames[k][0]);
    await until(page, 'text @Lesson.CampoQuantidadeRodada == 1/4', 5);
    await page.close();

    // Memory: a fresh page at home, then the 20-picture activity.
    page = await newPage(browser);
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction('window.aulaStarted', { timeout: 30000 });
    await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
    await sleep(500);
    r.memHome = await memory(page);
    const seen = server.requests().length;
    await typeInto(page, '@MenuPrincipal.CampoQRCode', 'EN57A3');
    const c2 = await centre(page, 'BtnConfirmarCodigo');
    await page.touchscreen.tap(c2.x, c2.y);
    await whenShown(page, ['screen Lesson', 'shown @Lesson.ListaCanvas[0]', 'text @Game_Tipo19.CampoPergunta == Find the circle.']);
    const pictures = () => server.requests().slice(seen).filter((q) => /Imagens/.test(decodeURIComponent(q.path))).length;
    const end = Date.now() + 20000;
    while (pictures() < words.length && Date.now() < end) await sleep(100);
    r.pictures = pictures();
    await sleep(1000);
    r.memActivity = await memory(page);
    await page.close();
  } finally {
    await browser.close();
  }
  return r;
}

// ---------------------------------------------------------------- statistics
function quantile(xs, q) {
  const s = [...xs].sort((x, y) => x - y);
  if (!s.length) return NaN;
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))];
}
const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
function spread(xs, unit, digits = 0) {
  const f = (x) => x.toFixed(digits);
  return `median **${f(median(xs))} ${unit}** (min ${f(Math.min(...xs))}, max ${f(Math.max(...xs))})`;
}

// ---------------------------------------------------------------- report
async function main() {
  const work = tempDir();
  const { content, media } = fixture(work);
  const web = webWithAnchor(work);
  const rtt = Number(process.env.AULA_RTT || 0);
  const direct = await startServer(work, { content, media, web });
  const server = rtt ? await behindRelay(direct, rtt) : direct;
  const results = [];
  let version = '';
  try {
    const b = await launch(work, { profile: 'version' });
    version = await b.version();
    await b.close();
    for (let i = 0; i < runs; ++i) {
      const r = await oneRun(work, server, i);
      console.error(`run ${i + 1}/${runs}: first frame ${r.navCold.toFixed(0)} ms, code to lesson ${r.codeToLesson.toFixed(0)} ms,`
        + ` drag p99 ${quantile(r.frameCost, 0.99).toFixed(2)} ms, ${r.pictures} pictures`);
      results.push(r);
    }
  } finally {
    await server.stop();
    if (!process.env.AULA_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }

  const mb = (x) => x / 1e6;
  const all = (k) => results.map((r) => r[k]);
  const costs = results.flatMap((r) => r.frameCost);
  const deltas = results.flatMap((r) => r.frameDelta);
  const p99s = results.map((r) => quantile(r.frameCost, 0.99));
  const load = os.loadavg()[0].toFixed(1);
  const out = [];
  out.push(`Machine: ${os.cpus().length} cores, ${os.cpus()[0].model}, ${(os.totalmem() / 2 ** 30).toFixed(0)} GB,`
    + ` Linux ${os.release()}, ${version} headless (SwiftShader, no GPU), ${runs} runs, load average ${load} at the end,`
    + (rtt ? ` through the relay at RTT ${rtt} ms,` : ' on loopback,')
    + ` ${new Date().toISOString().slice(0, 10)}.`);
  out.push('');
  out.push('| figure | what | result |');
  out.push('|---|---|---|');
  out.push(`| transfer size | every file the service worker keeps, as the browser receives it (gzip, headers included) | ${spread(all('transfer').map(mb), 'MB', 2)}; bodies ${mb(median(all('encoded'))).toFixed(2)} MB compressed, ${mb(median(all('decoded'))).toFixed(2)} MB uncompressed |`);
  out.push(`| first visit | what the page itself downloads up to the first frame | ${spread(all('firstVisitBytes').map(mb), 'MB', 2)} |`);
  out.push(`| navigation to the first frame | navigation start to \`window.aulaStarted\`, fresh profile | ${spread(all('navCold'), 'ms')} |`);
  out.push(`| of which the files | navigation start to the last of app.js, app.wasm, app.data received | ${spread(all('filesIn'), 'ms')} |`);
  out.push(`| anchor | a plain page from the same server fetching the same four files (page script, app.js, app.wasm, app.data) | ${spread(all('anchorFirst'), 'ms')} |`);
  out.push(`| navigation, second visit | the same from the service worker's copy | ${spread(all('navWarm'), 'ms')} |`);
  out.push(`| typed code to the open lesson | touch on the confirm button to the first question of EN57A2 shown (checked every frame) | ${spread(all('codeToLesson'), 'ms')} |`);
  out.push(`| of which to the lesson screen | the same touch to the lesson screen opening | ${spread(all('codeToScreen'), 'ms')} |`);
  out.push(`| anchor | the page fetching the same ${median(all('lessonRequests'))} requests one after another | ${spread(all('lessonAnchor'), 'ms', 1)} |`);
  out.push(`| frame during a drag | the frame callback's own cost (events, step, draw), ${costs.length} frames of a type-17 touch drag | p50 ${quantile(costs, 0.5).toFixed(2)} ms, **p99 ${quantile(costs, 0.99).toFixed(2)} ms**, max ${Math.max(...costs).toFixed(2)} ms; p99 per run ${spread(p99s, 'ms', 2).replace(/\*\*/g, '')} |`);
  const noise = results.flatMap((r) => r.noiseCost);
  out.push(`| anchor | a fixed piece of JS work timed in the same page's frame callbacks, as many frames | p50 ${quantile(noise, 0.5).toFixed(2)} ms, p99 ${quantile(noise, 0.99).toFixed(2)} ms, max ${Math.max(...noise).toFixed(2)} ms |`);
  out.push(`| frame interval during the drag | between frame callbacks' time stamps | p50 ${quantile(deltas, 0.5).toFixed(1)} ms, p99 ${quantile(deltas, 0.99).toFixed(1)} ms |`);
  out.push(`| memory at home | JS heap (after a GC) + WebAssembly memory | ${spread(results.map((r) => mb(r.memHome.heap + r.memHome.wasm)), 'MB', 1)} (JS ${mb(median(results.map((r) => r.memHome.heap))).toFixed(1)}, wasm ${mb(median(results.map((r) => r.memHome.wasm))).toFixed(1)}) |`);
  out.push(`| memory after a 20-picture activity | the same with EN57A3 (type 19, ${median(all('pictures'))} pictures 260 × 260) open | ${spread(results.map((r) => mb(r.memActivity.heap + r.memActivity.wasm)), 'MB', 1)} (JS ${mb(median(results.map((r) => r.memActivity.heap))).toFixed(1)}, wasm ${mb(median(results.map((r) => r.memActivity.wasm))).toFixed(1)}) |`);
  out.push('');
  out.push('Files (first run):');
  for (const f of results[0].files) out.push(`- ${f.name}: ${(f.transfer / 1e3).toFixed(1)} kB received, ${(f.decoded / 1e3).toFixed(1)} kB`);
  console.log(out.join('\n'));
}

main().catch((e) => { console.error(e); process.exit(1); });
