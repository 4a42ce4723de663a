// Plays the browser version in headless Chromium as a player would on a phone: the title
// appears, taps reach the stage and fire, a changed setting survives a reload of the page,
// and nothing is logged as an error. Screenshots go to build/web/test-out/.
//   node --test tests/web/   (after scripts/web --build-only; ./test --web does both)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../web/serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = join(root, 'build', 'web');
const out = join(web, 'test-out');
const puppeteer = createRequire(join(web, 'npm', 'package.json'))('puppeteer-core');

// A 2x phone held upright: the canvas is 720 x 1280 pixels, taps are in CSS pixels.
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// the UI kit's navigation bar (the page opened with &ui-kit): two rows of ten buttons across the
// top, 01-10 and 11-20
const navButton = (n) => ({ x: 18 + 36 * ((n - 1) % 10), y: n <= 10 ? 17 : 50 });

let server, browser, page, base;
const errors = [];
const logLines = [];

async function open(query) {
  await page.goto(`${base}/?log${query || ''}`);
  await page.waitForFunction(() => window.shmupState !== 'loading', { timeout: 90000 });
  assert.equal(await page.evaluate(() => window.shmupState), 'running');
}

function sceneLoads(name) {
  return logLines.filter((l) => l.msg === `scene loaded: ${name}`).length;
}

async function waitForScene(name, since, ms = 20000) {
  const deadline = Date.now() + ms;
  while (sceneLoads(name) <= since) {
    if (Date.now() > deadline) assert.fail(`scene ${name} did not load`);
    await new Promise((r) => setTimeout(r, 100));
  }
  await new Promise((r) => setTimeout(r, 500));  // a few frames drawn
}

async function tap(at) {
  await page.touchscreen.tap(at.x, at.y);
}

// Taps a button that leads to `name`; again if the screen was still settling and missed it.
async function tapTo(at, name) {
  for (let tries = 1; ; ++tries) {
    const loads = sceneLoads(name);
    await tap(at);
    try {
      await waitForScene(name, loads, 4000);
      return;
    } catch (e) {
      if (tries === 3) throw e;
    }
  }
}

function activeCount(state, type) {
  return state.objects.filter((o) => o.active && o.components.some((c) => c.type === type))
      .length;
}

async function dump() {
  return JSON.parse(await page.evaluate(() => Module.ccall('shmup_dump', 'string', [], [])));
}

function component(state, type) {
  for (const o of state.objects)
    for (const c of o.components) if (c.type === type) return { object: o, fields: c.fields };
  return null;
}

async function shot(name) {
  await page.screenshot({ path: join(out, `${name}.png`) });
}

