#include "designer/surface/LabelScaleSource.h"

#include <memory>
#include <utility>

namespace tfcanvas {

LabelScaleSource::LabelScaleSource() : label_(std::make_shared<CEntityLabel>()) {}

void LabelScaleSource::setLabel(CEntityLabelPtr label) {
  label_ = label ? std::move(label) : std::make_shared<CEntityLabel>();
  for (Seen& seen : seen_) {
    seen.list.reset();
    ++seen.revision;
  }
}

CStringsPtr LabelScaleSource::scales(bool rows) const {
  return rows ? label_->RowScales() : label_->ColScales();
}

automation::CollectionPtr LabelScaleSource::ReadScales(bool rows) {
  return scales(rows)->toCollection();
}

void LabelScaleSource::WriteScales(bool rows, const automation::CollectionPtr& borders) {
  if (!borders) return;
  auto texts = std::make_shared<CStrings>();
  texts->AddCollection(borders);
  if (edits_ && edits_->Label() == label_)
    edits_->StoreScales(rows, texts);
  else
    scales(rows)->Copy(texts);
}

std::uint64_t LabelScaleSource::ScalesRevision(bool rows) {
  Seen& seen = seen_[rows ? 1 : 0];
  CStringsPtr list = scales(rows);
  if (list != seen.list || list->Revision() != seen.listRevision) {
    seen.listRevision = list->Revision();
    seen.list = std::move(list);
    ++seen.revision;
  }
  return seen.revision;
}

}  // namespace tfcanvas
