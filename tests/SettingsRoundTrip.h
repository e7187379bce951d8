#pragma once
// Round trips of stored settings that reach every published property: each
// property of an object is set to a value that a new object does not hold,
// found by walking the registry, so a property published later is covered
// without being named in a test.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Settings.h"

namespace plotix::roundtrip {

// A stored property of an object or of one of its sub-objects, by key path
// ("Scale1X.Font.Name"). Properties that are never written have no path.
struct TLeaf {
  std::string Path;
  const TPropertyInfo* Info;
  const TPersistent* Object;
};

inline void CollectLeaves(const TPersistent& object, const std::string& prefix,
                          std::vector<TLeaf>& leaves) {
  for (const TPropertyInfo& info : object.PublishedProperties()->Items()) {
    if (info.Type == ptObject)
      CollectLeaves(info.SubObject(object), prefix + info.Name + ".", leaves);
    else if (info.Get)
      leaves.push_back({prefix + info.Name, &info, &object});
  }
}

inline std::vector<TLeaf> Leaves(const TPersistent& object) {
  std::vector<TLeaf> leaves;
  CollectLeaves(object, "", leaves);
  return leaves;
}

inline TPropertyValue Value(const TLeaf& leaf) { return leaf.Info->Get(*leaf.Object); }

// A value other than `fresh`. Zeros and empty strings where the new object
// holds something else, since those are what a writer is tempted to leave out.
inline TPropertyValue OtherValue(const TPropertyInfo& info, const TPropertyValue& fresh) {
  switch (info.Type) {
    case ptDouble:
      return std::get<double>(fresh) != 0 ? 0.0 : 0.5;
    case ptBoolean:
      return !std::get<bool>(fresh);
    case ptString:
      return std::get<std::string>(fresh).empty() ? std::string("Text") : std::string();
    case ptCharacter:
      return std::int64_t{std::get<std::int64_t>(fresh) == '.' ? '/' : '.'};
    case ptEnumeration: {
      const auto count = static_cast<std::int64_t>(info.Identifiers.size());
      return (std::get<std::int64_t>(fresh) + 1) % count;
    }
    case ptColor:
      return std::int64_t{std::get<std::int64_t>(fresh) == clBlack ? clRed : clBlack};
    case ptSet:
      return std::get<std::int64_t>(fresh) ^ 1;
    case ptInteger:
      return std::int64_t{std::get<std::int64_t>(fresh) != 0 ? 0 : 1};
    case ptObject:
      break;
  }
  return fresh;
}

// The value a test wants at a path instead of OtherValue's, where a setter
// would refuse or undo that one.
using TOverride = std::function<std::optional<TPropertyValue>(const std::string& path)>;

// Sets every stored property of `object` to a value that `fresh`, an object
// of the same class as constructed, does not hold; in registry order, as a
// document in declaration order would.
inline void SetOtherValues(TPersistent& object, const TPersistent& fresh, const TOverride& override,
                           const std::string& prefix = "") {
  for (const TPropertyInfo& info : object.PublishedProperties()->Items()) {
    const std::string path = prefix + info.Name;
    if (info.Type == ptObject) {
      SetOtherValues(const_cast<TPersistent&>(info.SubObject(object)), info.SubObject(fresh),
                     override, path + ".");
      if (info.Configured) info.Configured(object);
    } else if (info.Get) {
      info.Set(object, override(path).value_or(OtherValue(info, info.Get(fresh))));
    }
  }
}

// Every stored property of `changed` differs from `fresh`, except at the
// paths `same` accepts: a property that a test does not reach shows here.
inline void ExpectAllChanged(const TPersistent& changed, const TPersistent& fresh,
                             const std::function<bool(const std::string&)>& same = nullptr) {
  const std::vector<TLeaf> was = Leaves(fresh);
  const std::vector<TLeaf> is = Leaves(changed);
  ASSERT_EQ(was.size(), is.size());
  for (std::size_t i = 0; i < is.size(); ++i)
    if (!same || !same(is[i].Path)) EXPECT_NE(Value(is[i]), Value(was[i])) << is[i].Path;
}

// Every stored property reads the same.
inline void ExpectAllEqual(const TPersistent& reloaded, const TPersistent& original) {
  const std::vector<TLeaf> expected = Leaves(original);
  const std::vector<TLeaf> actual = Leaves(reloaded);
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(Value(actual[i]), Value(expected[i])) << actual[i].Path;
}

}  // namespace plotix::roundtrip
