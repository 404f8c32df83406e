// The browser tests' harness: the stand-in school server serving the web
// build, Debian's Chromium at a phone's size with touch, trusting the demo
// certificate authority, and ways to touch what the app shows.
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const build = process.env.AULA_BUILD_DIR || path.join(root, 'build');
const require = createRequire(path.join(root, 'platform/web/package.json'));
const puppeteer = require('puppeteer-core');

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// ---------------------------------------------------------------- the server
// The demo content and media by default; benchmarks pass a fixture of their own.
export async function startServer(work, { port = 0, content, media, web } = {}) {
  const certs = path.join(build, 'e2e/certs');
  execFileSync(path.join(root, 'scripts/make-certs'), [certs]);
  const args = ['--content', content || path.join(root, 'content'), '--listen', `127.0.0.1:${port}`,
    '--cert', path.join(certs, 'server.crt'), '--key', path.join(certs, 'server.key'),
    '--state', path.join(work, 'school.db'), '--requests-log', path.join(work, 'requests.log'),
    '--web', web || path.join(build, 'web')];
  media = media || path.join(build, 'demo/media');
  if (fs.existsSync(media)) args.push('--media', media);
  const proc = spawn(path.join(build, 'aula-school'), args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: proc.stdout });
    const timer = setTimeout(() => reject(new Error('the school server did not start')), 30000);
    lines.on('line', (l) => {
      if (l.startsWith('listening on ')) { clearTimeout(timer); resolve(l.slice('listening on '.length)); }
    });
    proc.on('exit', (c) => reject(new Error(`the school server ended (${c})`)));
  });
  const p = Number(address.split(':').pop());
  return {
    port: p,
    url: `https://localhost:${p}/app/`,
    requests: () => readRequests(path.join(work, 'requests.log')),
    stop: () => new Promise((resolve) => { proc.once('exit', resolve); proc.kill('SIGTERM'); }),
  };
}

function readRequests(file) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

// ---------------------------------------------------------------- the browser
// A home of its own whose NSS store trusts the demo authority: the page is
// a real HTTPS origin, service worker included, with no check switched off.
function trustingHome(work) {
  const home = path.join(work, 'home');
  const db = path.join(home, '.pki/nssdb');
  fs.mkdirSync(db, { recursive: true });
  execFileSync('certutil', ['-d', `sql:${db}`, '-N', '--empty-password']);
  execFileSync('certutil', ['-d', `sql:${db}`, '-A', '-t', 'C,,', '-n', 'Aula local CA',
    '-i', path.join(build, 'e2e/certs/ca.crt')]);
  return home;
}

export function chromiumPath() {
  if (process.env.AULA_CHROMIUM) return process.env.AULA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (fs.existsSync(p)) return p;
  }
  return '/usr/bin/chromium';
}

export async function launch(work, { camera, profile = 'profile' } = {}) {
  const home = fs.existsSync(path.join(work, 'home')) ? path.join(work, 'home') : trustingHome(work);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required', '--use-fake-ui-for-media-stream'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (camera) args.push('--use-fake-device-for-media-stream', `--use-file-for-fake-video-capture=${camera}`);
  return puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args,
    userDataDir: path.join(work, profile),
    env: { ...process.env, HOME: home },
  });
}

export async function openApp(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('pageerror:', e.message));
  await page.setViewport(phone);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.aulaStarted', { timeout: 30000 });
  return page;
}

// ---------------------------------------------------------------- the app
// Runs scripted-run query lines (dump, where, expect, prefs, log) in the app.
export async function script(page, lines) {
  const out = await page.evaluate((l) => Module.aulaScript(l), lines);
  const status = /status (\d+)\n$/.exec(out);
  return { ok: status && status[1] === '0', out: out.replace(/status \d+\n$/, '') };
}

export async function until(page, condition, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await script(page, `expect ${condition}`);
    if (last.ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`not within ${seconds} s: ${condition}\n${last && last.out}`);
}

export async function expectApp(page, condition) {
  const r = await script(page, `expect ${condition}`);
  if (!r.ok) throw new Error(r.out);
}

// The centre of a node, in the page's CSS pixels.
export async function centre(page, nodePath) {
  const r = await script(page, `where ${nodePath}`);
  if (!r.ok) throw new Error(r.out);
  const rect = JSON.parse(r.out);
  return { x: (rect.x + rect.w / 2) / phone.deviceScaleFactor, y: (rect.y + rect.h / 2) / phone.deviceScaleFactor };
}

export async function touch(page, nodePath) {
  const c = await centre(page, nodePath);
  await page.touchscreen.tap(c.x, c.y);
  // The app takes the touch on its next frame.
  await new Promise((r) => setTimeout(r, 150));
}

// Touches a field and types with the phone's keyboard (the page's input).
export async function typeInto(page, nodePath, text) {
  await touch(page, nodePath);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'teclado'
    && Module.aulaKeyboard.active(), { timeout: 5000 });
  await page.keyboard.type(text);
}

export async function touchDrag(page, fromPath, toPath) {
  const a = await centre(page, fromPath);
  const b = await centre(page, toPath);
  const cdp = await page.createCDPSession();
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(a) });
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    const p = { x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await new Promise((r) => setTimeout(r, 30));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await new Promise((r) => setTimeout(r, 150));
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'aula-web-'));
}

// The demo student logs in through touches and the phone's keyboard.
export async function login(page) {
  await until(page, 'shown @MenuPrincipal.ListaCanvas[0]', 15);
  await typeInto(page, '@MenuPrincipal.CampoUsuarioSenha[0]', 'aluno1');
  await typeInto(page, '@MenuPrincipal.CampoUsuarioSenha[1]', 'aula-aluno1');
  await touch(page, '@MenuPrincipal.BtnLogin');
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
}

export async function openCode(page, code) {
  await typeInto(page, '@MenuPrincipal.CampoQRCode', code);
  await touch(page, 'BtnConfirmarCodigo');
  await until(page, 'screen Lesson', 20);
  await until(page, 'shown @Lesson.ListaCanvas[0]', 30);
}

// Book 12's type-1 activity (EN12A1, open) answered right with touches, to
// the trophy; `onQuestion(k)` runs as question k shows.
export async function playEN12A1(page, onQuestion = async () => {}) {
  const answers = [
    ["I _____ up at seven o'clock.", 'get'],
    ['She _____ breakfast at eight.', 'has'],
    ['We _____ to school by bus.', 'go'],
    ['He _____ his teeth every night.', 'brushes'],
  ];
  for (const [k, [question, answer]] of answers.entries()) {
    await until(page, `text @Game_Tipo1.CampoPergunta == ${question}`, 20);
    await onQuestion(k);
    await touch(page, '@Game_Tipo1.CampoSelect');
    await until(page, 'shown @Game_Tipo1.BoxBotoes', 5);
    await touch(page, `"${answer}"`);
    await until(page, `text @Game_Tipo1.CampoSelect == ${answer}`, 5);
    await touch(page, 'BtnCheck');
  }
  await until(page, 'shown @Lesson.ListaCanvas[1]', 20);
}

// With the server stopped: the app opened again (from the service worker's
// copy, logged in) and a typed code, to the no-connection popup.
export async function openOffline(browser, url) {
  const page = await openApp(browser, url);
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
  await typeInto(page, '@MenuPrincipal.CampoQRCode', 'EN12A1');
  await touch(page, 'BtnConfirmarCodigo');
  await until(page, 'text CanvasMsgErro/TxtErro == Por favor, verifique sua conexão com a internet.', 20);
  return page;
}
