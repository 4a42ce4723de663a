// Makes the served page from a linked build: `node web/publish.mjs LINKED SITE`. The large
// files get their content's hash in their name (shmup.HASH.js, .wasm, .data; the icons too),
// so a browser may keep them for a year and a new build is never mixed with an old one; the
// page learns the names, and the service worker the list it caches for offline visits. The
// app manifest and the icons are written beside them, and every file gets a precompressed
// .gz and .br for the server to send. Files are written aside and moved in whole, so a server
// running meanwhile never sends half a file; names of older builds are removed.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, renameSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { iconPng } from './icon.mjs';

const here = dirname(fileURLToPath(import.meta.url));

function put(path, data) {
  writeFileSync(path + '.part', data);
  renameSync(path + '.part', path);
}

const hashOf = (data) => createHash('sha256').update(data).digest('hex').slice(0, 12);

function versionedName(name, data) {
  const dot = name.lastIndexOf('.');
  return `${name.slice(0, dot)}.${hashOf(data)}${name.slice(dot)}`;
}

// the .gz and .br beside a file, made again only when the file is newer
function compress(path) {
  const data = readFileSync(path);
  const made = statSync(path).mtimeMs;
  const fresh = (p) => existsSync(p) && statSync(p).mtimeMs >= made;
  if (!fresh(path + '.gz')) put(path + '.gz', gzipSync(data, { level: 9 }));
  if (!fresh(path + '.br')) {
    put(path + '.br', brotliCompressSync(data, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
    }));
  }
}

export function publish(linked, site) {
  const names = {};  // plain name -> served name
  const keep = new Set();
  const write = (name, data, versioned) => {
    const served = versioned ? versionedName(name, data) : name;
    names[name] = served;
    keep.add(served);
    const path = join(site, served);
    // a versioned file's name says what it holds: one already there is the same
    if (!versioned || !existsSync(path)) put(path, data);
    return served;
  };
  for (const name of ['shmup.js', 'shmup.wasm', 'shmup.data']) {
    const path = join(linked, name);
    if (!existsSync(path)) throw new Error(`${path} is missing: the build did not link`);
    write(name, readFileSync(path), true);
  }
  const icons = [192, 512].map((size) => ({
    src: write(`icon-${size}.png`, iconPng(size), true),
    sizes: `${size}x${size}`,
    type: 'image/png',
    purpose: 'any maskable',
  }));
  write('manifest.webmanifest', JSON.stringify({
    id: './',
    name: 'Sky Striker',
    short_name: 'Sky Striker',
    description: "A shoot-'em-up to play with one finger.",
    start_url: './',
    scope: './',
    display: 'fullscreen',
    orientation: 'portrait',
    background_color: '#06121c',
    theme_color: '#000000',
    icons,
  }, null, 2) + '\n', false);

  let page = readFileSync(join(linked, 'shmup.html'), 'utf8');
  if (!page.includes('{} /* @FILES@ */')) throw new Error('the page has no place for its file names');
  page = page.replace('{} /* @FILES@ */', JSON.stringify(names))
             .replaceAll('@ICON-192@', names['icon-192.png']);
  write('shmup.html', page, false);

  const cached = [...keep].filter((n) => n !== 'shmup.html').sort();
  const version = hashOf(cached.join('\n') + page);
  const worker = readFileSync(join(here, 'sw.js'), 'utf8')
      .replace('@VERSION@', version)
      .replace("'shmup.html' /* @FILES@ */", ['shmup.html', ...cached].map((n) => `'${n}'`).join(', '));
  write('sw.js', worker, false);

  // what an older build left
  const ours = /^(shmup|icon-\d+)\.[0-9a-f]{12}\.[a-z]+(\.gz|\.br)?$|^shmup\.(js|wasm|data)(\.gz|\.br)?$/;
  for (const f of readdirSync(site)) {
    const base = f.replace(/\.(gz|br)$/, '');
    if (ours.test(f) && !keep.has(base)) unlinkSync(join(site, f));
  }
  for (const served of keep) compress(join(site, served));
  return names;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [linked, site] = process.argv.slice(2);
  if (!linked || !site) {
    console.error('usage: node web/publish.mjs LINKED_DIR SITE_DIR');
    process.exit(2);
  }
  const names = publish(linked, site);
  console.error(`published ${Object.values(names).join(', ')}`);
}
