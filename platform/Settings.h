#pragma once
// Stored settings. Every persistent class publishes its settings as a list of
// named properties, in declaration order, each with its type, getter, setter
// and an optional streaming default. Settings documents are JSON objects that
// name those properties:
//
//   {"TimeFormat": "tfHHMMSS", "DateSeparator": "-", "MonthName": true,
//    "Font": {"Name": "MS Sans Serif", "Height": -13, "Style": ["fsBold"]}}
//
// Enumerations are stored by their identifiers, sets as arrays of identifiers,
// colours by identifier or number, characters as one-character strings and
// sub-objects as nested objects. Doubles that are not finite are stored as the
// strings "NaN", "Inf" and "-Inf".

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Color.h"
#include "platform/Persistent.h"
#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

// ---- Reading and writing settings documents ----

// A settings document that cannot be applied, or settings that cannot be
// written. KeyPath names the property ("Scale1X.Font.Style"; empty when the
// fault is not inside a property); Line and Column (from 1) locate the fault in
// the document, and are 0 for faults found while writing. The message leads
// with the position and the key path: "line 3, column 14: Font.Style: ...".
class ESettingsError : public Exception {
 public:
  ESettingsError(std::string message, std::string keyPath, int line, int column);

  const std::string& KeyPath() const { return FKeyPath; }
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

 private:
  std::string FKeyPath;
  int FLine;
  int FColumn;
};

// A key or value as a settings message quotes it: in double quotes, and cut
// with an ellipsis when it is longer than a person reads in a message.
std::string QuotedInMessage(std::string_view text);

// Applies the JSON object `json` to `object` through its property setters, key
// by key in document order; a nested object configures the sub-object that
// the property's getter hands out. The whole document is checked before the
// first setter runs. A document is refused with ESettingsError, and changes
// nothing, also when a setter raises (the error then names that setter's key
// and carries its message) or when the object's own check of the result
// fails; other exceptions (out of memory) pass unchanged, and change nothing
// either. Values outside a setter's own range (but inside the range of its
// type) reach the setter, which clamps or ignores them as it documents.
void LoadSettings(TPersistent& object, std::string_view json);

// The settings of `object` as a JSON object: properties in declaration order,
// values equal to their streaming default left out, sub-objects left out when
// nothing of them is written.
std::string SaveSettings(const TPersistent& object);

// ---- Taking a refused document back ----

// The state of an object before a settings document is applied. When the
// document is refused after its first setter ran, Restore puts the state back.
class TSettingsSnapshot {
 public:
  virtual ~TSettingsSnapshot() = default;
  // Runs nothing that could refuse, and never throws.
  virtual void Restore() noexcept = 0;
  // Runs once the whole document is applied and accepted, so that an object
  // can do once what each setter would have done (a repaint, say). What it
  // raises refuses the document like any other exception: Restore follows.
  virtual void Accepted() {}
};

// Keeps the fields named by the member pointers and puts them back by
// assignment, without any setter. A class names its own private fields, so
// it builds this inside one of its member functions.
template <class C, auto... Fields>
class TFieldSnapshot final : public TSettingsSnapshot {
 public:
  explicit TFieldSnapshot(C& object) : FObject(object), FValues(object.*Fields...) {}
  void Restore() noexcept override {
    std::apply([this](auto&... saved) { ((FObject.*Fields = std::move(saved)), ...); }, FValues);
  }

 private:
  C& FObject;
  std::tuple<std::remove_cvref_t<decltype(std::declval<C&>().*Fields)>...> FValues;
};

// Several snapshots restored in the order they were added.
class TSnapshotGroup final : public TSettingsSnapshot {
 public:
  void Add(std::unique_ptr<TSettingsSnapshot> snapshot) { FItems.push_back(std::move(snapshot)); }
  void Restore() noexcept override {
    for (const auto& item : FItems) item->Restore();
  }

 private:
  std::vector<std::unique_ptr<TSettingsSnapshot>> FItems;
};

// Restores `snapshot`, then runs `notify`, which tells the object's owner that
// the object changed back. What `notify` raises is dropped: it reports on the
// state the object had before the document, and says so again when that
// state is next used.
std::unique_ptr<TSettingsSnapshot> FollowedBy(std::unique_ptr<TSettingsSnapshot> snapshot,
                                              std::function<void()> notify);

// A fault of an object's state once a document has been applied, found by the
// class's own check. KeyPath names the property that the fault is reported
// at, relative to the object ("Scale1Y.Logarithmic").
struct TSettingsFault {
  std::string KeyPath;
  std::string Message;
};

