// A scale standing alone reads and writes its settings like the chart.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "../SettingsRoundTrip.h"
#include "chart/scale/Scale.h"
#include "platform/Settings.h"

using namespace plotix;
using namespace plotix::roundtrip;

namespace {

// Saves a scale whose settings differ from a new one's and loads the text into a third, untouched
// scale, so a setting that was not written or not read back shows up as a difference.
TEST(ScaleSettings, EveryStoredPropertyComesBackAsItWasWritten) {
  const TScale fresh(nullptr);
  TScale scale(nullptr);
  SetOtherValues(scale, fresh, [](const std::string& path) -> std::optional<TPropertyValue> {
    // Limits that leave the scale a size of its own.
    if (path == "Constraints.MaxWidth") return std::int64_t{2000};
    if (path == "Constraints.MaxHeight") return std::int64_t{1500};
    return std::nullopt;
  });
  ExpectAllChanged(scale, fresh);

  const std::string written = SaveSettings(scale);
  TScale reloaded(nullptr);
  LoadSettings(reloaded, written);
  ExpectAllEqual(reloaded, scale);
  EXPECT_EQ(reloaded.RangeHigh(), 0.0);
  EXPECT_EQ(reloaded.LabelType(), ftTime);
  // Setting ftTime also sets DecPlaces to 4, so the stored 0 survives only if that side effect
  // does not come last.
  EXPECT_EQ(reloaded.DecPlaces(), 0);  // not the 4 that ftTime brings
}

TEST(ScaleSettings, ANewScaleWritesLittleMoreThanItsBoundsAndDateFormat) {
  TScale scale(nullptr);
  const std::string written = SaveSettings(scale);
  for (const char* absent : {"\"Caption\"", "\"RangeLow\"", "\"RangeHigh\"", "\"MarginTop\"",
                             "\"DecPlaces\"", "\"ScaleType\"", "\"Constraints\""})
    EXPECT_EQ(written.find(absent), std::string::npos) << absent;
  // The width is written although 400 is what a new scale starts with.
  for (const char* present : {"\"Width\": 400", "\"DateFormat\"", "\"DateSeparator\": \"-\""})
    EXPECT_NE(written.find(present), std::string::npos) << present;
}

TEST(ScaleSettings, ADocumentRefusedHalfWayChangesNothing) {
  TScale scale(nullptr);
  // Creating the window ends the paint suspension; while suspended, the setters would not paint
  // and the handler would not get to throw.
  scale.CreateWnd();
  // A drawing handler that refuses red; the scale redraws on every setter.
  scale.SetOnBeforeScaleRendered([&](TObject*, TCanvas&) {
    if (scale.ColorScale() == clRed) throw std::runtime_error("no red scales");
  });
  const std::string before = SaveSettings(scale);
  try {
    LoadSettings(scale, R"({"Caption": "Volts", "MarginLeft": 5, "RangeHigh": 7,
      "DateFormat": {"TimeFormat": "tfAMPM"}, "Width": 300,
      "ColorScale": "clRed"})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "ColorScale");
    // The position is that of the key: six blanks precede its opening quote on the document's
    // third line, hence column 7.
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Column(), 7);
    EXPECT_NE(std::string(e.what()).find("no red scales"), std::string::npos) << e.what();
  }
  EXPECT_EQ(SaveSettings(scale), before);
  // Had the loaded width, margin or range stayed, 100 would no longer land on 400 - 20 - 1 = 379.
  EXPECT_EQ(scale.ValueToPixel(100), 379);  // mapped as before
}

}  // namespace
