#pragma once

#include <exception>
#include <functional>

namespace orvessa::framework {

// The routine that receives every exception that no routine of the program catches, among
// them those that leave an event handler. Without a routine of the program's own, the
// exception's text goes to the standard error stream and the program goes on.
void SetUnhandledExceptionRoutine(std::function<void(std::exception_ptr)> routine);
void ReportUnhandledException(std::exception_ptr exception);

}  // namespace orvessa::framework
