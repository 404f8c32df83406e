// Screenshots of the web app at a phone's size (390 × 844 CSS pixels at a
// pixel ratio of 3) into docs/screens/web/: the intro, the login with the
// phone's keyboard input focused, home, a lesson question, a type-17 piece
// mid-drag, the trophy, the score screen and the no-connection popup
// offline.
//
//   AULA_BUILD_DIR=$PWD/build node tests/web/screens.mjs [OUTDIR]
import fs from 'node:fs';
import path from 'node:path';
import {
  centre, launch, openApp, openCode, openOffline, phone, playEN12A1, root, startServer, tempDir, touch, typeInto,
  until,
} from './harness.mjs';

const out = process.argv[2] || path.join(root, 'docs/screens/web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function shot(page, name) {
  // Let the frame after the last change reach the canvas.
  await sleep(400);
  await page.screenshot({ path: path.join(out, `${name}.png`) });
  console.log(`screens: ${name}.png`);
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const work = tempDir();
  let server = await startServer(work);
  const browser = await launch(work);
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction('window.aulaStarted', { timeout: 30000 });
    await page.screenshot({ path: path.join(out, 'intro.png') });
    console.log('screens: intro.png');

    await until(page, 'shown @MenuPrincipal.ListaCanvas[0]', 15);
    await typeInto(page, '@MenuPrincipal.CampoUsuarioSenha[0]', 'aluno1');
    await shot(page, 'login-keyboard');
    await typeInto(page, '@MenuPrincipal.CampoUsuarioSenha[1]', 'aula-aluno1');
    await touch(page, '@MenuPrincipal.BtnLogin');
    await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
    await shot(page, 'home');

    // Type 1 played to the end, then its score.
    await openCode(page, 'EN12A1');
    await playEN12A1(page, async (k) => { if (k === 0) await shot(page, 'lesson-question'); });
    await shot(page, 'lesson-victory');
    // The score screen opens from the lesson's start, here after a reload.
    await page.evaluate(() => Module.aulaSettled());
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.aulaStarted', { timeout: 30000 });
    await until(page, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
    await openCode(page, 'EN12A1');
    await touch(page, 'BtnScore');
    await until(page, 'screen Score', 10);
    await shot(page, 'score');
    await page.close();

    // A type-17 piece held halfway to its gap.
    const drag = await openApp(browser, server.url);
    await until(drag, 'shown @MenuPrincipal.ListaCanvas[2]', 15);
    await openCode(drag, 'EN57A2');
    await until(drag, 'text @Game_Tipo17.CampoPergunta == b_ll', 10);
    await sleep(300);
    const a = await centre(drag, '@Game_Tipo17.BoxBotoes/"a"');
    const b = await centre(drag, 'AreaResposta');
    const cdp = await drag.createCDPSession();
    const at = (p) => [{ x: p.x, y: p.y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(a) });
    for (let i = 1; i <= 8; ++i) {
      await cdp.send('Input.dispatchTouchEvent',
        { type: 'touchMove', touchPoints: at({ x: a.x + ((b.x - a.x) * i) / 14, y: a.y + ((b.y - a.y) * i) / 14 }) });
      await sleep(30);
    }
    await shot(drag, 'tipo17-drag');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await drag.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await drag.close();

    // No server: the app from the service worker's copy, and a code.
    const url = server.url;
    await server.stop();
    server = null;
    const offline = await openOffline(browser, url);
    await shot(offline, 'offline');
    await offline.close();
  } finally {
    await browser.close();
    if (server) await server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
