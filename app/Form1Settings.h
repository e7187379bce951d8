#pragma once
// The window's stored settings, embedded in the program when it is built:
// the window's own and its radio buttons' (Form1.json), and the chart's
// (Plotix1.json), each applied in document order.

namespace plotix {

extern const char kForm1Settings[];
extern const char kPlotix1Settings[];

}  // namespace plotix
