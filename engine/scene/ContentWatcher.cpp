// Content changes off the frame path: inotify read by a thread of the watcher's own on Linux,
// else a thread that compares modification times; the frame takes what they gathered.
#include "engine/scene/ContentWatcher.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define SHMUP_INOTIFY 1
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif
#if !defined(__EMSCRIPTEN__)
#define SHMUP_WATCH_THREAD 1
#include <thread>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
// Paths are relative to the root, and neither an inotify watch nor the scan's directory iterator
// descends, so shaders/include needs its own entry beside shaders.
constexpr const char* kFolders[] = {"scenes",  "templates",       "materials",
                                    "shaders", "shaders/include", "clips"};
}  // namespace

struct ContentWatcher::Impl {
#ifdef SHMUP_INOTIFY
  int fd = -1;                                       // inotify, non-blocking
  int wake = -1;                                     // an eventfd that ends the thread
  std::vector<std::pair<int, std::string>> folders;  // watch descriptor, folder path
  // Kept out of `folders`, so drain can tell the root's events apart: they only reveal new
  // folders, and a file written straight into the root is not reported.
  int rootWatch = -1;
  // reads what the kernel queued (under the watcher's mutex); false when nothing was there
  bool drain(ContentWatcher& w);
  void watchFolder(const std::string& path);
#endif
#ifdef SHMUP_WATCH_THREAD
  std::thread thread;
  // Guards only `stop`. The scanning thread sleeps on this rather than on mutex_, so poll and
  // settle need not wait out its pause.
  std::mutex sleepMutex;
  std::condition_variable sleep;
  bool stop = false;
#endif
};

#ifdef SHMUP_INOTIFY
void ContentWatcher::Impl::watchFolder(const std::string& path) {
  const int wd =
      inotify_add_watch(fd, path.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB);
  if (wd < 0) return;  // not there (yet): the root's watch sees it made
  // inotify returns the same descriptor for a folder it already watches; a second entry would make
  // drain handle each of its events twice.
  for (auto& f : folders)
    if (f.first == wd) return;
  folders.emplace_back(wd, path);
}

// Needs mutex_ held, since it calls add and may grow `folders`. Both the watcher's thread and
// settle run it; whichever comes second finds the queue empty and does nothing.
bool ContentWatcher::Impl::drain(ContentWatcher& w) {
  alignas(inotify_event) char buffer[8192];
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // The descriptor is non-blocking, so an empty queue gives -1 here and ends the loop instead of
    // blocking with the mutex held.
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: `len` counts the name with its zero padding, so a 16-byte header
      // with a `len` of 16 moves on 32 bytes.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // Without a name the event concerns the watched folder itself, not a file in it.
      if (e->len == 0) continue;
      const std::string name = e->name;
      if (e->wd == rootWatch || (e->mask & IN_ISDIR)) {
        // a watched folder made after the start (shaders/include under a watched shaders/)
        std::string parent;
        for (auto& f : folders)
          if (f.first == e->wd) parent = f.second;
        if (e->wd == rootWatch) parent = w.root_;
        if (!(e->mask & IN_ISDIR) || parent.empty()) continue;
        const std::string made = parent + "/" + name;
        // With root "content", "include" made under shaders gives "content/shaders/include", which
        // is listed and gets a watch; "content/old" matches nothing and is ignored.
        for (const char* folder : kFolders)
          if (made == w.root_ + "/" + folder) {
            watchFolder(made);
            // what was written into it before its watch began is new as well
            std::error_code ec;
            for (auto it = fs::directory_iterator(made, ec); !ec && it != fs::directory_iterator();
                 it.increment(ec))
              if (std::error_code fe; it->is_regular_file(fe)) {
                w.add(it->path().string());
                any = true;
              }
          }
        continue;
      }
      // a file made is taken when written and closed, never half written
      if (e->mask & IN_CREATE) continue;
      for (auto& f : folders)
        if (f.first == e->wd) {
          std::error_code ec;
          const std::string path = f.second + "/" + name;
          // Checked when the event is handled, so a file removed again in the meantime is dropped.
          if (fs::is_regular_file(path, ec)) {
            w.add(path);
            any = true;
          }
        }
    }
  }
  return any;
}
#endif

