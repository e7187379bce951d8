#pragma once
// Identifier tables for enumerations. Stored settings name enumeration values by
// their identifiers, so every enumeration is declared through PLOTIX_ENUM, which
// keeps the identifiers and the ordinals in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plotix {

template <class E>
struct TEnumInfo;  // specialised by PLOTIX_ENUM: `static constexpr std::string_view List`

namespace detail {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

constexpr std::size_t CountIdentifiers(std::string_view list) {
  std::size_t n = 1;
  for (char c : list)
    if (c == ',') ++n;
  return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> SplitIdentifiers(std::string_view list) {
  std::array<std::string_view, N> names{};
  std::size_t i = 0;
  while (i < N) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && IsBlank(item.front())) item.remove_prefix(1);
    while (!item.empty() && IsBlank(item.back())) item.remove_suffix(1);
    names[i++] = item;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

}  // namespace detail

template <class E>
concept NamedEnum = requires { TEnumInfo<E>::List; };

// All identifiers of E, ordinal 0 first.
template <NamedEnum E>
inline constexpr auto EnumNames =
    detail::SplitIdentifiers<detail::CountIdentifiers(TEnumInfo<E>::List)>(TEnumInfo<E>::List);

template <NamedEnum E>
constexpr std::size_t EnumCount() {
  return EnumNames<E>.size();
}

// The identifier of v; empty for a value outside the enumeration.
template <NamedEnum E>
constexpr std::string_view EnumName(E v) {
  const auto i = static_cast<std::size_t>(v);
  return i < EnumNames<E>.size() ? EnumNames<E>[i] : std::string_view{};
}

// The value named `name` (exact spelling), or nothing.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (std::size_t i = 0; i < EnumNames<E>.size(); ++i)
    if (EnumNames<E>[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace plotix

// Declares `enum Type : std::uint8_t { ... }` and its identifier table.
#define PLOTIX_ENUM(Type, ...)                          \
  enum Type : std::uint8_t { __VA_ARGS__ };             \
  template <>                                           \
  struct TEnumInfo<Type> {                              \
    static constexpr std::string_view List = #__VA_ARGS__; \
  }
