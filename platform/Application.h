#pragma once
// The application's information message box. A toolkit installs the box it
// shows; without one the texts are recorded, so that headless runs and tests
// can read back what the user would have been told.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plotix {

using TMessageBox = std::function<void(const std::string& text)>;

// Shows text in an information message box with an OK button and returns
// once it is closed.
void ShowMessage(std::string_view text);

// The toolkit's message box; an empty one records the texts instead.
void SetMessageBox(TMessageBox box);

// The texts shown while no message box was installed, oldest first.
const std::vector<std::string>& RecordedMessages();
void ClearRecordedMessages();

}  // namespace plotix
