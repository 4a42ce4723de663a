// Reads the page's screenshots (PNG, 8 bits a channel, as Chromium writes them) into pixels,
// so the browser tests can check what a player sees rather than the game's state alone.
import { inflateSync } from 'node:zlib';

/// { width, height, rgba } of a PNG buffer (colour types 2 and 6, no interlace).
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at);
    const kind = buf.toString('latin1', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    } else if (kind === 'IEND') {
      break;
    }
    at += 12 + len;
  }
  const channels = type === 6 ? 4 : type === 2 ? 3 : 0;
  if (!channels) throw new Error(`PNG colour type ${type}`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = cur[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? cur[x * channels + 3] : 255;
    }
    prev = cur;
  }
  return { width, height, rgba: out };
}

/// The pixels of a region (x, y, w, h in the image's pixels): their mean colour, how far they
/// spread (the standard deviation of brightness) and the share matching `test(r, g, b)`.
export function region(img, x, y, w, h, test = () => false) {
  let n = 0, sum = [0, 0, 0], sq = 0, lum = 0, hits = 0;
  for (let j = Math.max(0, y); j < Math.min(img.height, y + h); ++j)
    for (let i = Math.max(0, x); i < Math.min(img.width, x + w); ++i) {
      const o = (j * img.width + i) * 4;
      const r = img.rgba[o], g = img.rgba[o + 1], b = img.rgba[o + 2];
      sum[0] += r, sum[1] += g, sum[2] += b;
      const l = (r + g + b) / 3;
      lum += l, sq += l * l, ++n;
      if (test(r, g, b)) ++hits;
    }
  const mean = sum.map((s) => s / Math.max(n, 1));
  const m = lum / Math.max(n, 1);
  return { mean, spread: Math.sqrt(Math.max(0, sq / Math.max(n, 1) - m * m)), share: hits / Math.max(n, 1) };
}
