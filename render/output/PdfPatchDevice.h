// Internal header: not installed.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSizeF>
#include <utility>
#include <vector>

#include "labelrender_export.h"

namespace render {

// Sits between Qt's PDF writer and the file and mends two things it writes
// wrongly:
//
// - Page boxes: it rounds the page to whole points, "/MediaBox [0 0 225 113]"
//   for a page of 225 by 112.5, and draws from the top of that rounded box.
//   The box becomes the page's exact size, its top where the drawing starts.
// - Text to Unicode maps: for a glyph that several characters share it names
//   the lowest, so Noto CJK's 一 (U+4E00) extracts as the Kangxi radical ⼀
//   (U+2F00), whose glyph it is too. Radicals are named as the ideographs
//   they stand for; where a map grows, the table of object offsets at the
//   end of the file is mended to match.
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
  // The text map `map` with its characters mended as above; a run of
  // characters that holds a radical becomes a list, so the map may grow.
  static QByteArray MendTextMap(QByteArrayView map);

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

private:
  // Each mends what starts at the given place in pending_; false when it is
  // not whole yet.
  void Patch(bool atEnd);
  bool PatchBox(qsizetype at);
  bool PatchMap(qsizetype at);
  void PatchXref(qsizetype at);
  // Where the byte at `offset` of what the writer wrote ends up.
  qint64 Moved(qint64 offset) const;
  void Pass(qsizetype bytes);

  QIODevice& target_;
  QSizeF page_;
  QByteArray pending_;
  qsizetype patched_ = 0;  // pending_ before this is mended
  qsizetype held_ = 0;     // pending_ from this waits for its end
  qint64 original_ = 0;    // bytes the writer wrote
  // (offset in what the writer wrote, growth of everything from there on)
  std::vector<std::pair<qint64, qint64>> shifts_;
  bool ok_ = true;
};

}  // namespace render
