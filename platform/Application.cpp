/*
 * Routes a message text to the installed callback, or appends it to a process-wide list when there
 * is none.
 */
#include "platform/Application.h"

namespace plotix {

namespace {

TMessageBox& InstalledBox() {
  // Built on first use, so static initializers may already call in.
  static TMessageBox box;
  return box;
}

std::vector<std::string>& Recorded() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

void ShowMessage(std::string_view text) {
  if (InstalledBox())
    InstalledBox()(std::string(text));
  else
    Recorded().emplace_back(text);
}

void SetMessageBox(TMessageBox box) { InstalledBox() = std::move(box); }

const std::vector<std::string>& RecordedMessages() { return Recorded(); }

void ClearRecordedMessages() { Recorded().clear(); }

}  // namespace plotix
