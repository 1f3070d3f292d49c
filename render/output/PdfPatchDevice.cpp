#include "render/output/PdfPatchDevice.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace render {
namespace {

const QByteArray kBox = "/MediaBox [";
const QByteArray kMapStart = "begincmap";
const QByteArray kMapEnd = "endcmap";
// Enough to hold back a marker cut between two writes.
constexpr qsizetype kHoldBack = 16;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number as short as it goes: 112.5, not 112.500000.
QByteArray Short(double value) {
  QByteArray text = QByteArray::number(value, 'f', 4);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text == "-0" ? QByteArray("0") : text;
}

}  // namespace

PdfPatchDevice::PdfPatchDevice(QIODevice& target, QSizeF pagePoints)
    : target_(target), page_(pagePoints) {}

PdfPatchDevice::~PdfPatchDevice() = default;

char16_t PdfPatchDevice::Extracted(char16_t code) {
  // CJK Radicals Supplement and Kangxi Radicals.
  if (code < 0x2E80 || code > 0x2FDF) return code;
  const QString ideograph = QChar(code).decomposition();
  if (ideograph.size() != 1) return code;
  return ideograph.at(0).unicode();
}

void PdfPatchDevice::PatchTextMap(char* begin, char* end) {
  // Lines "<glyph> <char>" within bfchar, "<first> <last> [<char> ...]" within
  // bfrange; a range "<first> <last> <char>" counts up from its character and
  // stays as it is.
  enum class Section { None, Char, Range } section = Section::None;
  for (char* line = begin; line < end;) {
    char* next = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (!next) next = end;
    const std::string_view text(line, static_cast<std::size_t>(next - line));
    if (text.ends_with("beginbfchar"))
      section = Section::Char;
    else if (text.ends_with("beginbfrange"))
      section = Section::Range;
    else if (text.starts_with("end"))
      section = Section::None;
    else if (section != Section::None) {
      int token = 0;
      bool inArray = false;
      for (char* p = line; p < next; ++p) {
        if (*p == '[') inArray = true;
        if (*p != '<') continue;
        char* close = static_cast<char*>(std::memchr(p, '>', static_cast<std::size_t>(next - p)));
        if (!close) break;
        const bool target = section == Section::Char ? token == 1 : inArray;
        ++token;
        if (target && close - p == 5) {
          int code = 0;
          bool hex = true;
          for (char* h = p + 1; h < close; ++h) {
            const int v = HexValue(*h);
            hex = hex && v >= 0;
            code = code * 16 + (v < 0 ? 0 : v);
          }
          const char16_t mended = hex ? Extracted(static_cast<char16_t>(code)) : 0;
          if (hex && mended != code) {
            char digits[5];
            std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(mended));
            std::memcpy(p + 1, digits, 4);
          }
        }
        p = close;
      }
    }
    line = next + 1;
  }
}

qint64 PdfPatchDevice::writeData(const char* data, qint64 size) {
  if (!ok_) return -1;
  pending_.append(data, static_cast<qsizetype>(size));
  Patch();
  // Pass on what nothing can change any more: all but a marker that may be
  // cut, and nothing from a box or a text map that is not whole yet.
  qsizetype safe = pending_.size() - kHoldBack;
  const qsizetype box = pending_.indexOf(kBox, patched_);
  if (box >= 0) safe = std::min(safe, box);
  const qsizetype map = pending_.indexOf(kMapStart, patched_);
  if (map >= 0) safe = std::min(safe, map);
  if (safe > 0) Pass(safe);
  return ok_ ? size : -1;
}

void PdfPatchDevice::Patch() {
  for (;;) {
    const qsizetype box = pending_.indexOf(kBox, patched_);
    const qsizetype map = pending_.indexOf(kMapStart, patched_);
    if (box < 0 && map < 0) return;
    if (box >= 0 && (map < 0 || box < map)) {
      const qsizetype open = box + kBox.size();
      const qsizetype close = pending_.indexOf(']', open);
      if (close < 0) return;  // wait for the rest of the box
      const QList<QByteArray> numbers = pending_.mid(open, close - open).simplified().split(' ');
      bool ok = numbers.size() == 4;
      const double top = ok ? numbers[3].toDouble(&ok) : 0;
      if (ok && page_.width() > 0 && page_.height() > 0) {
        QByteArray exact =
            "0 " + Short(top - page_.height()) + " " + Short(page_.width()) + " " + Short(top);
        if (exact.size() <= close - open) {
          exact.append(QByteArray(close - open - exact.size(), ' '));
          pending_.replace(open, close - open, exact);
        }
      }
      patched_ = close + 1;
    } else {
      const qsizetype end = pending_.indexOf(kMapEnd, map + kMapStart.size());
      if (end < 0) return;  // wait for the whole map
      PatchTextMap(pending_.data() + map, pending_.data() + end);
      patched_ = end + kMapEnd.size();
    }
  }
}

void PdfPatchDevice::Pass(qsizetype bytes) {
  if (target_.write(pending_.constData(), bytes) != bytes) ok_ = false;
  pending_.remove(0, bytes);
  patched_ = std::max<qsizetype>(0, patched_ - bytes);
}

void PdfPatchDevice::close() {
  if (isOpen()) {
    Patch();
    if (ok_ && !pending_.isEmpty()) Pass(pending_.size());
  }
  QIODevice::close();
}

}  // namespace render
