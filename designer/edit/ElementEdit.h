#pragma once

#include "tfcanvas_export.h"

#include <QPointer>
#include <string>
#include <vector>

#include "designer/edit/EditModel.h"

namespace tfcanvas {

// Records what a view changes in elements while it lives: their stored state
// is taken when it starts and compared when it ends, and the elements that
// changed become one step. Without a model, or inside another recording, it
// does nothing.
class TFCANVAS_EXPORT ElementEdit {
public:
  ElementEdit(EditModel* model, std::vector<CEntityElementPtr> elements, std::string text);
  ~ElementEdit();
  ElementEdit(const ElementEdit&) = delete;
  ElementEdit& operator=(const ElementEdit&) = delete;

private:
  QPointer<EditModel> model_;
  std::vector<EditModel::StateChange> changes_;
  std::string text_;
};

}  // namespace tfcanvas