// ---- The property registry ----

enum TPropertyType : std::uint8_t {
  ptInteger,      // whole number within the range of the setter's type
  ptDouble,
  ptBoolean,
  ptString,
  ptCharacter,    // one byte, stored as a one-character string
  ptEnumeration,  // stored by identifier
  ptColor,        // stored by identifier when the colour has one, else as a number
  ptSet,          // set of enumeration members, stored as an array of identifiers
  ptObject,       // sub-object, configured in place
};

// A property value as the registry carries it: integers, characters (their
// code 0..255), enumeration ordinals, colours and set bits as std::int64_t.
using TPropertyValue = std::variant<std::int64_t, double, bool, std::string>;

struct TPropertyInfo {
  std::string Name;
  TPropertyType Type = ptInteger;
  // ptInteger: the range of the setter's parameter type.
  std::int64_t Min = 0;
  std::int64_t Max = 0;
  // ptEnumeration, ptSet: the identifiers, ordinal 0 first.
  std::span<const std::string_view> Identifiers;
  // Every type but ptObject. A property without Get is read from documents
  // but never written. Get may raise ESettingsError (without key path) for a
  // value that cannot be written.
  std::function<TPropertyValue(const TPersistent&)> Get;
  std::function<void(TPersistent&, const TPropertyValue&)> Set;
  std::optional<TPropertyValue> Default;
  // Optional: checks a value read from a document against the object before
  // any setter runs; a message refuses the document.
  std::function<std::string(const TPersistent&, const TPropertyValue&)> CheckValue;
  // ptObject: the sub-object the property hands out, and optionally what the
  // owner does once a document has configured it.
  std::function<const TPersistent&(const TPersistent&)> SubObject;
  std::function<void(TPersistent&)> Configured;
};

// The published properties of a class, its ancestors' first.
class TPropertyList {
 public:
  std::span<const TPropertyInfo> Items() const { return FItems; }
  // nullptr when the class publishes no property of that exact name.
  const TPropertyInfo* Find(std::string_view name) const;

  // The object's state before a document is applied: the class's own
  // snapshot, or else every property's value, put back through the setters.
  // (For a class without its own, LoadSettings keeps only the values that the
  // document reaches.)
  std::unique_ptr<TSettingsSnapshot> TakeSnapshot(TPersistent& object) const;
  bool HasOwnSnapshot() const { return static_cast<bool>(FSnapshot); }
  // The fault the class's own check finds in the object, if any.
  std::optional<TSettingsFault> Validate(const TPersistent& object) const;

 protected:
  // Snapshot and check are the class's own: a derived class that needs them
  // states them again, since it may hold more.
  explicit TPropertyList(const TPropertyList* inherited) {
    if (inherited) FItems = inherited->FItems;
  }
  // A property the class republishes (with another default, say) keeps its
  // ancestor's place in the order.
  void Add(TPropertyInfo info);
  TPropertyInfo& Last() { return FItems.back(); }

  std::function<std::unique_ptr<TSettingsSnapshot>(TPersistent&)> FSnapshot;
  std::function<std::optional<TSettingsFault>(const TPersistent&)> FValidate;

 private:
  std::vector<TPropertyInfo> FItems;
};

// A snapshot of the given properties of object, taken through their getters
// and put back through their setters in their order (sub-objects included).
// Exact for properties whose setters do not depend on one another.
std::unique_ptr<TSettingsSnapshot> TakePropertySnapshot(TPersistent& object,
                                                        std::span<const TPropertyInfo> properties);

class TCustomControl;

// The settings every control publishes, put back through their setters; the
// bounds go back once more at the end, since the size constraints may have
// held them back on the way.
std::unique_ptr<TSettingsSnapshot> TakeControlSnapshot(TCustomControl& control);

