// A small static server for the built page, on 127.0.0.1 only: `node web/serve.mjs DIR
// [--port N]` prints the address to open. The web tests start the same server in-process.
// Files go out precompressed where the build left a .br or .gz beside them and the browser
// takes it, with a strong validator (a hash of the file) and its time, so a second visit asks
// and gets "not modified"; names that carry their version (name.HASH.ext) are kept for a year.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// a file's hash, remembered while its size and time stay
const hashes = new Map();
async function hashOf(file, info) {
  const key = `${file}:${info.size}:${info.mtimeMs}`;
  if (!hashes.has(key)) {
    hashes.set(key, createHash('sha256').update(await readFile(file)).digest('base64url').slice(0, 27));
  }
  return hashes.get(key);
}

export function startServer(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      if (path === '/') path = '/shmup.html';
      const file = normalize(join(root, path));
      // nothing outside the page's folder is served, whatever the address says
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error(), { code: 'ENOENT' });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error(), { code: 'ENOENT' });
      const info = await stat(file);
      const accepts = String(req.headers['accept-encoding'] || '');
      let sent = file, encoding = null;
      for (const [ext, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
        if (!new RegExp(`\\b${name}\\b`).test(accepts)) continue;
        const packed = await stat(file + ext).catch(() => null);
        if (packed && packed.isFile() && packed.mtimeMs >= info.mtimeMs) {
          sent = file + ext;
          encoding = name;
          break;
        }
      }
      const body = await readFile(sent);
      const tag = `"${await hashOf(file, info)}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': /\.[0-9a-f]{8,}\.[a-z]+$/.test(file) ? 'public, max-age=31536000, immutable'
                                                           : 'no-cache',
        ETag: tag,
        'Last-Modified': new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString(),
        Vary: 'Accept-Encoding',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      // the tag decides where the browser sends one; the date only where it sends none
      const tags = req.headers['if-none-match'];
      const since = Date.parse(String(req.headers['if-modified-since'] || ''));
      if (tags !== undefined ? String(tags).split(/,\s*/).includes(tag)
                             : since >= Math.floor(info.mtimeMs / 1000) * 1000) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end(e.code === 'ENOENT' ? 'not found\n' : 'server error\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const dir = args[0];
  const at = args.indexOf('--port');
  const port = at >= 0 ? Number(args[at + 1]) : 8080;
  if (!dir) {
    console.error('usage: node web/serve.mjs DIR [--port N]');
    process.exit(2);
  }
  const server = await startServer(dir, port);
  console.log(`The game is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
