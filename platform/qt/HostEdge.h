#pragma once
// The edge between the toolkit and our code: an exception must never unwind
// through the toolkit's event dispatch, so every entry from it runs here.

#include <functional>

class QWidget;

namespace plotix {

// Runs action; an exception escaping it is shown in a message box over
// context's window once the current event is done, and the loop goes on.
void CallGuarded(QWidget* context, const std::function<void()>& action);

}  // namespace plotix
