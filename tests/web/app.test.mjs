// The web app in Debian's Chromium at a phone's size, with touch, served by
// the stand-in school server: the phone's keyboard, a whole activity with
// its reports, a touch drag, accents, a reload, the camera, and offline.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  build, centre, expectApp, launch, login, openApp, openCode, openOffline, playEN12A1, script, startServer, tempDir,
  touch, touchDrag, typeInto, until,
} from './harness.mjs';

let work, server, browser;

before(async () => {
  work = tempDir();
  server = await startServer(work);
  browser = await launch(work);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  if (!process.env.AULA_KEEP) fs.rmSync(work, { recursive: true, force: true });
});

test('book 12 type 1 played to the trophy with touches; every answer and the report reach the school', async () => {
  const page = await openApp(browser, server.url);
  await login(page);
  await openCode(page, 'EN12A1');
  await expectApp(page, 'text @Lesson.CampoQuantidadeRodada == 0/4');
  await playEN12A1(page);
  await expectApp(page, 'text PainelVitoria/BoxCinza/TxtPorcentagem == 100%');
  await until(page, 'log ~ RESP GRAVACAO RELATORIO: 1', 15);
  const reqs = server.requests();
  const answersSent = reqs.filter((r) => r.command === 'registraAtvQR');
  assert.deepEqual(answersSent.map((r) => r.params.idDadosJogos).sort(), ['1200001', '1200002', '1200003', '1200004']);
  assert.ok(answersSent.every((r) => r.params.acerto === 'S' && r.params.idAluno === '1001'));
  const report = reqs.filter((r) => r.command === 'trabalho_aluno');
  assert.equal(report.length, 1);
  assert.equal(report[0].params.score, '100%');
  assert.equal(report[0].params.livro, 'English Time 12');
  // Nothing but the app's own origin was asked.
  assert.ok(reqs.every((r) => !r.path.startsWith('http')));

  // The result is kept across a reload, on the score screen.
  await page.evaluate(() => Module.aulaSettled());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.aulaStarted', { timeout: 30000 });
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
  const stored = await script(page, 'prefs SaveScore_12');
  assert.match(stored.out, /"StatusRodada":2,"IdRodada":1200001/);
  await openCode(page, 'EN12A1');
  await touch(page, 'BtnScore');
  await until(page, 'screen Score', 10);
  await page.close();
});

test('a type-17 piece dragged with a finger fills the gap', async () => {
  const page = await openApp(browser, server.url);
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
  await openCode(page, 'EN57A2');
  await until(page, 'text @Game_Tipo17.CampoPergunta == b_ll', 10);
  await new Promise((r) => setTimeout(r, 300));
  await touchDrag(page, '@Game_Tipo17.BoxBotoes/"a"', 'AreaResposta');
  await until(page, 'text @Game_Tipo17.CampoPergunta == ball', 5);
  await expectApp(page, 'text @Lesson.CampoQuantidadeRodada == 1/4');
  await page.close();
});

test('a dictation answer typed on the phone keyboard keeps its accents', async () => {
  const page = await openApp(browser, server.url);
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
  await openCode(page, 'EN12A4');
  await typeInto(page, '@Game_Tipo4.CampoResposta', 'Está ótimo, ação!');
  await until(page, 'text @Game_Tipo4.CampoResposta == Está ótimo, ação!', 5);
  await page.close();
});

test('a QR picture shown to the camera opens its lesson', async () => {
  const video = path.join(work, 'qr.y4m');
  makeVideo(path.join(build, 'demo/qr/12-EN12A1.png'), video);
  const camBrowser = await launch(work, { camera: video, profile: 'camera-profile' });
  try {
    const page = await openApp(camBrowser, server.url);
    await login(page);
    await touch(page, 'BtnLeitorQR');
    await until(page, 'screen Lesson', 30);
  } finally {
    await camBrowser.close();
  }
});

test('without the server the app opens from its own copy and says there is no connection', async () => {
  const url = server.url;
  const page = await openApp(browser, url);
  await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  await page.close();
  await server.stop();
  server = null;
  const offline = await openOffline(browser, url);
  await offline.close();
});

// A still Y4M video of a picture, for Chromium's fake camera.
function makeVideo(png, out) {
  const w = 640, h = 480;
  const y = execFileSync('convert', [png, '-resize', '400x400', '-background', 'white', '-gravity', 'center',
    '-extent', `${w}x${h}`, '-colorspace', 'gray', '-depth', '8', 'gray:-'], { maxBuffer: 16 << 20 });
  const chroma = Buffer.alloc((w / 2) * (h / 2) * 2, 128);
  const frames = [Buffer.from(`YUV4MPEG2 W${w} H${h} F10:1 Ip A1:1 C420jpeg\n`)];
  for (let i = 0; i < 10; ++i) frames.push(Buffer.from('FRAME\n'), y, chroma);
  fs.writeFileSync(out, Buffer.concat(frames));
}
