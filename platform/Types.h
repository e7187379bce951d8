#pragma once
// Small value types shared by the whole platform layer.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/TypeInfo.h"

namespace plotix {

PLOTIX_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A coordinate worked out in 64 bits, limited to int for the canvas, which
// takes and clips any int coordinate.
inline int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// A coordinate that may lie at the ends of int, moved by d and limited again.
inline int MovedBy(int v, std::int64_t d) { return ClampToInt(v + d); }

// Left/Top inclusive, Right/Bottom exclusive, as the drawing operations use it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Root of the object hierarchy: events name their sender as a TObject.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

// The plain event: a change or an action, reported by its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }

 private:
  std::string FMessage;
};

// A set of up to 32 members of an enumeration, like the classic `set of`.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  constexpr bool Contains(E m) const { return (FBits >> Bit(m)) & 1u; }
  constexpr TSet& Include(E m) {
    FBits |= 1u << Bit(m);
    return *this;
  }
  constexpr TSet& Exclude(E m) {
    FBits &= ~(1u << Bit(m));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint32_t Bits() const { return FBits; }
  static constexpr TSet FromBits(std::uint32_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  friend constexpr bool operator==(TSet, TSet) = default;
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }

 private:
  static constexpr unsigned Bit(E m) { return static_cast<unsigned>(m) & 31u; }
  std::uint32_t FBits = 0;
};

}  // namespace plotix