namespace detail {

// The value type a setter takes: a member function `void SetX(A)` or a
// callable `(C&, A)`.
template <class S>
struct TSetterValue : TSetterValue<decltype(&S::operator())> {};
template <class K, class A>
struct TSetterValue<void (K::*)(A)> {
  using Type = std::remove_cvref_t<A>;
};
template <class K, class A>
struct TSetterValue<void (K::*)(A) noexcept> : TSetterValue<void (K::*)(A)> {};
template <class L, class O, class A>
struct TSetterValue<void (L::*)(O&, A) const> {
  using Type = std::remove_cvref_t<A>;
};
template <class L, class O, class A>
struct TSetterValue<void (L::*)(O&, A)> : TSetterValue<void (L::*)(O&, A) const> {};

template <class S>
using TSetterValueOf = typename TSetterValue<S>::Type;

template <class T>
struct TSetMember;
template <class E>
struct TSetMember<TSet<E>> {
  using Type = E;
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  sizeof(T) <= sizeof(std::int32_t);

}  // namespace detail

// Declares the published properties of class C, in declaration order:
//
//   static const TPropertyList list = TPublished<TScalePropsVert>(TScaleProps::PublishedProperties())
//       .Int("MinTicks", &TScalePropsVert::MinTicks, &TScalePropsVert::SetMinTicks, 3)
//       .Object("Font", &TScalePropsVert::Font);
//
// Getters and setters are member functions of C (or of an ancestor) or
// callables taking `const C&` and `C&, value`, which suits indexed properties.
// The value type comes from the setter, and a streaming default, when given,
// leaves equal values out of written settings. A getter of nullptr makes a
// property that documents set but that is never written.
template <class C>
class TPublished : public TPropertyList {
  static_assert(std::is_base_of_v<TPersistent, C>);

 public:
  explicit TPublished(const TPropertyList* inherited = nullptr) : TPropertyList(inherited) {}

  template <class G, class S>
    requires detail::Integer<detail::TSetterValueOf<S>>
  TPublished& Int(std::string name, G get, S set,
                  std::optional<std::int64_t> streamingDefault = std::nullopt) {
    using V = detail::TSetterValueOf<S>;
    TPropertyInfo info = Plain<std::int64_t, V>(std::move(name), ptInteger, get, set, streamingDefault);
    info.Min = std::numeric_limits<V>::min();
    info.Max = std::numeric_limits<V>::max();
    Add(std::move(info));
    return *this;
  }

  template <class G, class S>
    requires std::same_as<detail::TSetterValueOf<S>, double>
  TPublished& Double(std::string name, G get, S set,
                     std::optional<double> streamingDefault = std::nullopt) {
    Add(Plain<double, double>(std::move(name), ptDouble, get, set, streamingDefault));
    return *this;
  }

  template <class G, class S>
    requires std::same_as<detail::TSetterValueOf<S>, bool>
  TPublished& Bool(std::string name, G get, S set,
                   std::optional<bool> streamingDefault = std::nullopt) {
    Add(Plain<bool, bool>(std::move(name), ptBoolean, get, set, streamingDefault));
    return *this;
  }

  template <class G, class S>
    requires std::same_as<detail::TSetterValueOf<S>, std::string>
  TPublished& String(std::string name, G get, S set,
                     std::optional<std::string> streamingDefault = std::nullopt) {
    Add(Plain<std::string, std::string>(std::move(name), ptString, get, set,
                                        std::move(streamingDefault)));
    return *this;
  }

  template <class G, class S>
    requires std::same_as<detail::TSetterValueOf<S>, char>
  TPublished& Char(std::string name, G get, S set,
                   std::optional<char> streamingDefault = std::nullopt) {
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Type = ptCharacter;
    info.Get = [get](const TPersistent& o) -> TPropertyValue {
      return std::int64_t{static_cast<unsigned char>(std::invoke(get, static_cast<const C&>(o)))};
    };
    info.Set = [set](TPersistent& o, const TPropertyValue& v) {
      std::invoke(set, static_cast<C&>(o),
                  static_cast<char>(static_cast<unsigned char>(std::get<std::int64_t>(v))));
    };
    if (streamingDefault)
      info.Default = TPropertyValue{std::int64_t{static_cast<unsigned char>(*streamingDefault)}};
    Add(std::move(info));
    return *this;
  }

  template <class G, class S>
    requires NamedEnum<detail::TSetterValueOf<S>>
  TPublished& Enum(std::string name, G get, S set,
                   std::optional<detail::TSetterValueOf<S>> streamingDefault = std::nullopt) {
    using E = detail::TSetterValueOf<S>;
    std::optional<std::int64_t> ordinal;
    if (streamingDefault) ordinal = static_cast<std::int64_t>(*streamingDefault);
    TPropertyInfo info = Plain<std::int64_t, E>(std::move(name), ptEnumeration, get, set, ordinal);
    info.Identifiers = EnumNames<E>;
    Add(std::move(info));
    return *this;
  }

