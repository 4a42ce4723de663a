// The browser version's frame rate on a stage flown by the autopilot in headless Chromium at
// 720 x 1280, and the time the game's own frames take there. Reports, never fails a build.
//   node tests/web/bench.mjs [SECONDS] [SCENE]   (scripts/bench-web runs it beside the native)
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../../web/serve.mjs';
import { chromiumArgs } from './chromium.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = join(root, 'build', 'web');
const puppeteer = createRequire(join(web, 'npm', 'package.json'))('puppeteer-core');
const seconds = Number(process.argv[2] || 10);
const scene = process.argv[3] || 'TestStage';

const server = await startServer(join(web, 'site'), 0);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: chromiumArgs(['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                      '--ignore-gpu-blocklist']),
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/?scene=${scene}&autopilot`);
  await page.waitForFunction(() => window.shmupState !== 'loading', { timeout: 90000 });
  await new Promise((r) => setTimeout(r, 1500));
  await page.touchscreen.tap(180, 400);  // the stage menu's START, where there is one
  await new Promise((r) => setTimeout(r, 2000));
  // the game's frames and the page's animation frames over the same stretch of wall clock
  const r = await page.evaluate(
      (ms) => new Promise((done) => {
        Module.ccall('shmup_frame_work', 'string', [], []);
        let n = 0;
        const t0 = performance.now();
        const count = () => {
          if (performance.now() - t0 < ms) {
            ++n;
            requestAnimationFrame(count);
            return;
          }
          const work = JSON.parse(Module.ccall('shmup_frame_work', 'string', [], []));
          done({ wall: (performance.now() - t0) / 1000, animationFrames: n, ...work });
        };
        requestAnimationFrame(count);
      }),
      seconds * 1000);
  console.log(`web ${scene}: ${(r.frames / r.wall).toFixed(1)} frames/s by the wall clock over ` +
              `${r.wall.toFixed(2)} s (${(r.animationFrames / r.wall).toFixed(1)} animation ` +
              `frames/s), game frame ${r.ms.toFixed(2)} ms mean`);
} finally {
  await browser.close();
  server.close();
}
