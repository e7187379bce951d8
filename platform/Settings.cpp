#include "platform/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>

#include "platform/Control.h"

namespace plotix {

namespace {

std::string Located(std::string_view what, const std::string& keyPath, int line, int column) {
  std::string text;
  if (line > 0) text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  if (!keyPath.empty()) text += keyPath + ": ";
  text += what;
  return text;
}

// Keys and values shown in messages are cut to this many bytes, at a
// character boundary, and marked with an ellipsis: a document may hold a key
// of megabytes, and a message is read by a person.
constexpr std::size_t kLongestQuote = 64;

std::string Shortened(std::string_view text) {
  if (text.size() <= kLongestQuote) return std::string(text);
  std::size_t n = kLongestQuote;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n)) + "\u2026";
}

}  // namespace

std::string QuotedInMessage(std::string_view text) { return '"' + Shortened(text) + '"'; }

ESettingsError::ESettingsError(std::string message, std::string keyPath, int line, int column)
    : Exception(Located(message, keyPath, line, column)),
      FKeyPath(std::move(keyPath)),
      FLine(line),
      FColumn(column) {}

std::unique_ptr<TSettingsSnapshot> TPropertyList::TakeSnapshot(TPersistent& object) const {
  return FSnapshot ? FSnapshot(object) : TakePropertySnapshot(object, FItems);
}

std::optional<TSettingsFault> TPropertyList::Validate(const TPersistent& object) const {
  return FValidate ? FValidate(object) : std::nullopt;
}

const TPropertyInfo* TPropertyList::Find(std::string_view name) const {
  for (const TPropertyInfo& info : FItems)
    if (info.Name == name) return &info;
  return nullptr;
}

void TPropertyList::Add(TPropertyInfo info) {
  for (TPropertyInfo& existing : FItems)
    if (existing.Name == info.Name) {
      existing = std::move(info);
      return;
    }
  FItems.push_back(std::move(info));
}

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Sub-objects nest as deep as classes own one another; a registry that
// reaches its own class again must not let a document recurse without end.
constexpr std::size_t kMaxDepth = 32;

// One setter call, or a sub-object with the calls that configure it, with
// where its key stands in the document.
struct TStep {
  const TPropertyInfo* Property;
  TPropertyValue Value;
  std::vector<TStep> Nested;
  std::string KeyPath;
  std::size_t KeyOffset = 0;
};

// Line and column (from 1) of a byte offset; columns count characters, not
// UTF-8 bytes.
std::pair<int, int> Position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  const auto clamp = [](std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); };
  return {clamp(line), clamp(column)};
}

// The parser reports no positions with its events. Each event follows one
// token, and the parser has checked the text up to that token, so a cursor
// that steps from token to token knows where each event's token begins.
class TTokenCursor {
 public:
  explicit TTokenCursor(std::string_view text) : FText(text) {
    if (FText.starts_with("\xEF\xBB\xBF")) FPos = 3;  // the parser skips a byte-order mark too
  }

  // Where the next token begins.
  std::size_t Peek() {
    while (FPos < FText.size() && IsBetweenTokens(FText[FPos])) ++FPos;
    return FPos;
  }

  // Where the next token begins; the cursor moves past it.
  std::size_t Next() {
    const std::size_t start = Peek();
    if (FPos == FText.size()) return start;
    const char c = FText[FPos++];
    if (c == '"') {
      while (FPos < FText.size() && FText[FPos] != '"') FPos += FText[FPos] == '\\' ? 2 : 1;
      FPos = std::min(FPos + 1, FText.size());
    } else if (!IsStructural(c)) {
      while (FPos < FText.size() && !IsBetweenTokens(FText[FPos]) && !IsStructural(FText[FPos]) &&
             FText[FPos] != '"')
        ++FPos;
    }
    return start;
  }

 private:
  static bool IsStructural(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }
  static bool IsBetweenTokens(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':';
  }

  std::string_view FText;
  std::size_t FPos = 0;
};

// A JSON scalar as the parser hands it over.
struct TScalar {
  enum TKind { Null, Boolean, Integer, Unsigned, Float, String } Kind;
  bool BoolValue = false;
  std::int64_t IntValue = 0;
  std::uint64_t UnsignedValue = 0;
  double FloatValue = 0;
  std::string_view Text = {};  // Float: the number as written; String: the string

