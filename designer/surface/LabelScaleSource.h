// Internal header: not installed. Part of tfcanvas's own code and its tests.
#pragma once

#include <array>
#include <cstdint>

#include <QPointer>

#include "designer/drag/IScaleSource.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "tfcanvas_export.h"

namespace tfcanvas {

// The label a canvas shows, as the one place of its page size and its scale
// lists: the cell layout reads the label's text lists as numbers and writes
// the borders it moves back into them, in the decimal text the file keeps.
// There is always a label: a blank one until one is given.
class TFCANVAS_EXPORT LabelScaleSource : public IScaleSource {
public:
  LabelScaleSource();

  const CEntityLabelPtr& Label() const { return label_; }
  // Null gives a blank label.
  void setLabel(CEntityLabelPtr label);
  // The model that edits the label: the lists are then stored through it
  // (while it edits the label shown). Null stores them straight.
  void setEditModel(EditModel* edits) { edits_ = edits; }

  automation::CollectionPtr ReadScales(bool rows) override;
  // All items are converted before the label's list changes.
  void WriteScales(bool rows, const automation::CollectionPtr& borders) override;
  // Changes when the list's items change, and when the label holds another
  // list object (or another label is shown).
  std::uint64_t ScalesRevision(bool rows) override;

private:
  CStringsPtr scales(bool rows) const;

  struct Seen {
    CStringsPtr list;  // held, so that no other list can take its address
    std::uint64_t listRevision = 0;
    std::uint64_t revision = 0;
  };
  CEntityLabelPtr label_;
  QPointer<EditModel> edits_;
  std::array<Seen, 2> seen_;  // columns, rows
};

}  // namespace tfcanvas
