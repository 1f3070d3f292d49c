#pragma once

#include <Qt>

class QKeyEvent;

namespace ui {

// Button mask: 1 left, 2 right, 4 middle. Shift mask: 1 shift, 2 ctrl, 4 alt.
enum MouseButtonMask : int { mbLeft = 1, mbRight = 2, mbMiddle = 4 };
enum ShiftMask : int { smShift = 1, smCtrl = 2, smAlt = 4 };

int ButtonMaskOf(Qt::MouseButtons buttons);
int ShiftMaskOf(Qt::KeyboardModifiers modifiers);

// Key codes of the classic key-down event (46 Delete, 65..90 letters, 112 F1,
// 37..40 arrows ...); 0 for a key that has none.
int KeyCodeOf(const QKeyEvent& event);
// Character code of the key-press event (13 Enter, 27 Escape, 8 Backspace,
// Ctrl+letter 1..26, otherwise the Unicode code point); 0 when the key
// produces no character.
int KeyAsciiOf(const QKeyEvent& event);

}  // namespace ui
