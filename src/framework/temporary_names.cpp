#include "framework/temporary_names.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <limits>
#include <string>

namespace orvessa::framework {

namespace {

constexpr std::string_view kPrefix = ".orvessa-";
constexpr std::string_view kSuffix = ".part";

// Digits only, no sign or space, and a value that fits; consumes them from `text`.
bool TakeNumber(std::string_view& text, unsigned long long& value) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
  if (error != std::errc() || end != text.data() + digits) return false;
  text.remove_prefix(digits);
  return true;
}

}  // namespace

std::filesystem::path NewTemporaryNameIn(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  return folder / (std::string(kPrefix) + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1)) + std::string(kSuffix));
}

pid_t TemporaryOwner(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  unsigned long long pid = 0;
  unsigned long long serial = 0;
  if (!TakeNumber(name, pid) || !name.starts_with('-')) return 0;
  name.remove_prefix(1);
  if (!TakeNumber(name, serial) || !name.empty()) return 0;
  if (pid == 0 || pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()))
    return 0;
  return static_cast<pid_t>(pid);
}

}  // namespace orvessa::framework
