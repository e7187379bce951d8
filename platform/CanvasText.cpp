#include "platform/Canvas.h"

namespace plotix {

void TCanvas::TextOut(int, int, std::string_view) {}
int TCanvas::TextWidth(std::string_view) { return 0; }
int TCanvas::TextHeight(std::string_view) { return 0; }

}  // namespace plotix
