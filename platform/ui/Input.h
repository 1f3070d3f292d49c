#pragma once

#include "formsui_export.h"

#include <Qt>

class QKeyEvent;

namespace ui {

// The mouse and key events carry the classic integer masks: buttons 1 left,
// 2 right, 4 middle; keys 1 shift, 2 ctrl, 4 alt. The two are typed here so
// that a button cannot be tested against a key mask; MaskOf and Holds are the
// only places where they meet the integers.
enum class MouseButton : int { mbLeft = 1, mbRight = 2, mbMiddle = 4 };
enum class ShiftKey : int { smShift = 1, smCtrl = 2, smAlt = 4 };

constexpr int MaskOf(MouseButton button) {
  return static_cast<int>(button);
}
constexpr int MaskOf(ShiftKey key) {
  return static_cast<int>(key);
}
constexpr bool Holds(int mask, MouseButton button) {
  return (mask & MaskOf(button)) != 0;
}
constexpr bool Holds(int mask, ShiftKey key) {
  return (mask & MaskOf(key)) != 0;
}

FORMSUI_EXPORT int ButtonMaskOf(Qt::MouseButtons buttons);
FORMSUI_EXPORT int ShiftMaskOf(Qt::KeyboardModifiers modifiers);

// Key codes of the classic key-down event (46 Delete, 65..90 letters, 112 F1,
// 37..40 arrows ...); 0 for a key that has none.
FORMSUI_EXPORT int KeyCodeOf(const QKeyEvent& event);
// Character code of the key-press event (13 Enter, 27 Escape, 8 Backspace,
// Ctrl+letter 1..26, otherwise the Unicode code point); 0 when the key
// produces no character.
FORMSUI_EXPORT int KeyAsciiOf(const QKeyEvent& event);

}  // namespace ui
