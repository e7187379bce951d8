// Nothing is lost when settings are written and read back: every stored
// property of the chart, of its settings objects and of a label standing
// alone is set to a value a new object does not hold, written, and read into
// a new object.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../SettingsRoundTrip.h"
#include "chart/plot/Plotix.h"
#include "platform/Settings.h"

using namespace plotix;
using namespace plotix::roundtrip;

namespace {

bool EndsWith(const std::string& path, std::string_view end) { return path.ends_with(end); }

// Where OtherValue's choice would be refused or undone by a setter.
std::optional<TPropertyValue> ChartOverride(const std::string& path) {
  if (path == "AllocSize") return std::int64_t{500};  // 0 is ignored
  if (path == "UseDataOf") return std::string("Other");
  if (path == "BackGroundImg.Name") return std::string("pictures/sky.png");
  // Limits that leave the chart room for its margins.
  if (path == "Constraints.MaxWidth") return std::int64_t{2000};
  if (path == "Constraints.MaxHeight") return std::int64_t{1500};
  if (EndsWith(path, ".Layer")) return std::int64_t{9};  // 0 is clamped to 1
  // A logarithmic axis needs ends above zero; 0 is refused as MinRange.
  if (EndsWith(path, ".MinRange")) return 0.25;
  if (EndsWith(path, ".RangeHigh")) return 250.0;
  if (EndsWith(path, ".DateSeparator")) return std::int64_t{0xE9};  // a character beyond ASCII
  // Even layers follow the odd ones before them; a leader stays free.
  if (path.starts_with("JointLayers.L")) {
    const int layer = std::stoi(path.substr(13, 2));
    return std::int64_t{layer % 2 == 0 ? layer - 1 : layer};
  }
  return std::nullopt;
}

bool IsJointLeader(const std::string& path) {
  return path.starts_with("JointLayers.L") && std::stoi(path.substr(13, 2)) % 2 == 1;
}

// Brings a chart up as the window does, with the settings in between.
void Load(TPlotix& chart, const std::function<void()>& settings) {
  chart.BeginLoading();
  settings();
  chart.Loaded();
}

TEST(RoundTrip, EveryStoredPropertyComesBackAsItWasWritten) {
  TComponent owner(nullptr);
  auto* other = new TPlotix(&owner);  // the owner frees it
  other->SetName("Other");
  auto* fresh = new TPlotix(&owner);
  auto* chart = new TPlotix(&owner);
  Load(*chart, [&] { SetOtherValues(*chart, *fresh, ChartOverride); });
  ExpectAllChanged(*chart, *fresh, IsJointLeader);

  const std::string written = SaveSettings(*chart);
  auto* reloaded = new TPlotix(&owner);
  Load(*reloaded, [&] { LoadSettings(*reloaded, written); });
  ExpectAllEqual(*reloaded, *chart);
  // What the chart made of its settings follows as well.
  for (int n = 1; n <= TCustomPlotix::LayerCount; ++n) {
    SCOPED_TRACE(n);
    ExpectAllEqual(*reloaded->XScale(n), *chart->XScale(n));
    ExpectAllEqual(*reloaded->YScale(n), *chart->YScale(n));
    EXPECT_EQ(reloaded->KX(n), chart->KX(n));
    EXPECT_EQ(reloaded->DY(n), chart->DY(n));
  }
  EXPECT_EQ(reloaded->UseDataOf(), other);

  const TTextLabel freshLabel;
  TTextLabel label;
  SetOtherValues(label, freshLabel, [](const std::string& path) -> std::optional<TPropertyValue> {
    if (path == "Layer") return std::int64_t{9};  // 0 is ignored
    return std::nullopt;
  });
  ExpectAllChanged(label, freshLabel);
  TTextLabel reloadedLabel;
  LoadSettings(reloadedLabel, SaveSettings(label));
  ExpectAllEqual(reloadedLabel, label);
}

// What a setter takes can always be written: malformed UTF-8 is replaced on
// the way in, and the replacement comes back as it was written.
TEST(RoundTrip, TextsWithMalformedUtf8ComeBackWithReplacementCharacters) {
  const std::string malformed = "a\xFF" "b\xC3";  // a stray byte, a sequence cut short
  const std::string replaced = "a\uFFFDb\uFFFD";
  TComponent owner(nullptr);
  auto* other = new TPlotix(&owner);
  other->SetName("Other" + malformed);
  EXPECT_EQ(other->Name(), "Other" + replaced);
  auto* chart = new TPlotix(&owner);
  int texts = 0;
  Load(*chart, [&] {
    for (const TLeaf& leaf : Leaves(*chart)) {
      if (leaf.Info->Type != ptString || leaf.Path == "UseDataOf") continue;
      leaf.Info->Set(const_cast<TPersistent&>(*leaf.Object), malformed);
      EXPECT_EQ(std::get<std::string>(Value(leaf)), replaced) << leaf.Path;
      ++texts;
    }
    chart->SetUseDataOf(other);
  });
  EXPECT_GT(texts, 10);

  const std::string written = SaveSettings(*chart);
  auto* reloaded = new TPlotix(&owner);
  Load(*reloaded, [&] { LoadSettings(*reloaded, written); });
  ExpectAllEqual(*reloaded, *chart);
  EXPECT_EQ(reloaded->UseDataOf(), other);

  TTextLabel label;
  label.SetCaption(malformed);
  TTextLabel reloadedLabel;
  LoadSettings(reloadedLabel, SaveSettings(label));
  EXPECT_EQ(reloadedLabel.Caption(), replaced);
}

}  // namespace
