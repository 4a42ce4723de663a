// Plays the browser version in headless Chromium as a player would on a phone, with fingers
// only: the title is drawn, taps reach the stage and fire, a finger steers the ship in the
// controls the phone starts in and in those chosen on the drop-down, a tap flips a switch
// once, a changed setting survives a reload of the page, the page survives a lost WebGL
// context, the server sends the versioned files with validators to keep for a year, the page
// installs with icons of its own, a second visit starts with no network, and nothing is
// logged as an error. What is drawn is checked in the screenshots' pixels
// (build/web/test-out/), so a page that draws nothing fails.
//   SHMUP_WEB_NO_DRAW=1 makes every WebGL draw call do nothing, to see the tests fail so.
//   node --test tests/web/   (after scripts/web --build-only; ./test --web does both)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync } from 'node:fs';
import { get } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../web/serve.mjs';
import { chromiumArgs } from './chromium.mjs';
import { decodePng, region } from './pixels.mjs';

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

// The screen as the player sees it, in device pixels (2 per CSS pixel).
async function pixels(name) {
  const png = Buffer.from(await page.screenshot({ path: join(out, `${name}.png`) }));
  return decodePng(png);
}
// a region given in CSS pixels
const area = (img, x, y, w, h, test) => region(img, 2 * x, 2 * y, 2 * w, 2 * h, test);

function object(state, path) {
  const o = state.objects.find((x) => x.path === path);
  assert.ok(o, `${path} is in the scene`);
  return o;
}
function fields(state, path, type) {
  const c = object(state, path).components.find((x) => x.type === type);
  assert.ok(c, `${path} has a ${type}`);
  return c.fields;
}
const shown = (f) => f.options[f.value];

// The ship's place on the screen in CSS pixels from the top-left corner.
async function shipOnScreen() {
  const p = JSON.parse(await page.evaluate(
      () => Module.ccall('shmup_screen_point', 'string', ['string'], ['Stage/Player'])));
  assert.ok('x' in p, 'the ship is seen by the camera');
  return { x: p.x / 2, y: 640 - p.y / 2 };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger put down at `from` and moved to `to` in steps; it stays down until `lift()`.
async function press(from, to) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 8; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 8,
                                     from.y + ((to.y - from.y) * i) / 8);
    await sleep(30);
  }
}
const lift = () => page.touchscreen.touchEnd();

// The ship's places on the screen while a finger holds, in stretches of play: in the live
// stage the turrets aim at it and the pylons harm it, and a hit takes the input away until
// the flight back in ends, the ship starting again from the start point. A new stretch starts
// after each hit. Samples until `done(last stretch)` holds or `ms` pass; `from` is the place
// the first stretch starts from.
async function followShip(from, ms, done) {
  const stretches = [[from]];
  let wasOn = true, lives = null;
  for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(100)) {
    const state = await dump();
    const ship = fields(state, 'Stage/Player', 'PlayerShip');
    const on = fields(state, 'Stage/Player', 'PlayerController').inputOn && !ship.respawnAnimationOn;
    const hit = lives !== null && ship.currentLives !== lives;
    lives = ship.currentLives;
    if (on && (!wasOn || hit)) stretches.push([]);
    wasOn = on && !hit;
    if (!on) continue;
    stretches.at(-1).push(await shipOnScreen());
    if (done(stretches.at(-1))) break;
  }
  return stretches;
}
const travel = (stretch) => ({ x: stretch.at(-1).x - stretch[0].x, y: stretch.at(-1).y - stretch[0].y });
const told = (stretches) => stretches.map((s) => {
  const t = travel(s);
  return `${s.length} places, moved ${t.x.toFixed(1)}, ${t.y.toFixed(1)}`;
}).join('; ');

// The stage's start screen, in CSS pixels of the 360 x 640 phone (the canvas is 720 x 1280
// units at 1:1 there, its centre at 180, 320).
const start = {
  timer: { x: 192, y: 370 },
  controls: { x: 245, y: 325 },
  controlsRow: (i) => ({ x: 245, y: 325 + 35 * (i + 1) }),
  button: { x: 180, y: 432 },
  stick: { x: 75, y: 545 },
};
const warm = (r, g, b) => r > 190 && g > 120 && b < 130;  // the logo's gold and orange

