// Internal header: not installed.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>

#include "labelrender_export.h"

namespace render {

// Sits between Qt's PDF writer and the file and mends, byte for byte in
// place (so that every offset the writer records stays true), two things it
// writes wrongly:
//
// - Page boxes: it rounds the page to whole points, "/MediaBox [0 0 225 113]"
//   for a page of 225 by 112.5, and draws from the top of that rounded box.
//   The box becomes the page's exact size, its top where the drawing starts.
// - Text to Unicode maps: for a glyph that several characters share it names
//   the lowest, so Noto CJK's 一 (U+4E00) extracts as the Kangxi radical ⼀
//   (U+2F00), whose glyph it is too. Radicals are named as the ideographs
//   they stand for.
//
// Writes pass on as soon as nothing pending can still change; close()
// passes on the rest.
class LABELRENDER_EXPORT PdfPatchDevice final : public QIODevice {
public:
  PdfPatchDevice(QIODevice& target, QSizeF pagePoints);
  ~PdfPatchDevice() override;

  bool isSequential() const override { return true; }
  void close() override;
  // False when the target refused a write.
  bool Ok() const { return ok_; }

  // The character a text map should name for `code`: the ideograph of a
  // Kangxi or supplementary radical that decomposes to one, else `code`.
  static char16_t Extracted(char16_t code);
  // The text map from `begin` to `end` with its characters mended as above,
  // in place.
  static void PatchTextMap(char* begin, char* end);

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

private:
  void Patch();
  void Pass(qsizetype bytes);

  QIODevice& target_;
  QSizeF page_;
  QByteArray pending_;
  qsizetype patched_ = 0;  // pending_ before this is mended
  bool ok_ = true;
};

}  // namespace render
