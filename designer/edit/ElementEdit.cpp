#include "designer/edit/ElementEdit.h"

#include "platform/automation/Error.h"

namespace tfcanvas {

ElementEdit::ElementEdit(EditModel* model, std::vector<CEntityElementPtr> elements,
                         std::string text)
    : text_(std::move(text)) {
  if (!model || model->RecordingDepth() > 0) return;
  model_ = model;
  model->EnterRecording();
  changes_.reserve(elements.size());
  for (CEntityElementPtr& e : elements)
    if (e) changes_.push_back({e, ElementState::Of(*e), {}});
}

ElementEdit::~ElementEdit() {
  if (!model_) return;
  model_->LeaveRecording();
  std::vector<EditModel::StateChange> changed;
  try {
    for (EditModel::StateChange& c : changes_) {
      c.after = ElementState::Of(*c.element);
      if (!(c.after == c.before)) changed.push_back(std::move(c));
    }
    if (!changed.empty()) model_->RecordStates(std::move(changed), text_);
  } catch (const automation::Error&) {
    // A state that cannot be taken is not recorded; the change stays.
  }
}

}  // namespace tfcanvas