ContentWatcher::ContentWatcher(std::string root)
    : root_(std::move(root)), impl_(std::make_unique<Impl>()) {
#ifdef SHMUP_INOTIFY
  impl_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (impl_->fd >= 0) {
    impl_->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The root is watched before its folders, so a folder made between the two steps is still
    // reported; watchFolder tolerates meeting it twice.
    impl_->rootWatch = inotify_add_watch(impl_->fd, root_.c_str(), IN_CREATE | IN_MOVED_TO);
    for (const char* folder : kFolders) impl_->watchFolder(root_ + "/" + folder);
    // Without the eventfd the blocked thread could not be told to end, so inotify is given up and
    // the scanning thread takes over.
    if (impl_->wake >= 0) {
      impl_->thread = std::thread([this] {
        pollfd fds[2] = {{impl_->fd, POLLIN, 0}, {impl_->wake, POLLIN, 0}};
        for (;;) {
          fds[0].revents = fds[1].revents = 0;
          // An interrupted wait is simply tried again.
          if (::poll(fds, 2, -1) < 0) continue;
          if (fds[1].revents) return;
          std::lock_guard lock(mutex_);
          impl_->drain(*this);
        }
      });
      return;
    }
    ::close(impl_->fd);
    // A negative fd is also what sends settle to the scan.
    impl_->fd = -1;
  }
#endif
  // Records the present modification times without reporting them. It runs before the thread
  // starts, so it needs no lock.
  scan(nullptr);
#ifdef SHMUP_WATCH_THREAD
  impl_->thread = std::thread([this] {
    std::vector<std::string> changed;
    for (;;) {
      {
        std::unique_lock lock(impl_->sleepMutex);
        // True means `stop` was set; a timeout after 500 ms returns false and goes on to a scan.
        if (impl_->sleep.wait_for(lock, std::chrono::milliseconds(500),
                                  [this] { return impl_->stop; }))
          return;
      }
      std::lock_guard lock(mutex_);
      changed.clear();
      scan(&changed);
      for (std::string& p : changed) add(std::move(p));
    }
  });
#endif
}

ContentWatcher::~ContentWatcher() {
#ifdef SHMUP_WATCH_THREAD
  {
    // Setting `stop` under the mutex keeps the notification from falling between the thread's
    // check of it and its going to sleep.
    std::lock_guard lock(impl_->sleepMutex);
    impl_->stop = true;
  }
  impl_->sleep.notify_all();
#endif
#ifdef SHMUP_INOTIFY
  if (impl_->wake >= 0) {
    // An eventfd takes writes of eight bytes; the non-zero count makes it readable and ends the
    // thread's poll.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(impl_->wake, &one, sizeof one);
  }
#endif
#ifdef SHMUP_WATCH_THREAD
  // Joined before the descriptors are closed, because the thread uses them until it returns.
  if (impl_->thread.joinable()) impl_->thread.join();
#endif
#ifdef SHMUP_INOTIFY
  if (impl_->fd >= 0) ::close(impl_->fd);
  if (impl_->wake >= 0) ::close(impl_->wake);
#endif
}

// A path already waiting is not added again, so several writes between two polls give one entry.
void ContentWatcher::add(std::string path) {
  if (std::find(pending_.begin(), pending_.end(), path) == pending_.end())
    pending_.push_back(std::move(path));
  dirty_.store(true, std::memory_order_release);
}

void ContentWatcher::scan(std::vector<std::string>* changed) {
  for (const char* folder : kFolders) {
    std::error_code ec;
    // A folder that does not exist sets `ec`, and the loop is skipped.
    for (auto it = fs::directory_iterator(root_ + "/" + folder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe)) continue;
      auto stamp = it->last_write_time(fe);
      if (fe) continue;
      std::string path = it->path().string();
      auto [at, added] = seen_.try_emplace(path, stamp);
      // Any different time counts, not just a later one, so a file replaced by an older copy is
      // reported too.
      if (!added && at->second == stamp) continue;
      at->second = stamp;
      if (changed) changed->push_back(path);
    }
  }
}

void ContentWatcher::settle() {
  std::lock_guard lock(mutex_);
#ifdef SHMUP_INOTIFY
  if (impl_->fd >= 0) {
    impl_->drain(*this);
    return;
  }
#endif
  std::vector<std::string> changed;
  scan(&changed);
  for (std::string& p : changed) add(std::move(p));
}

std::vector<std::string> ContentWatcher::poll() {
#ifndef SHMUP_WATCH_THREAD
  settle();  // no thread to do it
#endif
  std::vector<std::string> changed;
  // The usual frame ends here, without taking the mutex.
  if (!dirty_.load(std::memory_order_acquire)) return changed;
  {
    std::lock_guard lock(mutex_);
    changed.swap(pending_);
    // Cleared under the same mutex as the swap, so a path added by the thread cannot slip in
    // between and lose its flag.
    dirty_.store(false, std::memory_order_relaxed);
  }
  std::sort(changed.begin(), changed.end());
  return changed;
}

}  // namespace engine