describe('the browser version', () => {
  before(async () => {
    mkdirSync(out, { recursive: true });
    server = await startServer(join(web, 'site'), 0);
    base = `http://127.0.0.1:${server.address().port}`;
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--ignore-gpu-blocklist'],
    });
    page = await browser.newPage();
    await page.setViewport(phone);
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(`${m.text()} (${m.location()?.url || 'page'})`);
      if (m.type() === 'log' && m.text().startsWith('{')) {
        try {
          logLines.push(JSON.parse(m.text()));
        } catch {}
      }
    });
    page.on('pageerror', (e) => errors.push(e.message));
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('shows the title', async () => {
    await open('&ui-kit');  // the next tests tour the screens by the navigation bar
    await waitForScene('01_Title', 0);
    // the title's words fade in over the first seconds
    const titleAlpha = async () => {
      const state = await dump();
      const words = state.objects.filter((o) => o.active).flatMap((o) => o.components)
          .filter((c) => c.type === 'Text' && c.fields.text === 'SKY');
      assert.ok(words.length, 'the title is on the screen');
      return Math.max(...words.map((c) => c.fields.color[3]));  // the word, not its shade
    };
    const deadline = Date.now() + 15000;
    while ((await titleAlpha()) < 0.99) {
      assert.ok(Date.now() < deadline, 'the title faded in');
      await new Promise((r) => setTimeout(r, 250));
    }
    await shot('01-title');
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    assert.deepEqual(size, [720, 1280], 'the canvas fills the portrait screen at 2x');
  });

  test('taps reach the stage, which starts and fires', async () => {
    await tapTo(navButton(4), '04_StageStart');
    await shot('02-stage-start');
    // the page's sound is awake once the player has touched it
    assert.equal(await page.evaluate(() => AL.currentCtx.audioCtx.state), 'running');
    let state = await dump();
    assert.equal(state.scene, '04_StageStart');
    if (component(state, 'PlayerController')) {
      assert.equal(activeCount(state, 'Bullet'), 0, 'nothing fires before START');
      await tap({ x: 180, y: 432 });  // the start screen's START
      await new Promise((r) => setTimeout(r, 800));
      await tap({ x: 180, y: 320 });  // closes the house ad the stage opens with
      await new Promise((r) => setTimeout(r, 1500));
      state = await dump();
    } else {
      // the stage start screen holds no ship yet: fly the test stage's instead, from its START
      await open('&scene=TestStage');
      await waitForScene('TestStage', 0);
      state = await dump();
      assert.equal(activeCount(state, 'Bullet'), 0, 'nothing fires before START');
      await tap({ x: 180, y: 400 });
      await new Promise((r) => setTimeout(r, 1000));
      state = await dump();
    }
    assert.ok(component(state, 'PlayerController'), 'the stage has a player ship');
    assert.ok(activeCount(state, 'Bullet') > 0, 'the ship fires once the stage runs');
    // a finger on the screen steers it, and the stage goes on firing under it
    await page.touchscreen.touchStart(180, 480);
    await page.touchscreen.touchMove(120, 470);
    await new Promise((r) => setTimeout(r, 600));
    await shot('03-firing');
    state = await dump();
    await page.touchscreen.touchEnd();
    assert.ok(activeCount(state, 'Bullet') > 0);
  });

  test('a changed setting survives a reload of the page', async () => {
    const titles = sceneLoads('01_Title');
    await open('&ui-kit');
    await waitForScene('01_Title', titles);
    const musicValue = async () => {
      const state = await dump();
      const settings = component(state, 'VolumeSettings');
      assert.ok(settings, 'the settings screen has its volume settings');
      const slider = state.objects.find((o) => o.path === settings.fields.musicSlider);
      return slider.components.find((c) => c.type === 'Slider').fields.value;
    };
    await tapTo(navButton(13), '13_Setting');
    const first = await musicValue();
    const saves = await page.evaluate(() => Module.savesDone);
    await tap({ x: 100, y: 256 });  // near the left end of the music slider
    await page.waitForFunction((n) => Module.savesDone > n && Module.saveIdle(), { timeout: 10000 },
                               saves);
    const set = await musicValue();
    assert.ok(Math.abs(set - first) > 0.3, `the tap moved the slider (${first} to ${set})`);
    await shot('04-setting-changed');

    await page.reload();
    await page.waitForFunction(() => window.shmupState === 'running', { timeout: 90000 });
    await tapTo(navButton(13), '13_Setting');
    await shot('05-setting-after-reload');
    assert.ok(Math.abs((await musicValue()) - set) < 1e-4, 'the saved volume came back');
  });

  test('a browser without WebGL 2 is told so plainly', async () => {
    const old = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-webgl2'],
    });
    try {
      const p = await old.newPage();
      await p.setViewport(phone);
      await p.goto(base);
      await p.waitForFunction(() => window.shmupState !== 'loading', { timeout: 30000 });
      assert.equal(await p.evaluate(() => window.shmupState), 'no-webgl2');
      const text = await p.evaluate(() => document.getElementById('status').textContent);
      assert.match(text, /needs WebGL 2/);
      await p.screenshot({ path: join(out, '06-no-webgl2.png') });
    } finally {
      await old.close();
    }
  });

  test('logs no error on the console', () => {
    assert.deepEqual(errors, []);
  });
});
