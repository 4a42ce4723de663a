// How the browser tests and the benchmark start Chromium: headless, quiet (no background
// networking, updates, sync or first-run pages; puppeteer gives each launch a fresh profile)
// and without its sandbox only where it runs as root, which the sandbox refuses.
export function chromiumArgs(extra = []) {
  const quiet = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--no-first-run'];
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return [...(root ? ['--no-sandbox'] : []), ...quiet, ...extra];
}