  std::string Describe() const {
    switch (Kind) {
      case Null: return "null";
      case Boolean: return BoolValue ? "true" : "false";
      case Integer: return std::to_string(IntValue);
      case Unsigned: return std::to_string(UnsignedValue);
      case Float: return Shortened(Text);
      case String: return "a string";
    }
    return {};
  }
};


std::string IdentifierList(std::span<const std::string_view> identifiers) {
  std::string list;
  for (std::string_view id : identifiers) {
    if (!list.empty()) list += ", ";
    list += id;
  }
  return list;
}

std::string_view Expected(TPropertyType type) {
  switch (type) {
    case ptInteger: return "a whole number";
    case ptDouble: return "a number";
    case ptBoolean: return "true or false";
    case ptString: return "a string";
    case ptCharacter: return "a one-character string";
    case ptEnumeration: return "an identifier";
    case ptColor: return "a colour identifier, \"#RRGGBB\" or number";
    case ptSet: return "an array of identifiers";
    case ptObject: return "an object";
  }
  return {};
}

// Checks a document against the registries of the objects it names and
// collects the setter calls; nothing is applied while the document is read.
class TSettingsReader {
 public:
  TSettingsReader(const TPersistent& root, std::string_view text)
      : FRoot(root), FText(text), FCursor(text) {}

  std::vector<TStep> Read() {
    Json::sax_parse(FText.begin(), FText.end(), this);
    return std::move(FSteps);
  }

  // ---- Parser events ----

  bool null() { return Scalar({TScalar::Null}); }
  bool boolean(bool value) { return Scalar({.Kind = TScalar::Boolean, .BoolValue = value}); }
  bool number_integer(std::int64_t value) {
    return Scalar({.Kind = TScalar::Integer, .IntValue = value});
  }
  bool number_unsigned(std::uint64_t value) {
    return Scalar({.Kind = TScalar::Unsigned, .UnsignedValue = value});
  }
  bool number_float(double value, const std::string& text) {
    return Scalar({.Kind = TScalar::Float, .FloatValue = value, .Text = text});
  }
  bool string(std::string& value) { return Scalar({.Kind = TScalar::String, .Text = value}); }
  bool binary(Json::binary_t&) { return true; }  // JSON text carries none

  bool start_object(std::size_t) {
    const std::size_t at = FCursor.Next();
    if (FFrames.empty()) {
      FFrames.push_back({&FRoot, FRoot.PublishedProperties(), &FSteps});
      return true;
    }
    if (FInSet) Fail(at, "expects identifiers, found an object");
    if (FPending->Type != ptObject) WrongType(at, "an object");
    if (FFrames.size() >= kMaxDepth) Fail(at, "sub-objects nest too deeply");
    const TPersistent& sub = FPending->SubObject(*FFrames.back().Object);
    std::vector<TStep>& steps = *FFrames.back().Steps;
    steps.push_back({FPending, {}, {}, KeyPath(), FKeyOffset});
    FFrames.push_back({&sub, sub.PublishedProperties(), &steps.back().Nested});
    FPending = nullptr;
    return true;
  }

  bool key(std::string& name) {
    const std::size_t at = FCursor.Next();
    FKeyOffset = at;
    // No property has a long name, so a cut key still names what was read.
    FPath.push_back(Shortened(name));
    const TFrame& frame = FFrames.back();
    FPending = frame.Properties ? frame.Properties->Find(name) : nullptr;
    if (!FPending)
      Fail(at, std::string(frame.Object->ClassName()) + " has no property " + QuotedInMessage(name));
    return true;
  }

  bool end_object() {
    FCursor.Next();
    FFrames.pop_back();
    if (!FFrames.empty()) FPath.pop_back();
    return true;
  }

  bool start_array(std::size_t) {
    const std::size_t at = FCursor.Next();
    if (FFrames.empty()) Fail(at, "settings are a JSON object, not an array");
    if (FInSet) Fail(at, "expects identifiers, found an array");
    if (FPending->Type != ptSet) WrongType(at, "an array");
    FInSet = true;
    FSetBits = 0;
    return true;
  }

  bool end_array() {
    FCursor.Next();
    FInSet = false;
    Complete(FSetBits);
    return true;
  }

