/*
 * A per-thread chain of offered hints: each ScopedSizeHint makes its own hint current and restores
 * the enclosing one when destroyed, so scopes must nest.
 */
#include "framework/size_hint.h"

#include <utility>

namespace orvessa::framework {

namespace {

thread_local const SizeHint* offered = nullptr;

}  // namespace

ScopedSizeHint::ScopedSizeHint(SizeHint hint) : hint_(std::move(hint)), enclosing_(offered) {
  offered = &hint_;
}

ScopedSizeHint::~ScopedSizeHint() {
  offered = enclosing_;
}

std::optional<PictureSize> HintedSize(PictureSize upright) {
  // An empty std::function counts as no hint.
  if (!offered || !*offered) return std::nullopt;
  return (*offered)(upright);
}

}  // namespace orvessa::framework
