/*
 * Holds one process-wide replaceable handler for escaped exceptions. It defaults to a routine that
 * prints what() to standard error, and setting an empty function restores that default.
 */
#include "framework/unhandled_exception.h"

#include <cstdio>

namespace orvessa::framework {

namespace {

void PrintException(std::exception_ptr exception) {
  try {
    // Rethrowing is how an exception_ptr's type can be inspected.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception\n");
  }
}

std::function<void(std::exception_ptr)>& Routine() {
  static std::function<void(std::exception_ptr)> routine = PrintException;
  return routine;
}

}  // namespace

void SetUnhandledExceptionRoutine(std::function<void(std::exception_ptr)> routine) {
  Routine() = routine ? std::move(routine) : PrintException;
}

void ReportUnhandledException(std::exception_ptr exception) {
  Routine()(exception);
}

}  // namespace orvessa::framework
