#pragma once
// Choosing a tick step whose labels keep clear of each other: a routine lays
// its labels out for a candidate step into a probe instead of the scale, and
// takes the next coarser candidate while neighbouring labels crowd.

#include <algorithm>
#include <array>
#include <optional>

#include "chart/scale/TickPainter.h"

namespace plotix {

// Candidates tried at most in one pass. A numeric step grows at least
// twofold per candidate and the date/time ladder has fewer rungs, so this
// only bounds passes over ranges that no step labels anyway.
inline constexpr int MaxStepCandidates = 128;

// Draws nothing: measures each label through the real painter and notes
// whether a label crowds the one before it. Labels arrive in tick order, so
// neighbours on the axis arrive one after the other. A horizontal scale shows
// date lines in a row of their own; a vertical one stacks a date line on its
// clock label, and the two then claim one room together.
class TCrowdingProbe final : public TTickPainter {
 public:
  explicit TCrowdingProbe(TTickPainter& painter) : FPainter(painter) {}

  bool Crowded() const { return FCrowded; }
  int Labels() const { return FLabels; }

  void DrawTickMark(double, bool, bool) override {}
  void DrawTickLabel(double value, std::string& text) override { Add(value, text, lkNumber); }
  void DrawDateLabel(double value, std::string& text) override { Add(value, text, lkDate); }
  void DrawDateLine(double value, std::string& text) override { Add(value, text, lkDateLine); }
  void DrawMessage(double, std::span<const std::string_view>) override {}
  void TickDrawn(double) override {}
  bool Horizontal() const override { return FPainter.Horizontal(); }
  TLabelSpan LabelSpan(double value, std::string_view text, TLabelKind kind) override {
    return FPainter.LabelSpan(value, text, kind);
  }

 private:
  void Add(double value, const std::string& text, TLabelKind kind) {
    if (text.empty()) return;
    if (kind != lkDateLine) ++FLabels;
    if (FCrowded) return;
    const TLabelSpan room = FPainter.LabelSpan(value, text, kind);
    const bool ownRow = kind == lkDateLine && Horizontal();
    std::optional<TLabelSpan>& last = FLast[ownRow ? 1 : 0];
    if (kind == lkDateLine && !ownRow && last) {
      last = TLabelSpan{std::min(last->Low, room.Low), std::max(last->High, room.High)};
      return;
    }
    if (last && room.Low < last->High && last->Low < room.High) FCrowded = true;
    last = room;
  }

  TTickPainter& FPainter;
  std::array<std::optional<TLabelSpan>, 2> FLast;
  bool FCrowded = false;
  int FLabels = 0;
};

// The first candidate, from `first` on through `coarser` (which answers
// std::nullopt when there is none), whose labels as `draw(candidate,
// painter)` lays them out keep clear of each other. When every candidate
// crowds, or a coarser one would leave no label at all, the last candidate
// that shows labels is kept.
template <class Step, class Draw, class Coarser>
Step UncrowdedStep(TTickPainter& painter, Step first, Draw draw, Coarser coarser) {
  struct TLayout {
    bool Crowded;
    int Labels;
  };
  const auto lay = [&](const Step& step) {
    TCrowdingProbe probe(painter);
    draw(step, probe);
    return TLayout{probe.Crowded(), probe.Labels()};
  };
  Step step = first;
  TLayout layout = lay(step);
  for (int n = 1; n < MaxStepCandidates && layout.Crowded; ++n) {
    const std::optional<Step> next = coarser(step);
    if (!next) break;
    const TLayout ahead = lay(*next);
    if (ahead.Labels == 0) break;
    step = *next;
    layout = ahead;
  }
  return step;
}

}  // namespace plotix
