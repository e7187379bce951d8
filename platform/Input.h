#pragma once
// Mouse and keyboard state as the control's input entry points receive it.

#include <cstdint>

#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

PLOTIX_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
using TShiftState = TSet<TShiftStateItem>;

PLOTIX_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);

// The classic virtual key codes a key-down or key-up carries. Letters and
// digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint16_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
inline constexpr std::uint16_t VK_F1 = 112;  // VK_F1 + 11 is F12

// One wheel notch.
inline constexpr int WHEEL_DELTA = 120;

// Answers to the keyboard-dialog query: the keys a control takes for itself
// instead of leaving them to focus navigation.
inline constexpr int DLGC_WANTARROWS = 1;
inline constexpr int DLGC_WANTTAB = 2;

}  // namespace plotix
