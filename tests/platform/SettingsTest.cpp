/*
 * Checks how JSON settings are loaded into objects through their lists of published properties and
 * written back from them. Small sample classes publish getters, setters and defaults; LoadSettings
 * reads a document against such a list and calls the setters in document order, while SaveSettings
 * walks the list in declaration order. The central rule under test is that a load succeeds whole
 * or leaves the object as it was, and that the error names the key path, line and column. Other
 * tests cover limits on nesting and message length, exact round trips, and classes that refuse
 * values themselves. Each test builds its own objects, so none depends on another.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Font.h"

using namespace plotix;

namespace {

// One property of every type; every setter records its property's name, so
// the order in which a document reaches the setters can be read back.
class TSample : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TSample"; }
  const TPropertyList* PublishedProperties() const override {
    // The list is built on the first call and shared by the instances of the class, so the
    // returned pointer stays valid. The lambdas for the indexed items capture i by value because
    // the list outlives the loop.
    static const TPropertyList properties = [] {
      TPublished<TSample> list;
      // The order of these calls is the order of the written keys. A last argument is the default,
      // and a value equal to it is left out when saving; Small, Enabled and Separator give none
      // and are therefore written even when untouched.
      list.Int("Count", &TSample::Count, &TSample::SetCount, 10)
          .Int("Small", &TSample::Small, &TSample::SetSmall)
          .Double("Ratio", &TSample::Ratio, &TSample::SetRatio, 0.0)
          .Bool("Enabled", &TSample::Enabled, &TSample::SetEnabled)
          .String("Caption", &TSample::Caption, &TSample::SetCaption, "")
          .Char("Separator", &TSample::Separator, &TSample::SetSeparator)
          .Enum("Alignment", &TSample::Alignment, &TSample::SetAlignment, taCenter)
          .Color("Color", &TSample::Color, &TSample::SetColor, clWhite)
          .Set("Style", &TSample::Style, &TSample::SetStyle, TFontStyles{})
          .Object("Font", &TSample::Font);
      // Indexed properties publish one name per index.
      for (int i = 0; i < 2; ++i)
        list.Int("Item" + std::to_string(i + 1), [i](const TSample& s) { return s.Item(i); },
                 [i](TSample& s, int v) { s.SetItem(i, v); }, 0);
      return list;
    }();
    return &properties;
  }

  int Count() const { return FCount; }
  void SetCount(int v) { Log("Count"); FCount = v; }
  std::uint8_t Small() const { return FSmall; }
  void SetSmall(std::uint8_t v) { Log("Small"); FSmall = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { Log("Ratio"); FRatio = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { Log("Enabled"); FEnabled = v; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { Log("Caption"); FCaption = v; }
  char Separator() const { return FSeparator; }
  void SetSeparator(char v) { Log("Separator"); FSeparator = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { Log("Alignment"); FAlignment = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { Log("Color"); FColor = v; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v) { Log("Style"); FStyle = v; }
  const TFont& Font() const { return FFont; }
  TFont& Font() { return FFont; }
  // The index counts from zero while the published names count from one, so "Item2" reaches
  // FItems[1]. The index is not checked; the list passes 0 and 1.
  int Item(int i) const { return FItems[i]; }
  void SetItem(int i, int v) { Log("Item" + std::to_string(i + 1)); FItems[i] = v; }

  // Setter names in call order, duplicates kept. Keys inside "Font" leave no entry, because they
  // go to the setters of TFont, so tests must compare the font separately.
  std::vector<std::string> Calls;

 private:
  void Log(std::string name) { Calls.push_back(std::move(name)); }

  // These starting values match the defaults given in the list. A property left out on saving can
  // only come back right if a fresh object already holds its default, so change both together.
  int FCount = 10;
  std::uint8_t FSmall = 0;
  double FRatio = 0.0;
  bool FEnabled = false;
  std::string FCaption;
  char FSeparator = '/';
  TAlignment FAlignment = taCenter;
  TColor FColor = clWhite;
  TFontStyles FStyle;
  TFont FFont;
  int FItems[2] = {0, 0};
};

// Extends the list of its parent and republishes Count with another default.
class TDerivedSample : public TSample {
 public:
  const TPropertyList* PublishedProperties() const override {
    // Starts from the parent's entries and adds to them. Publishing "Count" again replaces the
    // entry where it stands, so only "Extra" makes the list longer. The new default of 20 affects
    // writing alone: the object itself still starts with 10.
    static const TPropertyList properties =
        TPublished<TDerivedSample>(TSample::PublishedProperties())
            .Int("Extra", &TDerivedSample::Extra, &TDerivedSample::SetExtra)
            .Int("Count", &TSample::Count, &TSample::SetCount, 20);
    return &properties;
  }
  int Extra() const { return FExtra; }
  void SetExtra(int v) { FExtra = v; }

 private:
  int FExtra = 0;
};

TEST(Settings, AppliesKeysInDocumentOrderThroughTheSetters) {
  TSample sample;
  // "Count" stands here twice on purpose: duplicate keys are not merged, the setter runs for each
  // and the last value, 4, stays.
  LoadSettings(sample, R"({
    "Style": ["fsItalic", "fsBold"],
    "Count": 3,
    "Font": {"Color": "clRed", "Name": "Arial", "Style": ["fsUnderline"]},
    "Item2": 7,
    "Alignment": "taLeftJustify",
    "Count": 4
  })");
  EXPECT_EQ(sample.Calls,
            (std::vector<std::string>{"Style", "Count", "Item2", "Alignment", "Count"}));
  // The document names fsItalic first; a set has no order, so the comparison does not depend on
  // it.
  EXPECT_EQ(sample.Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(sample.Count(), 4);
  EXPECT_EQ(sample.Item(1), 7);
  EXPECT_EQ(sample.Alignment(), taLeftJustify);
  EXPECT_EQ(sample.Font().Name(), "Arial");
  EXPECT_EQ(sample.Font().Color(), clRed);
  EXPECT_EQ(sample.Font().Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(sample.Font().Height(), TFont().Height()) << "keys not named keep their value";
}

TEST(Settings, ReadsEveryValueForm) {
  TSample sample;
  LoadSettings(sample, R"({"Count": -2147483648, "Small": 255, "Ratio": 1, "Enabled": true,
    "Caption": "Zeit \u00e4", "Separator": "\u00e9", "Color": 14540253, "Style": [],
    "Item1": 1e3})");
  EXPECT_EQ(sample.Count(), std::numeric_limits<int>::min());
  EXPECT_EQ(sample.Small(), 255);
  EXPECT_EQ(sample.Ratio(), 1.0);
  EXPECT_TRUE(sample.Enabled());
  EXPECT_EQ(sample.Caption(), "Zeit \xC3\xA4");
  // A Char property holds one byte, the Latin-1 code of the character, whereas a String property
  // keeps the two UTF-8 bytes. The cast is needed because plain char may be signed and would then
  // compare as -23.
  EXPECT_EQ(static_cast<unsigned char>(sample.Separator()), 0xE9);
  EXPECT_EQ(sample.Color(), 0xDDDDDD);
  EXPECT_TRUE(sample.Style().Empty());
  EXPECT_EQ(sample.Item(0), 1000) << "a whole number written with an exponent is still whole";

  // JSON has no literal for infinity or NaN, so a Double property takes them as the strings "-Inf"
  // and "NaN". The object is reused, as each load changes only the keys it names.
  LoadSettings(sample, R"({"Color": "clBtnFace", "Ratio": "-Inf", "Separator": "\u0000"})");
  EXPECT_EQ(sample.Color(), clBtnFace);
  EXPECT_EQ(sample.Ratio(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(sample.Separator(), '\0');
  // Colour numbers are signed 32-bit values: -16777201 has the bit pattern 0xFF00000F. Such a
  // pattern written as a positive number, like 4278190088, is out of range.
  LoadSettings(sample, R"({"Ratio": "NaN", "Color": -16777201})");
  EXPECT_TRUE(std::isnan(sample.Ratio()));
  EXPECT_EQ(sample.Color(), clBtnFace);
  LoadSettings(sample, R"({"Color": "#ff8000"})");
  EXPECT_EQ(sample.Color(), RGBColor(255, 128, 0)) << "colours as web pages write them";
}

struct BadDocument {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* json;
  // Dotted path of the key at fault, such as "Font.Nmae". It is empty where the fault belongs to
  // no property, and the message then has no path part either.
  const char* keyPath;
  int line;
  // Counted from 1 in characters, not bytes: with two umlauts earlier on the line, the value in
  // ColumnsCountCharacters stands at column 28, though it is the 30th byte.
  int column;
  const char* messagePart;
};

class SettingsBadDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(SettingsBadDocument, IsRefusedWithKeyPathAndPositionAndChangesNothing) {
  const BadDocument& c = GetParam();
  TSample sample;
  try {
    LoadSettings(sample, c.json);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), c.keyPath);
    EXPECT_EQ(e.Line(), c.line);
    EXPECT_EQ(e.Column(), c.column);
    const std::string message = e.what();
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    std::string position = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column);
    if (*c.keyPath) position += std::string(": ") + c.keyPath;
    EXPECT_EQ(message.rfind(position, 0), 0u) << message;
  }
  // This matters most for ErrorAfterGoodKeys, where "Count" and "Font.Height" are good and come
  // before the fault: the whole document must be checked before the first setter runs.
  EXPECT_TRUE(sample.Calls.empty()) << "a refused document reaches no setter";
  EXPECT_EQ(sample.Font(), TFont());
}

// The expected positions follow three rules. An unknown key is reported at the key, a wrong value
// at the value or at the set member inside it, and malformed text at the point where reading
// stopped. UnclosedObject, for example, ends after 21 characters, so its column is 22, and its
// path is "Font" because that object is still open.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsBadDocument,
    ::testing::Values(
        BadDocument{"Empty", "", "", 1, 1, "malformed JSON"},
        BadDocument{"TrailingComma", "{\"Count\": 1,}", "", 1, 13, "malformed JSON"},
        BadDocument{"UnclosedObject", "{\"Font\": {\"Name\": \"x\"", "Font", 1, 22, "malformed JSON"},
        BadDocument{"TrailingText", "{} x", "", 1, 4, "malformed JSON"},
        BadDocument{"InvalidUtf8", "{\"Caption\": \"\xFF\"}", "Caption", 1, 14, "malformed JSON"},
        BadDocument{"NotAnObject", "[1]", "", 1, 1, "JSON object"},
        BadDocument{"ScalarDocument", " 42", "", 1, 2, "JSON object"},
        BadDocument{"UnknownKey", "{\"Count\": 1,\n  \"Font\": {\n    \"Nmae\": \"x\"}}", "Font.Nmae", 3, 5,
                    "TFont has no property \"Nmae\""},
        BadDocument{"KeysAreCaseSensitive", "{\"count\": 1}", "count", 1, 2, "no property"},
        BadDocument{"StringForInteger", "{\"Count\": \"3\"}", "Count", 1, 11, "expects a whole number"},
        BadDocument{"FractionForInteger", "{\"Count\": 2.5}", "Count", 1, 11, "2.5"},
        BadDocument{"IntegerAbove32Bits", "{\"Count\": 2147483648}", "Count", 1, 11, "out of range"},
        BadDocument{"HugeInteger", "{\"Count\": 123456789012345678901234567890}", "Count", 1, 11,
                    "out of range"},
        BadDocument{"ByteOutOfRange", "{\"Small\": -1}", "Small", 1, 11, "out of range 0..255"},
        BadDocument{"DoubleOverflow", "{\"Ratio\": 1e400}", "Ratio", 1, 11, "beyond the range of a double"},
        BadDocument{"WordForDouble", "{\"Ratio\": \"nan\"}", "Ratio", 1, 11, "expects a number"},
        BadDocument{"NumberForBoolean", "{\"Enabled\": 1}", "Enabled", 1, 13, "true or false"},
        BadDocument{"NullForString", "{\"Caption\": null}", "Caption", 1, 13, "found null"},
        BadDocument{"TwoCharacters", "{\"Separator\": \"ab\"}", "Separator", 1, 15, "single character"},
        BadDocument{"CharacterBeyondLatin1", "{\"Separator\": \"\u20ac\"}", "Separator", 1, 15,
                    "single character"},
        BadDocument{"UnknownIdentifier", "{\"Alignment\": \"taMiddle\"}", "Alignment", 1, 15,
                    "unknown identifier \"taMiddle\" (expected one of taLeftJustify, taRightJustify, taCenter)"},
        BadDocument{"OrdinalForEnumeration", "{\"Alignment\": 2}", "Alignment", 1, 15, "expects an identifier"},
        BadDocument{"UnknownColour", "{\"Color\": \"clPink\"}", "Color", 1, 11, "unknown colour identifier"},
        BadDocument{"ShortHexColour", "{\"Color\": \"#F80\"}", "Color", 1, 11,
                    "expects a colour as \"#RRGGBB\", found \"#F80\""},
        BadDocument{"ColourAbove32Bits", "{\"Color\": 4278190088}", "Color", 1, 11, "out of range"},
        BadDocument{"NestedSetMember", "{\"Font\": {\"Style\": [\"fsBold\",\n \"fsBlod\"]}}", "Font.Style", 2, 2,
                    "unknown identifier \"fsBlod\""},
        BadDocument{"NumberInSet", "{\"Style\": [1]}", "Style", 1, 12, "expects identifiers"},
        BadDocument{"ArrayInSet", "{\"Style\": [[\"fsBold\"]]}", "Style", 1, 12, "expects identifiers"},
        BadDocument{"StringForSet", "{\"Style\": \"fsBold\"}", "Style", 1, 11, "an array of identifiers"},
        BadDocument{"NumberForObject", "{\"Font\": 3}", "Font", 1, 10, "expects an object"},
        BadDocument{"ObjectForInteger", "{\"Count\": {}}", "Count", 1, 11, "expects a whole number"},
        BadDocument{"ColumnsCountCharacters", "{\"Caption\": \"\u00e4\u00e4\", \"Count\": true}", "Count", 1,
                    28, "found true"},
        BadDocument{"ErrorAfterGoodKeys", "{\"Count\": 5, \"Font\": {\"Height\": -13}, \"Ratio\": []}",
                    "Ratio", 1, 48, "expects a number"}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.name); });

// A class that owns an object of its own class, as deep as a document asks.
class TChain : public TPersistent {
 public:
  const TPropertyList* PublishedProperties() const override {
    // The class can publish itself because the list stores only the getter; no next link is
    // created while the list is built.
    static const TPropertyList properties =
        TPublished<TChain>().Int("Value", &TChain::Value, &TChain::SetValue).Object("Next", &TChain::Next);
    return &properties;
  }
  int Value() const { return FValue; }
  void SetValue(int v) { FValue = v; }
  const TChain& Next() const {
    // Creates the next link on first access, so the chain has no natural end and only the document
    // decides how deep a load goes. The member is mutable because the getter is const.
    if (!FNext) FNext = std::make_unique<TChain>();
    return *FNext;
  }

 private:
  int FValue = 0;
  mutable std::unique_ptr<TChain> FNext;
};

// Builds depth + 1 objects inside each other: one from the first line and one per round, closed by
// the same number of braces. Chain(1) gives {"Value": 1, "Next": {"Value": 1}}.
std::string Chain(int depth) {
  std::string json = "{\"Value\": 1";
  for (int i = 0; i < depth; ++i) json += ", \"Next\": {\"Value\": 1";
  return json + std::string(static_cast<std::size_t>(depth) + 1, '}');
}

TEST(Settings, NestingIsLimited) {
  TChain shallow;
  LoadSettings(shallow, Chain(20));
  EXPECT_EQ(shallow.Next().Next().Value(), 1);

  TChain deep;
  try {
    // Reading 100000 levels by recursion could exhaust the stack, so the load has to stop at a
    // limit with an ordinary error. The outermost "Value" comes before the nesting, yet it must
    // stay 0.
    LoadSettings(deep, Chain(100000));
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("nest too deeply"), std::string::npos) << e.what();
  }
  EXPECT_EQ(deep.Value(), 0);

  TSample sample;  // arrays and objects where values belong end at the first one
  const std::string arrays = "{\"Style\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_THROW(LoadSettings(sample, arrays), ESettingsError);
  EXPECT_THROW(LoadSettings(sample, std::string(100000, '{')), ESettingsError);
}

TEST(Settings, WritesDeclarationOrderAndLeavesOutStreamingDefaults) {
  TSample sample;
  sample.SetStyle({fsBold, fsStrikeOut});
  sample.SetCaption("x \"y\"");
  sample.SetItem(1, -5);
  sample.SetColor(0xDDDDDD);
  sample.SetAlignment(taCenter);  // the default
  sample.Font().SetHeight(-13);
  // The exact text fixes the indentation of two spaces, the missing newline at the end and the
  // declaration order, although Style was set first. Alignment is absent although its setter was
  // called, because the value decides and not the call. A colour with an identifier is written by
  // name, and 0xDDDDDD, which has none, as a number.
  EXPECT_EQ(SaveSettings(sample),
            "{\n"
            "  \"Small\": 0,\n"
            "  \"Enabled\": false,\n"
            "  \"Caption\": \"x \\\"y\\\"\",\n"
            "  \"Separator\": \"/\",\n"
            "  \"Color\": 14540253,\n"
            "  \"Style\": [\n"
            "    \"fsBold\",\n"
            "    \"fsStrikeOut\"\n"
            "  ],\n"
            "  \"Font\": {\n"
            "    \"Name\": \"MS Sans Serif\",\n"
            "    \"Height\": -13,\n"
            "    \"Style\": [],\n"
            "    \"Color\": \"clWindowText\"\n"
            "  },\n"
            "  \"Item2\": -5\n"
            "}");
}

TEST(Settings, DerivedClassExtendsItsParentsList) {
  TDerivedSample sample;
  const TPropertyList& list = *sample.PublishedProperties();
  // One more and not two, because the republished "Count" takes the place of the parent's entry.
  // The assertion stops the test before the entries are indexed.
  ASSERT_EQ(list.Items().size(), TSample().PublishedProperties()->Items().size() + 1);
  EXPECT_EQ(list.Items()[0].Name, "Count") << "a republished property keeps its place";
  EXPECT_EQ(list.Items().back().Name, "Extra");

  sample.SetCount(10);  // TSample's default, not the derived one
  sample.SetExtra(4);
  const std::string saved = SaveSettings(sample);
  EXPECT_NE(saved.find("\"Count\": 10"), std::string::npos) << saved;
  TDerivedSample copy;
  // Moves the copy away from 10, its starting value, so that the 10 expected below can only come
  // from the document.
  copy.SetCount(20);
  LoadSettings(copy, saved);
  EXPECT_EQ(copy.Count(), 10);
  EXPECT_EQ(copy.Extra(), 4);
}

TEST(Settings, RoundTripGivesTheSameSettings) {
  // The finite values test the number text at its limits: 0.1 + 0.2 needs 17 significant digits to
  // come back unchanged, 5e-324 is the smallest positive double and DBL_MAX the largest.
  for (const double ratio : {0.1 + 0.2, 1e-10, -0.0, 5e-324, DBL_MAX, 1.0 / 3.0,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    TSample source;
    source.SetCount(std::numeric_limits<int>::max());
    source.SetSmall(200);
    source.SetRatio(ratio);
    source.SetEnabled(true);
    // Holds a character of several bytes, a newline and a control character; JSON allows the last
    // two inside a string only as escapes.
    source.SetCaption("\xE2\x80\x94 multi\nline \x01");
    // The byte 0xFF is never valid in UTF-8, so it must be written as the character with that
    // Latin-1 code, not copied as a raw byte.
    source.SetSeparator('\xFF');
    source.SetAlignment(taRightJustify);
    source.SetColor(clGrayText);
    source.SetStyle({fsItalic});
    source.SetItem(0, 1);
    source.Font().SetName("DejaVu Sans");
    source.Font().SetStyle({fsBold, fsUnderline});
    source.Font().SetColor(0x123456);

    const std::string saved = SaveSettings(source);
    TSample copy;
    LoadSettings(copy, saved);
    EXPECT_EQ(copy.Count(), source.Count());
    EXPECT_EQ(copy.Small(), source.Small());
    // NaN is unequal to itself, so it needs a check of its own.
    if (std::isnan(ratio))
      EXPECT_TRUE(std::isnan(copy.Ratio())) << saved;
    else
      EXPECT_EQ(copy.Ratio(), ratio) << saved;
    EXPECT_EQ(copy.Enabled(), source.Enabled());
    EXPECT_EQ(copy.Caption(), source.Caption());
    EXPECT_EQ(copy.Separator(), source.Separator());
    EXPECT_EQ(copy.Alignment(), source.Alignment());
    EXPECT_EQ(copy.Color(), source.Color());
    EXPECT_EQ(copy.Style(), source.Style());
    EXPECT_EQ(copy.Item(0), source.Item(0));
    EXPECT_EQ(copy.Font(), source.Font());
    // Writing the copy again must give the same text, which also covers what the single
    // comparisons above do not name.
    EXPECT_EQ(SaveSettings(copy), saved);
  }
}

// The platform's own setters keep texts valid (a font name is cleaned on the
// way in); a class whose setter keeps any bytes is refused when written.
TEST(Settings, WriterRefusesValuesItCannotStore) {
  TSample badText;
  // \xE9 is a Latin-1 byte that is incomplete as UTF-8. The font's setter replaces it with U+FFFD,
  // while SetCaption keeps it, so the writer meets the bad byte only in "Caption".
  badText.Font().SetName("caf\xE9");
  EXPECT_EQ(badText.Font().Name(), "caf\uFFFD");
  badText.SetCaption("caf\xE9");
  try {
    SaveSettings(badText);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Caption");
    // There is no document to point into while saving, so the line is 0 and only the key path
    // tells where the fault is.
    EXPECT_EQ(e.Line(), 0);
    EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos);
  }
  TSample badEnum;
  badEnum.SetAlignment(static_cast<TAlignment>(7));
  EXPECT_THROW(SaveSettings(badEnum), ESettingsError);
}

// A document may hold a key or a value of megabytes; the message quotes the
// start of it, and the key path is cut the same way.
TEST(Settings, MessagesQuoteLongKeysAndValuesCut) {
  const std::string huge(1 << 20, 'k');
  TSample sample;
  // The long text stands in turn as a key, as a key inside an object, as a colour and as an
  // enumeration identifier, since each is quoted by a different message.
  for (const std::string& document :
       {"{\"" + huge + "\": 1}", "{\"Font\": {\"" + huge + "\": 1}}", "{\"Color\": \"" + huge + "\"}",
        "{\"Alignment\": \"" + huge + "\"}"}) {
    try {
      LoadSettings(sample, document);
      FAIL() << "no error";
    } catch (const ESettingsError& e) {
      const std::string message = e.what();
      EXPECT_LT(message.size(), 400u) << message;
      EXPECT_LT(e.KeyPath().size(), 100u);
      // The quote keeps 64 characters, then an ellipsis and the closing quotation mark.
      EXPECT_NE(message.find(std::string(64, 'k') + "\u2026\""), std::string::npos) << message;
    }
  }
}

TEST(Settings, FontIsStoredWithoutItsDerivedSize) {
  TFont font;
  LoadSettings(font, R"({"Name": "MS Sans Serif", "Height": -13, "Style": [], "Color": "clWindowText"})");
  EXPECT_EQ(font.Height(), -13);
  // Size follows from the height, here 10 from -13. It is not published, so a document that names
  // it is refused as below, and saving cannot write two values that contradict each other.
  EXPECT_EQ(font.Size(), 10);
  EXPECT_THROW(LoadSettings(font, R"({"Size": 12})"), ESettingsError);
  EXPECT_EQ(SaveSettings(font),
            "{\n  \"Name\": \"MS Sans Serif\",\n  \"Height\": -13,\n  \"Style\": [],\n"
            "  \"Color\": \"clWindowText\"\n}");

  // Fonts stay plain values: copies are independent, and they assign only from fonts.
  TFont copy = font;
  copy.SetName("Other");
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  TSample notAFont;
  // The cast hides the argument's static type, so the refusal must rest on what the object really
  // is at run time. The same call with a font behind the reference succeeds.
  EXPECT_THROW(copy.Assign(static_cast<const TPersistent&>(notAFont)), EAssignError);
  copy.Assign(static_cast<const TPersistent&>(font));
  EXPECT_EQ(copy, font);
}

// Settings that the class itself refuses: a setter that raises, a value
// checked against the object, a check of the configured object, and a
// property that documents set but that is never written. Its owner hears of
// changes to its font.
class TGuarded : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TGuarded"; }
  const TPropertyList* PublishedProperties() const override {
    using G = TGuarded;
    // CheckValue belongs to the property declared just before it and sees the object as it is
    // before loading. The second function of "Font" tells the owner of a change. "Preset" has no
    // getter, so it can be set but not written. Validate looks at the configured object as a
    // whole.
    static const TPropertyList properties =
        TPublished<G>()
            .Int("Count", &G::Count, &G::SetCount, 0)
            .String("Name", &G::Name, &G::SetName, "")
            .CheckValue<std::string>([](const G& g, const std::string& name) {
              return name == g.Name() + "!" ? "repeats the name" : "";
            })
            .Object("Font", [](const G& g) -> const TFont& { return g.FFont; },
                    [](G& g) { ++g.FontChanges; })
            .Int("Preset", nullptr, &G::ApplyPreset)
            .Int("Limit", &G::Limit, &G::SetLimit, 10)
            .String("Link", &G::Link, &G::SetLink, "")
            .Validate([](const G& g) -> std::optional<TSettingsFault> {
              // Equality is allowed. The fault names "Count" even if changing "Limit" caused it,
              // so the reader has to find a position for a key that the document may not contain.
              if (g.Count() <= g.Limit()) return std::nullopt;
              return TSettingsFault{"Count", "exceeds the limit"};
            });
    return &properties;
  }

  int Count() const { return FCount; }
  void SetCount(int v) { FCount = v; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }
  // Stores into the field behind "Count", so a loaded preset is later written as the count it
  // produced.
  void ApplyPreset(int v) { FCount = v; }
  int Limit() const { return FLimit; }
  // -2 stands for running out of memory.
  void SetLimit(int v) {
    // Both throws come before the assignment, so a refused value leaves FLimit alone. The loader
    // turns invalid_argument into an ESettingsError with key and position, but lets bad_alloc
    // through unchanged.
    if (v == -2) throw std::bad_alloc();
    if (v < 0) throw std::invalid_argument("a limit must not be negative");
    FLimit = v;
  }
  std::string Link() const {
    // The getter does not know under which name it is published, so it leaves the path empty and
    // the writer fills in "Link".
    if (FLinkBroken) throw ESettingsError("names nothing that can be read back", "", 0, 0);
    return "";
  }
  void SetLink(const std::string&) {}

  TFont FFont;
  int FontChanges = 0;
  bool FLinkBroken = false;

 private:
  int FCount = 0;
  std::string FName;
  int FLimit = 10;
};

TEST(SettingsGuarded, ASetterThatRaisesRefusesTheDocumentAtItsKeyAndChangesNothing) {
  TGuarded guarded;
  // The saved text stands for the whole written state. Comparing it afterwards shows that Count,
  // Name and Font, which come before the failing "Limit" in the document, are back at their old
  // values.
  const std::string before = SaveSettings(guarded);
  try {
    LoadSettings(guarded,
                 "{\"Count\": 3, \"Name\": \"x\", \"Font\": {\"Name\": \"Serif\"},\n  \"Limit\": -1}");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Limit");
    EXPECT_EQ(e.Line(), 2);
    // Column 3 is the key, not the value: a setter that raises is reported at its key, unlike a
    // value of the wrong kind.
    EXPECT_EQ(e.Column(), 3);
    EXPECT_EQ(std::string(e.what()), "line 2, column 3: Limit: a limit must not be negative");
  }
  EXPECT_EQ(SaveSettings(guarded), before);

  // Running out of memory passes as it is, and changes nothing either.
  EXPECT_THROW(LoadSettings(guarded, R"({"Count": 3, "Limit": -2})"), std::bad_alloc);
  EXPECT_EQ(SaveSettings(guarded), before);
}

TEST(SettingsGuarded, AValueCheckRefusesBeforeAnySetterRuns) {
  TGuarded guarded;
  guarded.SetName("a");
  try {
    LoadSettings(guarded, R"({"Count": 3, "Name": "a!"})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Name");
    // Column 22 is where the value "a!" starts. "Count" comes earlier in the document but stays 0,
    // since value checks are finished before the first setter runs.
    EXPECT_EQ(e.Column(), 22);
    EXPECT_NE(std::string(e.what()).find("repeats the name"), std::string::npos) << e.what();
  }
  EXPECT_EQ(guarded.Count(), 0);
}

TEST(SettingsGuarded, TheObjectsCheckRefusesAtTheLastKeyThatReachesTheFault) {
  TGuarded guarded;
  try {
    // The rule holds after the first two keys, 5 against 5, and breaks only with the second
    // "Count". The error must therefore point at column 26, where that later key starts, and not
    // at column 2.
    LoadSettings(guarded, R"({"Count": 5, "Limit": 5, "Count": 6})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Count");
    EXPECT_EQ(e.Column(), 26);
    EXPECT_NE(std::string(e.what()).find("exceeds the limit"), std::string::npos) << e.what();
  }
  EXPECT_EQ(guarded.Count(), 0);
  EXPECT_EQ(guarded.Limit(), 10);

  // A fault at a key the document does not name is shown at its start.
  guarded.SetCount(8);
  try {
    // Count is already 8, so a limit of 7 breaks the rule through a key the fault does not name.
    // The position is then the first character of the text, here a space before the brace, hence
    // column 1.
    LoadSettings(guarded, R"(  {"Limit": 7})");
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Count");
    EXPECT_EQ(e.Column(), 1);
  }
  EXPECT_EQ(guarded.Limit(), 10);
}

TEST(SettingsGuarded, SubObjectOwnerHearsOnceAndReadOnlyPropertiesAreNotWritten) {
  TGuarded guarded;
  // Two font keys give one notice to the owner, sent per object and not per key. The preset of 4
  // stays within the limit of 10, so the final check passes.
  LoadSettings(guarded, R"({"Font": {"Name": "Serif", "Height": -12}, "Preset": 4})");
  EXPECT_EQ(guarded.FontChanges, 1);
  EXPECT_EQ(guarded.FFont.Name(), "Serif");
  EXPECT_EQ(guarded.Count(), 4);
  const std::string written = SaveSettings(guarded);
  EXPECT_EQ(written.find("Preset"), std::string::npos) << written;

  guarded.FLinkBroken = true;
  try {
    SaveSettings(guarded);
    FAIL() << "no error";
  } catch (const ESettingsError& e) {
    EXPECT_EQ(e.KeyPath(), "Link");
    // With no line or column to give, the message starts directly with the key path.
    EXPECT_EQ(std::string(e.what()), "Link: names nothing that can be read back");
  }
}

TEST(Settings, ObjectWithoutPublishedPropertiesTakesOnlyAnEmptyDocument) {
  TPersistent plain;
  // Blanks around and inside the braces are accepted. With no published properties each key is
  // unknown, so only an empty object can load.
  LoadSettings(plain, " { } ");
  EXPECT_EQ(SaveSettings(plain), "{}");
  EXPECT_THROW(LoadSettings(plain, R"({"A": 1})"), ESettingsError);
}

}  // namespace
