#pragma once

#include <QSizeF>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "labelrender_export.h"

class QPainter;

namespace render {

class LabelPainter;

// Where rendered labels go, one page per record. Nothing appears under the
// output's names until Commit: a run that fails half-way, or an output that
// is destroyed without Commit, leaves no file behind and replaces none.
// Files are written as sys::OutputFileSet writes them: every write checked,
// a read-only file refused, a symbolic link written through; a file that
// cannot be written raises the file system's numbered automation::Error
// (75 access, 61 disk full, 57 I/O) where it happens, at the latest in Commit.
class LABELRENDER_EXPORT LabelOutput {
public:
  virtual ~LabelOutput();

  // Starts the page of record `recordNumber` (0 when there is no record)
  // and returns a painter whose units are twips of the page.
  virtual QPainter& BeginPage(std::size_t recordNumber) = 0;
  virtual void EndPage() = 0;
  // How an image page keeps its pixels (PDF and SVG stay vector).
  enum class Ink {
    Colour,      // smoothed, 24-bit; a page that comes out all black and white is 1-bit
    BlackWhite,  // the label draws only black and white: unsmoothed, so 1-bit
    Mono,        // unsmoothed and 1-bit whatever the colours, thresholded at mid grey
  };

  // Device pixels per twip of the painter BeginPage returns.
  virtual double DevicePerTwip() const = 0;
  // Writes what is still pending and puts the pages in place, all of them
  // or none.
  virtual void Commit() = 0;

  // One page: `painter` draws the label with `record` (null for none). An
  // output that writes labels in a printer's own commands takes the
  // elements from the painter; the others draw the page between BeginPage
  // and EndPage.
  virtual void DrawLabel(const LabelPainter& painter, const std::vector<std::string>* record,
                         std::size_t recordNumber);
  // The elements such an output had to draw as pictures after all, each
  // once with the reason ("NAME (check box)"); empty for the others.
  virtual std::vector<std::string> Substituted() const;

  // An output by the file name's extension: ".pdf" one document with a
  // page per record (vector text and bars; `dpi` is its resolution),
  // ".png" and ".svg" one file per page, at `dpi`. With `numbered` the
  // pages are named "OUT-0001.png" after their record number, else the
  // single page is OUT itself. RenderError for another extension or a page
  // too large for an image; the file system's error for a file that cannot
  // be created. `ink` is for ".png".
  static std::unique_ptr<LabelOutput> Open(const std::string& path, QSizeF pageTwips, int dpi,
                                           bool numbered, Ink ink = Ink::Colour);

  // A ".zpl" output whose texts and barcodes are the printer's own
  // commands where it has them, the rest graphic fields; RenderError as
  // Open, and for another extension.
  static std::unique_ptr<LabelOutput> OpenZplNative(const std::string& path, QSizeF pageTwips,
                                                    int dpi);

  // The file that record `recordNumber` goes to under `path` when numbered.
  static std::string NumberedName(const std::string& path, std::size_t recordNumber);
};

}  // namespace render