  [[noreturn]] bool parse_error(std::size_t position, const std::string&,
                                const nlohmann::detail::exception& error) {
    // The parser counts the bad character as read. A number too large for a
    // double is refused once it has been read whole, so it is shown at its
    // start, under the key it belongs to, and not quoted: it may be long.
    if (error.id == 406) Fail(FCursor.Peek(), "number beyond the range of a double");
    Fail(position > 0 ? position - 1 : 0, "malformed JSON: " + ParserMessage(error.what()));
  }

 private:
  struct TFrame {
    const TPersistent* Object;
    const TPropertyList* Properties;
    std::vector<TStep>* Steps;
  };

  bool Scalar(const TScalar& value) {
    const std::size_t at = FCursor.Next();
    if (FFrames.empty()) Fail(at, "settings are a JSON object, found " + value.Describe());
    if (FInSet) {
      AddSetMember(at, value);
      return true;
    }
    TPropertyValue converted = Convert(at, value);
    if (FPending->CheckValue)
      if (std::string refusal = FPending->CheckValue(*FFrames.back().Object, converted);
          !refusal.empty())
        Fail(at, refusal);
    Complete(std::move(converted));
    return true;
  }

  void AddSetMember(std::size_t at, const TScalar& value) {
    if (value.Kind != TScalar::String) Fail(at, "expects identifiers, found " + value.Describe());
    const auto& ids = FPending->Identifiers;
    const auto found = std::find(ids.begin(), ids.end(), value.Text);
    if (found == ids.end()) UnknownIdentifier(at, value.Text, ids);
    FSetBits |= std::int64_t{1} << (found - ids.begin());
  }

  TPropertyValue Convert(std::size_t at, const TScalar& value) {
    const bool isString = value.Kind == TScalar::String;
    switch (FPending->Type) {
      case ptInteger:
        return WholeNumber(at, value, FPending->Min, FPending->Max);
      case ptDouble:
        if (value.Kind == TScalar::Integer) return static_cast<double>(value.IntValue);
        if (value.Kind == TScalar::Unsigned) return static_cast<double>(value.UnsignedValue);
        if (value.Kind == TScalar::Float) return value.FloatValue;
        if (value.Text == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (value.Text == "Inf") return std::numeric_limits<double>::infinity();
        if (value.Text == "-Inf") return -std::numeric_limits<double>::infinity();
        if (isString) Fail(at, "expects a number, \"NaN\", \"Inf\" or \"-Inf\", found " + QuotedInMessage(value.Text));
        break;
      case ptBoolean:
        if (value.Kind == TScalar::Boolean) return value.BoolValue;
        break;
      case ptString:
        if (isString) return std::string(value.Text);
        break;
      case ptCharacter:
        if (isString) return Character(at, value.Text);
        break;
      case ptEnumeration:
        if (isString) {
          const auto& ids = FPending->Identifiers;
          const auto found = std::find(ids.begin(), ids.end(), value.Text);
          if (found == ids.end()) UnknownIdentifier(at, value.Text, ids);
          return std::int64_t{found - ids.begin()};
        }
        break;
      case ptColor:
        if (isString && value.Text.starts_with('#')) {
          const std::optional<TColor> color = ColorFromHex(value.Text);
          if (!color) Fail(at, "expects a colour as \"#RRGGBB\", found " + QuotedInMessage(value.Text));
          return std::int64_t{*color};
        }
        if (isString) {
          const std::optional<TColor> color = ColorFromIdent(value.Text);
          if (!color) Fail(at, "unknown colour identifier " + QuotedInMessage(value.Text));
          return std::int64_t{*color};
        }
        if (value.Kind != TScalar::Null && value.Kind != TScalar::Boolean)
          return WholeNumber(at, value, std::numeric_limits<TColor>::min(),
                             std::numeric_limits<TColor>::max());
        break;
      case ptSet:
      case ptObject:
        break;
    }
    WrongType(at, value.Describe());
  }

  std::int64_t WholeNumber(std::size_t at, const TScalar& value, std::int64_t min, std::int64_t max) {
    const std::string range = " is out of range " + std::to_string(min) + ".." + std::to_string(max);
    switch (value.Kind) {
      case TScalar::Integer:
        if (value.IntValue < min || value.IntValue > max) Fail(at, value.Describe() + range);
        return value.IntValue;
      case TScalar::Unsigned:
        if (value.UnsignedValue > static_cast<std::uint64_t>(max)) Fail(at, value.Describe() + range);
        return static_cast<std::int64_t>(value.UnsignedValue);
      case TScalar::Float:
        if (value.FloatValue != std::trunc(value.FloatValue))
          Fail(at, "expects a whole number, found " + value.Describe());
        if (value.FloatValue < static_cast<double>(min) || value.FloatValue > static_cast<double>(max))
          Fail(at, value.Describe() + range);
        return static_cast<std::int64_t>(value.FloatValue);
      default:
        WrongType(at, value.Describe());
    }
  }

  // The parser has checked the UTF-8, so a character up to U+00FF is one
  // byte, or two bytes with lead byte 0xC2 or 0xC3.
  std::int64_t Character(std::size_t at, std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.size() == 1) return byte(0);
    if (text.size() == 2 && (byte(0) == 0xC2 || byte(0) == 0xC3))
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    Fail(at, "expects a single character (U+0000..U+00FF), found " + QuotedInMessage(text));
  }

