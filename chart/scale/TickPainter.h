#pragma once
// The seam between the tick routines, which decide which values get ticks and
// what their labels say, and the scale, which draws them. A routine calls the
// steps for each tick in the order that its kind of tick and the scale's
// orientation require.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plotix {

// Which drawing step a label goes through, as that decides where it lies.
enum TLabelKind : std::uint8_t {
  lkNumber,    // DrawTickLabel
  lkDate,      // DrawDateLabel
  lkDateLine,  // DrawDateLine
};

// The room a label claims along the axis, in pixels: from its first pixel to
// one past its last, plus the gap the scale keeps before the next label. Two
// labels crowd each other when their rooms intersect.
struct TLabelSpan {
  std::int64_t Low = 0;
  std::int64_t High = 0;
};

class TTickPainter {
 public:
  virtual ~TTickPainter() = default;

  // Draws the mark of a tick at `value` (long for a main tick) and, when
  // `store` is set, appends the value to the scale's tick list while it has
  // room. Remembers the mark's anchor for TickDrawn.
  virtual void DrawTickMark(double value, bool main, bool store = true) = 0;
  // Raises the label event (which may replace `text`) and draws the label of
  // the tick at `value`.
  virtual void DrawTickLabel(double value, std::string& text) = 0;
  // As DrawTickLabel, for clock, day, month and year labels: a vertical scale
  // centres them on the tick by their own height rather than a digit's.
  virtual void DrawDateLabel(double value, std::string& text) = 0;
  // Raises the label event for the date line of a clock label and draws it as
  // a second line beyond that label.
  virtual void DrawDateLine(double value, std::string& text) = 0;
  // Draws a message in place of all ticks, centred on `value`: one line on a
  // horizontal scale, the lines stacked on a vertical one.
  virtual void DrawMessage(double value, std::span<const std::string_view> lines) = 0;
  // Raises the tick event for the last mark drawn, reporting `value`.
  virtual void TickDrawn(double value) = 0;
  // Whether the scale runs horizontally (sctXB, sctXT); some routines order
  // their steps by it.
  virtual bool Horizontal() const = 0;
  // The room the label `text` of the tick at `value` would claim if it were
  // drawn now, for routines that choose their step by whether labels keep
  // clear of each other. Raises no event. A painter that does not measure
  // answers an empty room, so that its labels never crowd.
  virtual TLabelSpan LabelSpan(double /*value*/, std::string_view /*text*/, TLabelKind /*kind*/) {
    return {};
  }
};

}  // namespace plotix
