#pragma once

#include <QIcon>
#include <QSize>

#include "lumerak_export.h"

namespace lumerak {

// The editor's toolbar and window icons, drawn as vector shapes at whatever
// size they are asked for, so they stay crisp at every screen density.
enum class EditorIcon {
  Save,
  Properties,
  Exit,
  Text,
  DataField,
  Pointer,
  Barcode,
  Bold,
  Italic,
  AlignLeft,
  AlignCenter,
  AlignRight,
  BorderNone,
  BorderAll,
  FontColor,
  BackColor,
  Application,
  Undo,
  Redo,
  ArrangeLeft,
  ArrangeCenter,
  ArrangeRight,
  ArrangeTop,
  ArrangeMiddle,
  ArrangeBottom,
  SpreadAcross,
  SpreadDown,
  SameWidth,
  SameHeight,
  ToFront,
  ToBack,
  Print,
  PrintPreview,
};

LUMERAK_EXPORT QIcon MakeEditorIcon(EditorIcon which);

// The toolbar icon size for the screen: 16 pixels at 96 dpi, grown with it.
LUMERAK_EXPORT QSize ToolbarIconSize();

}  // namespace lumerak
