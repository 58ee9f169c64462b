#include "framework/removal_on_signal.h"

#include <limits.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace orvessa::framework {

namespace {

constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};

// Everything the handler touches is fixed in size and lock-free: it may run at any moment, on
// any thread.
enum SlotState : int { kFree, kChanging, kLive };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
std::array<Slot, 32> slots;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<int> heldScopes{0};
std::atomic<bool> ending{false};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// A thread that holds the signals may be between creating a file and entering its name; it is
// given a moment to finish, and nothing new is created once `ending` is set.
void WaitForHeldScopes() {
  const timespec pause{0, 1'000'000};
  for (int waited = 0; heldScopes.load() > 0 && waited < 2000; ++waited)
    ::nanosleep(&pause, nullptr);
}

void RemoveAndEnd(int signal) {
  ending.store(true);
  WaitForHeldScopes();
  for (Slot& slot : slots) {
    if (slot.state.load() == kLive) ::unlink(slot.path);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Delivered as soon as this handler returns, with the default action.
  ::raise(signal);
}

void InstallHandlers() {
  for (int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    const bool defaultAction = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    if (!defaultAction) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveAndEnd;
    handler.sa_mask = HandledSignals();
    ::sigaction(signal, &handler, nullptr);
  }
}

}  // namespace

SignalsHeld::SignalsHeld() {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  const sigset_t held = HandledSignals();
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  heldScopes.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
  heldScopes.fetch_sub(1);
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalsHeld::ProcessEnding() const {
  return ending.load();
}

int RemoveOnSignal(const std::filesystem::path& file) {
  if (file.native().size() >= PATH_MAX) return -1;
  for (size_t i = 0; i < slots.size(); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kChanging)) continue;
    std::memcpy(slots[i].path, file.c_str(), file.native().size() + 1);
    slots[i].state.store(kLive);
    return static_cast<int>(i);
  }
  return -1;
}

void DropRemovalOnSignal(int ticket) {
  if (ticket < 0 || ticket >= static_cast<int>(slots.size())) return;
  slots[static_cast<size_t>(ticket)].state.store(kFree);
}

}  // namespace orvessa::framework