  void Complete(TPropertyValue value) {
    FFrames.back().Steps->push_back({FPending, std::move(value), {}, KeyPath(), FKeyOffset});
    FPending = nullptr;
    FPath.pop_back();
  }

  [[noreturn]] void WrongType(std::size_t at, const std::string& found) {
    Fail(at, "expects " + std::string(Expected(FPending->Type)) + ", found " + found);
  }

  [[noreturn]] void UnknownIdentifier(std::size_t at, std::string_view text,
                                      std::span<const std::string_view> identifiers) {
    Fail(at, "unknown identifier " + QuotedInMessage(text) + " (expected one of " + IdentifierList(identifiers) + ")");
  }

  std::string KeyPath() const {
    std::string path;
    for (const std::string& key : FPath) path += (path.empty() ? "" : ".") + key;
    return path;
  }

  [[noreturn]] void Fail(std::size_t offset, const std::string& what) {
    const auto [line, column] = Position(FText, offset);
    throw ESettingsError(what, KeyPath(), line, column);
  }

  // The parser's message without its exception tag, its own position (which
  // counts differently from ours) and the text it last read, which may be
  // long or not even UTF-8.
  static std::string ParserMessage(std::string text) {
    if (const std::size_t tag = text.find("] "); text.starts_with("[json.exception.") && tag != text.npos)
      text.erase(0, tag + 2);
    if (text.starts_with("parse error"))
      if (const std::size_t colon = text.find(": "); colon != text.npos) text.erase(0, colon + 2);
    if (const std::size_t read = text.find("; last read: "); read != text.npos) {
      const std::size_t expected = text.rfind("; expected ");
      text.erase(read, expected != text.npos && expected > read ? expected - read : text.npos);
    }
    return text;
  }

  const TPersistent& FRoot;
  std::string_view FText;
  TTokenCursor FCursor;
  std::vector<TStep> FSteps;
  std::vector<TFrame> FFrames;
  std::vector<std::string> FPath;            // keys down to the value being read
  const TPropertyInfo* FPending = nullptr;  // the property whose value comes next
  std::size_t FKeyOffset = 0;                // where FPending's key stands
  bool FInSet = false;
  std::int64_t FSetBits = 0;
};

// A sub-object is part of its non-const owner, so it may be changed.
TPersistent& Changeable(const TPersistent& object) { return const_cast<TPersistent&>(object); }

// A setter that raises refuses the document at its key. Only running out of
// memory passes as it is.
void Apply(TPersistent& object, const std::vector<TStep>& steps, std::string_view text) {
  for (const TStep& step : steps) {
    try {
      if (step.Property->Type == ptObject) {
        Apply(Changeable(step.Property->SubObject(object)), step.Nested, text);
        if (step.Property->Configured) step.Property->Configured(object);
      } else {
        step.Property->Set(object, step.Value);
      }
    } catch (const ESettingsError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      const auto [line, column] = Position(text, step.KeyOffset);
      throw ESettingsError(e.what(), step.KeyPath, line, column);
    }
  }
}

// The last step at exactly `path`, searched depth first.
const TStep* LastStepAt(const std::vector<TStep>& steps, std::string_view path) {
  const TStep* found = nullptr;
  for (const TStep& step : steps) {
    if (step.KeyPath == path) found = &step;
    if (path.starts_with(step.KeyPath + "."))
      if (const TStep* inner = LastStepAt(step.Nested, path)) found = inner;
  }
  return found;
}