// Opens the stage from its start screen with the controls it shows, and lets it begin.
async function playFromStart() {
  await tap(start.button);
  await sleep(800);
  await tap({ x: 180, y: 320 });  // closes the house ad the stage opens with
  await sleep(1500);
  const state = await dump();
  assert.equal(fields(state, 'Manager', 'SceneManager').currentSceneStatus, 'Playing');
}

describe('the browser version', () => {
  before(async () => {
    mkdirSync(out, { recursive: true });
    server = await startServer(join(web, 'site'), 0);
    base = `http://127.0.0.1:${server.address().port}`;
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: chromiumArgs(['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                          '--ignore-gpu-blocklist']),
    });
    page = await browser.newPage();
    if (process.env.SHMUP_WEB_NO_DRAW) {
      await page.evaluateOnNewDocument(() => {
        for (const f of ['drawArrays', 'drawElements', 'drawArraysInstanced',
                         'drawElementsInstanced', 'drawRangeElements', 'blitFramebuffer'])
          WebGL2RenderingContext.prototype[f] = function () {};
      });
    }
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
    if (server?.listening) server.close();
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
    // what the player sees: a picture, not one colour, and the logo's gold where the logo is
    const img = await pixels('01-title-pixels');
    assert.ok(area(img, 0, 0, 360, 640).spread > 12, 'the title frame is not blank');
    const logo = area(img, 40, 130, 280, 110, warm);
    assert.ok(logo.share > 0.08, `the logo's colours where the logo is (${logo.share})`);
    assert.ok(area(img, 40, 470, 280, 60, warm).share < logo.share / 2, 'and not everywhere');
    // the first visit leaves the page's files with its service worker (ready once they are
    // all kept), for the visits to come to start without a network
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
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

  test('a finger plays the stage in the controls a phone starts in', async () => {
    const loads = sceneLoads('04_StageStart');
    await open('&scene=04_StageStart');
    await waitForScene('04_StageStart', loads);
    await sleep(3000);  // the start screen comes in
    let state = await dump();
    const controls = fields(state, 'Canvas/Start/Controls', 'Dropdown');
    assert.equal(shown(controls), 'Touch pad', 'a touch screen with no keys starts on the pad');
    assert.ok(!controls.options.includes('Tilt'), 'no tilt where no sensor answers');
    assert.match(fields(state, 'Canvas/Start/Hint', 'Text').text, /stick/);

    // one tap is one flip of a switch: the flip shows within a few frames (however slow they
    // come) and stays, a second flip never comes
    const timerOn = async () => fields(await dump(), 'Canvas/Start/Timer', 'Toggle').isOn;
    const flipsTo = async (want, what) => {
      for (const deadline = Date.now() + 5000; (await timerOn()) !== want; await sleep(100))
        assert.ok(Date.now() < deadline, `${what}: the switch did not flip`);
      await sleep(300);
      assert.equal(await timerOn(), want, `${what}: flipped once`);
    };
    const timerWas = await timerOn();
    await tap(start.timer);
    await flipsTo(!timerWas, 'a first tap');
    await tap(start.timer);
    await flipsTo(timerWas, 'a second tap');

    // a tap opens the drop-down: its list is drawn under it; a tap on a row picks and closes
    const listArea = (img) => area(img, 180, 350, 120, 70, (r, g, b) => r > 215 && g > 215 && b > 215);
    const closed = listArea(await pixels('07-controls-closed')).share;
    await tap(start.controls);
    await sleep(400);
    const opened = listArea(await pixels('08-controls-open')).share;
    assert.ok(opened > 0.4 && opened > closed + 0.3, `the list opened (${closed} to ${opened})`);
    await tap(start.controlsRow(2));  // "Touch pad" again
    await sleep(400);
    assert.ok(listArea(await pixels('09-controls-picked')).share < opened - 0.3, "and closed");
    assert.equal(shown(fields(await dump(), 'Canvas/Start/Controls', 'Dropdown')), 'Touch pad');

    await playFromStart();
    assert.equal(fields(await dump(), 'Stage/Player', 'PlayerController').inputType,
                 'VirtulaButtons');
    // the stick held to the right moves the ship right, and again after each hit once the
    // ship has flown back in: the finger still on the stick steers it
    const before = await shipOnScreen();
    await press(start.stick, { x: start.stick.x + 60, y: start.stick.y - 20 });
    const right = (s) => s.length > 1 && travel(s).x > 15;
    let stretches;
    try {
      stretches = await followShip(before, 20000, right);
      await shot('10-touch-pad-steered');
    } finally {
      await lift();
    }
    assert.ok(right(stretches.at(-1)), `the stick moved the ship right (${told(stretches)})`);
  });

  test("the drop-down's choice steers, and is kept for the next start", async () => {
    const loads = sceneLoads('04_StageStart');
    await open('&scene=04_StageStart');
    await waitForScene('04_StageStart', loads);
    await sleep(3000);
    let state = await dump();
    assert.equal(shown(fields(state, 'Canvas/Start/Controls', 'Dropdown')), 'Touch pad',
                 'the controls of the last start');
    await tap(start.controls);
    await sleep(400);
    await tap(start.controlsRow(1));  // "Follow pointer"
    await sleep(400);
    state = await dump();
    assert.equal(shown(fields(state, 'Canvas/Start/Controls', 'Dropdown')), 'Follow pointer');
    assert.match(fields(state, 'Canvas/Start/Hint', 'Text').text, /finger/);
    await playFromStart();
    // a finger held to the ship's left and above: it flies there, and again after a hit
    const before = await shipOnScreen();
    await press({ x: before.x - 20, y: before.y - 40 }, { x: 40, y: before.y - 120 });
    const there = (s) => s.length > 1 && travel(s).x < -15 && travel(s).y < -10;
    let stretches;
    try {
      stretches = await followShip(before, 20000, there);
      await shot('11-follow-pointer-steered');
    } finally {
      await lift();
    }
    assert.ok(there(stretches.at(-1)), `the ship flew left and up to the finger (${told(stretches)})`);

    const again = sceneLoads('04_StageStart');
    await open('&scene=04_StageStart');
    await waitForScene('04_StageStart', again);
    await sleep(1000);
    assert.equal(shown(fields(await dump(), 'Canvas/Start/Controls', 'Dropdown')), 'Follow pointer');
  });

  test('the page survives a lost WebGL context and goes on where it was', async () => {
    await playFromStart();
    const frames = async () => (await dump()).frame;
    // the top bar's words are glyphs of a texture the UI uploaded once: solid boxes would say
    // the texture was lost with the context and never made again
    const solid = (img) => area(img, 8, 76, 190, 30, (r, g, b) => r > 235 && g > 235 && b > 235).share;
    const wordsBefore = solid(await pixels('12-before-context-loss'));
    await page.evaluate(() => {
      window.lostContext = document.getElementById('canvas').getContext('webgl2')
          .getExtension('WEBGL_lose_context');
      window.lostContext.loseContext();
    });
    await page.waitForFunction(() => window.shmupState === 'context-lost', { timeout: 10000 });
    assert.match(await page.evaluate(() => document.getElementById('status').textContent),
                 /graphics were lost/);
    const stopped = await frames();
    await sleep(500);
    assert.equal(await frames(), stopped, 'nothing runs while the context is gone');
    await shot('13-context-lost');
    await page.evaluate(() => window.lostContext.restoreContext());
    await page.waitForFunction(() => window.shmupState === 'running', { timeout: 10000 });
    await sleep(1500);
    const state = await dump();
    assert.equal(state.scene, '04_StageStart', 'the same stage goes on');
    assert.ok(state.frame > stopped, 'and runs again');
    assert.equal(fields(state, 'Manager', 'SceneManager').currentSceneStatus, 'Playing');
    const img = await pixels('14-context-restored');
    assert.ok(area(img, 0, 0, 360, 640).spread > 12, 'drawn again after the restore');
    assert.ok(solid(img) < wordsBefore + 0.1,
              `the UI's words drawn from their glyphs again (${wordsBefore} then ${solid(img)})`);
  });

  test('a browser without WebGL 2 is told so plainly', async () => {
    const old = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: chromiumArgs(['--disable-webgl2']),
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

  test('the server sends the versioned files to keep, with validators', async () => {
    const site = readdirSync(join(web, 'site'));
    const served = (re) => {
      const f = site.find((n) => re.test(n));
      assert.ok(f, `the site has ${re}`);
      return f;
    };
    const request = (path, headers = {}) => new Promise((ok, fail) => {
      get(`${base}/${path}`, { headers }, (res) => {
        const body = [];
        res.on('data', (d) => body.push(d));
        res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(body) }));
      }).on('error', fail);
    });
    const wasm = served(/^shmup\.[0-9a-f]{12}\.wasm$/);
    const page = (await request('')).body.toString();
    const worker = (await request('sw.js')).body.toString();
    for (const re of [/^shmup\.[0-9a-f]{12}\.js$/, /^shmup\.[0-9a-f]{12}\.wasm$/,
                      /^shmup\.[0-9a-f]{12}\.data$/]) {
      const name = served(re);
      assert.ok(page.includes(name), `the page names ${name}`);
      assert.ok(worker.includes(`'${name}'`), `the service worker keeps ${name}`);
    }
    const rows = [
      { path: wasm, encoding: 'br', accept: 'gzip, deflate, br', keep: /max-age=31536000.*immutable/ },
      { path: wasm, encoding: 'gzip', accept: 'gzip', keep: /max-age=31536000.*immutable/ },
      { path: wasm, encoding: undefined, accept: '', keep: /max-age=31536000.*immutable/ },
      { path: '', encoding: 'br', accept: 'br', keep: /^no-cache$/ },
      { path: 'sw.js', encoding: 'gzip', accept: 'gzip', keep: /^no-cache$/ },
    ];
    for (const r of rows) {
      const first = await request(r.path, { 'accept-encoding': r.accept });
      assert.equal(first.status, 200, r.path);
      assert.equal(first.headers['content-encoding'], r.encoding, `${r.path} as ${r.accept}`);
      assert.match(first.headers['cache-control'], r.keep, r.path);
      const { etag, 'last-modified': modified } = first.headers;
      assert.ok(etag && modified, `${r.path} has validators`);
      const byTag = await request(r.path, { 'accept-encoding': r.accept, 'if-none-match': etag });
      assert.equal(byTag.status, 304, `${r.path} not modified by its tag`);
      assert.equal(byTag.body.length, 0);
      const byDate = await request(r.path, { 'accept-encoding': r.accept, 'if-modified-since': modified });
      assert.equal(byDate.status, 304, `${r.path} not modified since its date`);
      const stale = await request(r.path, { 'accept-encoding': r.accept, 'if-none-match': '"old"' });
      assert.equal(stale.status, 200, `${r.path} sent whole for another tag`);
    }
  });

  test('installs as an app with icons of its own', async () => {
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.start_url && manifest.name);
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    for (const icon of manifest.icons) {
      const png = Buffer.from(await page.evaluate(async (src) => {
        const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
        return Array.from(bytes);
      }, icon.src));
      const img = decodePng(png);
      const side = Number(icon.sizes.split('x')[0]);
      assert.deepEqual([img.width, img.height], [side, side], icon.src);
      assert.ok(img.rgba.every((v, i) => i % 4 !== 3 || v === 255), `${icon.src} is opaque`);
      // a picture: the ship's gold in the middle, the night sky round it
      const at = (f) => Math.round(side * f);
      const gold = region(img, at(0.4), at(0.45), at(0.2), at(0.2), warm).share;
      const corner = region(img, 0, 0, at(0.15), at(0.15), warm).share;
      assert.ok(gold > 0.5 && corner === 0, `${icon.src}: gold ship ${gold}, sky ${corner}`);
    }
  });

  test('a second visit starts with no network', async () => {
    // the first visits left the service worker and its files in place
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    server.closeAllConnections();
    await new Promise((ok) => server.close(ok));
    await page.setOfflineMode(true);
    try {
      const titles = sceneLoads('01_Title');
      const response = await page.goto(`${base}/?log&ui-kit`);
      assert.ok(response.fromServiceWorker(), 'the page came from the service worker');
      await page.waitForFunction(() => window.shmupState !== 'loading', { timeout: 90000 });
      assert.equal(await page.evaluate(() => window.shmupState), 'running');
      await waitForScene('01_Title', titles);
      const img = await pixels('15-offline-title');
      assert.ok(area(img, 0, 0, 360, 640).spread > 12, 'the title is drawn');
    } finally {
      await page.setOfflineMode(false);
    }
  });

  test('logs no error on the console', () => {
    assert.deepEqual(errors, []);
  });
});
