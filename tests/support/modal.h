#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

namespace orvessa::test {

using namespace std::chrono_literals;

// Waits, while the code under test runs its modal loop, for the next modal window (one that
// is not already the active modal window when this is called) and hands it to `answer`, as a
// user would. When none comes before the watchdog ends, the test fails instead of hanging.
void AnswerNextModal(std::function<void(QWidget& modal)> answer,
                     std::chrono::milliseconds watchdog = 10s);

// Handles events until the condition holds; false when the watchdog ended first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds watchdog = 10s);

// A key pressed and released, sent where the user's key goes: the window's focus widget.
void PressKey(QWidget& window, Qt::Key key);

// Clicks the window's push button that shows `caption`; fails the test when there is none.
void ClickButton(QWidget& window, const QString& caption);

// Carries out the deletions that closed windows asked for.
void ProcessDeferredDeletes();

}  // namespace orvessa::test
