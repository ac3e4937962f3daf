#include "app/io/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace {
// Never destroyed, so a signal during exit still finds it. Changed only while SIGINT and
// SIGTERM are blocked, so the handler never sees it half changed.
std::set<std::string>& Registry() {
  static auto* registry = new std::set<std::string>();
  return *registry;
}

void RemoveAndReraise(int signal) {
  for (const std::string& path : Registry()) ::unlink(path.c_str());
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Blocks both signals for its lifetime; installs the handlers once.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    static const bool installed = [] {
      struct sigaction action = {};
      action.sa_handler = RemoveAndReraise;
      sigemptyset(&action.sa_mask);
      sigaddset(&action.sa_mask, SIGINT);
      sigaddset(&action.sa_mask, SIGTERM);
      for (const int signal : {SIGINT, SIGTERM}) {
        // A signal the process was started ignoring (nohup, a background job) stays ignored.
        struct sigaction previous = {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
      }
      return true;
    }();
    (void)installed;
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};
}  // namespace

int CreateTemporaryFile(std::string& pathTemplate) {
  int fd, error;
  {
    const SignalsBlocked blocked;
    fd = ::mkstemp(pathTemplate.data());
    error = errno;
    if (fd >= 0) Registry().insert(pathTemplate);
  }
  errno = error;
  return fd;
}

void ForgetTemporaryFile(const std::string& path) {
  const SignalsBlocked blocked;
  Registry().erase(path);
}