// A fault of the configured object is shown at the last key of the document
// that reaches its property, or else at the nearest enclosing object's key.
[[noreturn]] void Refuse(const TSettingsFault& fault, const std::vector<TStep>& steps,
                         std::string_view text) {
  std::string_view path = fault.KeyPath;
  const TStep* step = nullptr;
  while (!step && !path.empty()) {
    step = LastStepAt(steps, path);
    const std::size_t dot = path.rfind('.');
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
  }
  const auto [line, column] = Position(text, step ? step->KeyOffset : 0);
  throw ESettingsError(fault.Message, fault.KeyPath, line, column);
}

// Values taken through the getters and put back through the setters.
class TPropertySnapshot final : public TSettingsSnapshot {
 public:
  // Every property given, sub-objects whole.
  TPropertySnapshot(TPersistent& object, std::span<const TPropertyInfo> properties)
      : FObject(object) {
    for (const TPropertyInfo& info : properties) {
      if (info.Type == ptObject) {
        TPersistent& sub = Changeable(info.SubObject(object));
        const TPropertyList* list = sub.PublishedProperties();
        FSaved.push_back({&info, {}, list ? list->TakeSnapshot(sub) : nullptr});
      } else if (info.Get && info.Set) {
        FSaved.push_back({&info, info.Get(object), nullptr});
      }
    }
  }

  // Only what a document's steps reach; a sub-object that takes its own
  // snapshot is taken whole.
  TPropertySnapshot(TPersistent& object, const std::vector<TStep>& steps) : FObject(object) {
    for (const TStep& step : steps) {
      const TPropertyInfo& info = *step.Property;
      if (info.Type == ptObject) {
        TPersistent& sub = Changeable(info.SubObject(object));
        const TPropertyList* list = sub.PublishedProperties();
        FSaved.push_back({&info, {},
                          list && list->HasOwnSnapshot()
                              ? list->TakeSnapshot(sub)
                              : std::make_unique<TPropertySnapshot>(sub, step.Nested)});
      } else if (info.Get) {
        FSaved.push_back({&info, info.Get(object), nullptr});
      }
    }
  }

  void Restore() noexcept override {
    for (TSaved& saved : FSaved) {
      try {
        if (saved.Property->Type != ptObject) {
          saved.Property->Set(FObject, saved.Value);
          continue;
        }
        if (saved.Nested) saved.Nested->Restore();
        if (saved.Property->Configured) saved.Property->Configured(FObject);
      } catch (...) {
        // The value held before the document was accepted by this setter
        // once; whatever refuses it now, the other values still go back.
      }
    }
  }

 private:
  struct TSaved {
    const TPropertyInfo* Property;
    TPropertyValue Value;
    std::unique_ptr<TSettingsSnapshot> Nested;
  };
  TPersistent& FObject;
  std::vector<TSaved> FSaved;
};

