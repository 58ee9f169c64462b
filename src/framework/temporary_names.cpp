/*
 * Builds and recognizes temporary file names laid out as prefix, host mark, process id, counter
 * and suffix. The host mark is computed once per process and cached. NewTemporaryNameIn adds the
 * pid and a fresh value of a process-wide atomic counter on each call, so threads of this process
 * do not collide. IsThisHostsTemporaryName parses a name back against exactly that layout.
 */
#include "framework/temporary_names.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace orvessa::framework {

namespace {

constexpr std::string_view kPrefix = ".orvessa-";
constexpr std::string_view kSuffix = ".part";

// Host names repeat (every fresh install may be "localhost"), so the installation's own
// identity is mixed in where the system keeps one.
std::string HostMark() {
  // std::string keeps its own terminator past size(), so strlen stops even if the name fills the
  // buffer; a failed call leaves the identity empty.
  std::string identity(HOST_NAME_MAX + 1, '\0');
  if (::gethostname(identity.data(), identity.size()) != 0) identity.clear();
  identity.resize(std::strlen(identity.c_str()));
  // A missing file leaves the stream failed and appends nothing, so the mark then rests on the
  // host name alone.
  std::ifstream machine("/etc/machine-id");
  identity.append(std::istreambuf_iterator<char>(machine), std::istreambuf_iterator<char>());
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : identity) hash = (hash ^ c) * 1099511628211ull;
  char digits[17];
  // Zero-padded to sixteen digits, so every prefix has the same length.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kPrefix) + digits + "-";
}

const std::string& ThisHostsPrefix() {
  // Computed on first use, then shared; the static's initialization is thread-safe.
  static const std::string prefix = HostMark();
  return prefix;
}

// Consumes one or more digits from `text`.
bool TakeDigits(std::string_view& text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  text.remove_prefix(digits);
  return digits > 0;
}

}  // namespace

std::filesystem::path NewTemporaryNameIn(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  return folder / (ThisHostsPrefix() + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1)) + std::string(kSuffix));
}

bool IsThisHostsTemporaryName(std::string_view name) {
  if (!name.starts_with(ThisHostsPrefix()) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(ThisHostsPrefix().size());
  name.remove_suffix(kSuffix.size());
  // After the prefix and suffix are stripped, "123-4" passes, while "123-", "-4", "12a-4" and
  // "123-4-5" fail.
  if (!TakeDigits(name) || !name.starts_with('-')) return false;
  name.remove_prefix(1);
  return TakeDigits(name) && name.empty();
}

}  // namespace orvessa::framework