  template <class G, class S>
    requires std::same_as<detail::TSetterValueOf<S>, TColor>
  TPublished& Color(std::string name, G get, S set,
                    std::optional<TColor> streamingDefault = std::nullopt) {
    std::optional<std::int64_t> value;
    if (streamingDefault) value = *streamingDefault;
    Add(Plain<std::int64_t, TColor>(std::move(name), ptColor, get, set, value));
    return *this;
  }

  template <class G, class S, class E = typename detail::TSetMember<detail::TSetterValueOf<S>>::Type>
    requires NamedEnum<E>
  TPublished& Set(std::string name, G get, S set,
                  std::optional<std::type_identity_t<TSet<E>>> streamingDefault = std::nullopt) {
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Type = ptSet;
    info.Identifiers = EnumNames<E>;
    info.Get = [get](const TPersistent& o) -> TPropertyValue {
      return std::int64_t{std::invoke(get, static_cast<const C&>(o)).Bits()};
    };
    info.Set = [set](TPersistent& o, const TPropertyValue& v) {
      std::invoke(set, static_cast<C&>(o),
                  TSet<E>::FromBits(static_cast<std::uint32_t>(std::get<std::int64_t>(v))));
    };
    if (streamingDefault) info.Default = TPropertyValue{std::int64_t{streamingDefault->Bits()}};
    Add(std::move(info));
    return *this;
  }

  // A sub-object, configured in place through the object the getter hands out.
  // `configured`, when given, runs once a document has configured it (an
  // owner that copies a font elsewhere learns so of a change).
  template <class T, class K>
    requires std::is_base_of_v<K, C> && std::is_base_of_v<TPersistent, T>
  TPublished& Object(std::string name, const T& (K::*get)() const,
                     std::function<void(C&)> configured = nullptr) {
    return Object(
        std::move(name), [get](const C& o) -> const T& { return (o.*get)(); },
        std::move(configured));
  }
  template <class G>
    requires std::is_invocable_v<G, const C&>
  TPublished& Object(std::string name, G get, std::function<void(C&)> configured = nullptr) {
    static_assert(std::is_convertible_v<std::invoke_result_t<G, const C&>, const TPersistent&>);
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Type = ptObject;
    info.SubObject = [get](const TPersistent& o) -> const TPersistent& {
      return std::invoke(get, static_cast<const C&>(o));
    };
    if (configured)
      info.Configured = [configured](TPersistent& o) { configured(static_cast<C&>(o)); };
    Add(std::move(info));
    return *this;
  }

  // Checks the value of the property declared last, as read from a document,
  // before any setter runs: a message refuses the document.
  template <class V>
  TPublished& CheckValue(std::function<std::string(const C&, const V&)> check) {
    Last().CheckValue = [check](const TPersistent& o, const TPropertyValue& v) {
      return check(static_cast<const C&>(o), std::get<V>(v));
    };
    return *this;
  }

  // The class's own snapshot, for setters that depend on one another.
  template <class F>
    requires std::is_invocable_r_v<std::unique_ptr<TSettingsSnapshot>, F, C&>
  TPublished& Snapshot(F take) {
    FSnapshot = [take](TPersistent& o) { return std::invoke(take, static_cast<C&>(o)); };
    return *this;
  }

  // The class's check of an object that a document has configured; a fault
  // refuses the document.
  template <class F>
    requires std::is_invocable_r_v<std::optional<TSettingsFault>, F, const C&>
  TPublished& Validate(F check) {
    FValidate = [check](const TPersistent& o) {
      return std::invoke(check, static_cast<const C&>(o));
    };
    return *this;
  }

 private:
  // A property whose value travels as Stored and reaches the setter as V.
  template <class Stored, class V, class G, class S>
  static TPropertyInfo Plain(std::string name, TPropertyType type, G get, S set,
                             std::optional<Stored> streamingDefault) {
    TPropertyInfo info;
    info.Name = std::move(name);
    info.Type = type;
    if constexpr (!std::is_null_pointer_v<G>)
      info.Get = [get](const TPersistent& o) -> TPropertyValue {
        return static_cast<Stored>(std::invoke(get, static_cast<const C&>(o)));
      };
    info.Set = [set](TPersistent& o, const TPropertyValue& v) {
      std::invoke(set, static_cast<C&>(o), static_cast<V>(std::get<Stored>(v)));
    };
    if (streamingDefault) info.Default = TPropertyValue{std::move(*streamingDefault)};
    return info;
  }
};

}  // namespace plotix