bool IsValidUtf8(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

std::string Character(std::int64_t code) {
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

OrderedJson Identifier(std::span<const std::string_view> identifiers, std::int64_t ordinal,
                       const std::string& keyPath) {
  if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= identifiers.size())
    throw ESettingsError("holds ordinal " + std::to_string(ordinal) + ", which has no identifier",
                         keyPath, 0, 0);
  return std::string(identifiers[static_cast<std::size_t>(ordinal)]);
}

OrderedJson ToJson(const TPropertyInfo& info, const TPropertyValue& value, const std::string& keyPath) {
  switch (info.Type) {
    case ptDouble: {
      const double d = std::get<double>(value);
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Inf" : "-Inf";
      return d;
    }
    case ptBoolean:
      return std::get<bool>(value);
    case ptString: {
      const std::string& text = std::get<std::string>(value);
      if (!IsValidUtf8(text)) throw ESettingsError("is not valid UTF-8", keyPath, 0, 0);
      return text;
    }
    case ptCharacter:
      return Character(std::get<std::int64_t>(value));
    case ptEnumeration:
      return Identifier(info.Identifiers, std::get<std::int64_t>(value), keyPath);
    case ptColor: {
      const auto color = static_cast<TColor>(std::get<std::int64_t>(value));
      if (const std::string_view ident = ColorToIdent(color); !ident.empty()) return std::string(ident);
      return color;
    }
    case ptSet: {
      OrderedJson members = OrderedJson::array();
      const auto bits = static_cast<std::uint32_t>(std::get<std::int64_t>(value));
      for (int i = 0; i < 32; ++i)
        if ((bits >> i) & 1u) members.push_back(Identifier(info.Identifiers, i, keyPath));
      return members;
    }
    case ptInteger:
    case ptObject:
      break;
  }
  return std::get<std::int64_t>(value);
}

OrderedJson Write(const TPersistent& object, const std::string& prefix) {
  OrderedJson out = OrderedJson::object();
  const TPropertyList* properties = object.PublishedProperties();
  if (!properties) return out;
  for (const TPropertyInfo& info : properties->Items()) {
    if (info.Type == ptObject) {
      OrderedJson sub = Write(info.SubObject(object), prefix + info.Name + ".");
      if (!sub.empty()) out[info.Name] = std::move(sub);
      continue;
    }
    if (!info.Get) continue;
    TPropertyValue value;
    try {
      value = info.Get(object);
    } catch (const ESettingsError& e) {
      if (!e.KeyPath().empty()) throw;
      throw ESettingsError(e.what(), prefix + info.Name, 0, 0);
    }
    if (info.Default && *info.Default == value) continue;
    out[info.Name] = ToJson(info, value, prefix + info.Name);
  }
  return out;
}

}  // namespace

std::unique_ptr<TSettingsSnapshot> TakePropertySnapshot(TPersistent& object,
                                                        std::span<const TPropertyInfo> properties) {
  return std::make_unique<TPropertySnapshot>(object, properties);
}

std::unique_ptr<TSettingsSnapshot> FollowedBy(std::unique_ptr<TSettingsSnapshot> snapshot,
                                              std::function<void()> notify) {
  class TNotifyingSnapshot final : public TSettingsSnapshot {
   public:
    TNotifyingSnapshot(std::unique_ptr<TSettingsSnapshot> snapshot, std::function<void()> notify)
        : FSnapshot(std::move(snapshot)), FNotify(std::move(notify)) {}
    void Restore() noexcept override {
      FSnapshot->Restore();
      try {
        FNotify();
      } catch (...) {
      }
    }

   private:
    std::unique_ptr<TSettingsSnapshot> FSnapshot;
    std::function<void()> FNotify;
  };
  return std::make_unique<TNotifyingSnapshot>(std::move(snapshot), std::move(notify));
}

std::unique_ptr<TSettingsSnapshot> TakeControlSnapshot(TCustomControl& control) {
  class TControlSnapshot final : public TSettingsSnapshot {
   public:
    explicit TControlSnapshot(TCustomControl& control)
        : FControl(control),
          FProperties(TakePropertySnapshot(
              control, control.TCustomControl::PublishedProperties()->Items())),
          FLeft(control.Left()),
          FTop(control.Top()),
          FWidth(control.Width()),
          FHeight(control.Height()) {}
    void Restore() noexcept override {
      FProperties->Restore();
      try {
        FControl.SetBounds(FLeft, FTop, FWidth, FHeight);
      } catch (...) {
        // The control held these bounds before; what refuses them now is
        // reported where it happens again.
      }
    }

   private:
    TCustomControl& FControl;
    std::unique_ptr<TSettingsSnapshot> FProperties;
    int FLeft, FTop, FWidth, FHeight;
  };
  return std::make_unique<TControlSnapshot>(control);
}

void LoadSettings(TPersistent& object, std::string_view json) {
  const std::vector<TStep> steps = TSettingsReader(object, json).Read();
  const TPropertyList* properties = object.PublishedProperties();
  if (!properties || steps.empty()) return;
  const std::unique_ptr<TSettingsSnapshot> before =
      properties->HasOwnSnapshot() ? properties->TakeSnapshot(object)
                                   : std::make_unique<TPropertySnapshot>(object, steps);
  try {
    Apply(object, steps, json);
    if (const std::optional<TSettingsFault> fault = properties->Validate(object))
      Refuse(*fault, steps, json);
    before->Accepted();
  } catch (...) {
    before->Restore();
    throw;
  }
}

std::string SaveSettings(const TPersistent& object) { return Write(object, "").dump(2); }

}  // namespace plotix
