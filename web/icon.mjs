// The game's icon for a phone's home screen, drawn here rather than painted: a gold fighter
// climbing out of a night-blue square, its engines glowing, the whole inside the middle four
// fifths so a launcher's round or rounded mask never cuts it. `iconPng(size)` gives the PNG.
import { deflateSync } from 'node:zlib';

// the fighter, in units of the icon's side (0..1, y down), nose up
const hull = [[0.5, 0.17], [0.56, 0.34], [0.57, 0.47], [0.79, 0.62], [0.79, 0.68], [0.57, 0.63],
              [0.55, 0.72], [0.63, 0.79], [0.63, 0.83], [0.5, 0.8], [0.37, 0.83], [0.37, 0.79],
              [0.45, 0.72], [0.43, 0.63], [0.21, 0.68], [0.21, 0.62], [0.43, 0.47], [0.44, 0.34]];
const cockpit = [[0.5, 0.29], [0.525, 0.38], [0.5, 0.45], [0.475, 0.38]];

function inside(poly, x, y) {
  let hit = false;
  for (let i = 0, j = poly.length - 1; i < poly.length; j = i++) {
    const [xi, yi] = poly[i], [xj, yj] = poly[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
}

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);

// the colour at a point of the icon (u, v in 0..1, v down)
function colour(u, v) {
  // the sky: deep blue at the top to a lighter one under the ship, a few stars
  let c = mix([8, 20, 46], [22, 70, 128], v);
  const glow = Math.exp(-(((u - 0.5) / 0.3) ** 2 + ((v - 0.6) / 0.35) ** 2));
  c = mix(c, [40, 120, 190], glow * 0.5);
  for (const [sx, sy] of [[0.2, 0.22], [0.78, 0.3], [0.3, 0.45], [0.83, 0.5], [0.16, 0.82]]) {
    const d = Math.hypot(u - sx, v - sy);
    if (d < 0.012) c = mix(c, [230, 240, 255], 1 - d / 0.012);
  }
  // the engines' flames under the tail
  for (const ex of [0.47, 0.53]) {
    const f = Math.exp(-(((u - ex) / 0.025) ** 2 + ((v - 0.86) / 0.05) ** 2));
    c = mix(c, [255, 150, 40], Math.min(1, f * 1.4));
  }
  if (inside(hull, u, v)) {
    // gold, lit from the upper left, darker towards the wing tips
    const light = 1 - 0.35 * Math.abs(u - 0.5) / 0.3 - 0.15 * (v - 0.17);
    c = mix([150, 90, 20], [255, 196, 60], Math.max(0, Math.min(1, light)));
    if (inside(cockpit, u, v)) c = [120, 220, 255];
  }
  return c;
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/// The icon as an opaque RGBA PNG of `size` x `size` pixels (4 x 4 samples a pixel).
export function iconPng(size) {
  const rows = Buffer.alloc(size * (1 + size * 4));
  const n = 4;
  for (let y = 0; y < size; ++y) {
    const row = y * (1 + size * 4);
    rows[row] = 0;  // no filter
    for (let x = 0; x < size; ++x) {
      let sum = [0, 0, 0];
      for (let sy = 0; sy < n; ++sy)
        for (let sx = 0; sx < n; ++sx) {
          const c = colour((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size);
          sum = sum.map((v, i) => v + c[i]);
        }
      const at = row + 1 + x * 4;
      for (let i = 0; i < 3; ++i) rows[at + i] = Math.round(sum[i] / (n * n));
      rows[at + 3] = 255;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
