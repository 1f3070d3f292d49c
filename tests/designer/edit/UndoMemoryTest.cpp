// The undo stack within a memory limit: past it the oldest done steps go,
// never the newest; every kept step still undoes to the label's bytes before
// it, and a dropped clean step leaves the label modified.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUndoStack>
#include <string>
#include <vector>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/edit/EditModel.h"
#include "designer/edit/ElementEdit.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"

namespace {

using tfcanvas::CEntityElement;
using tfcanvas::CEntityElementPtr;
using tfcanvas::CEntityLabel;
using tfcanvas::CEntityLabelPtr;
using tfcanvas::CStrings;
using tfcanvas::ElementBounds;

std::string Saved(const CEntityLabelPtr& label) {
  tallycore::CXmlPropertyBag bag;
  bag.WriteProperty("Label", automation::Variant(label));
  return bag.Contents();
}

CEntityElementPtr MakeElement(const std::string& name, std::int32_t left) {
  auto e = std::make_shared<CEntityElement>();
  e->setName(name);
  e->setTypeCode(tfcanvas::betLabel);
  e->setValue("text of " + name);
  e->SetBound(left, 100, 600, 300);
  return e;
}

std::shared_ptr<CStrings> CopyOf(const std::shared_ptr<CStrings>& list) {
  auto copy = std::make_shared<CStrings>();
  copy->Copy(list);
  return copy;
}

CEntityLabelPtr MakeLabel() {
  auto label = std::make_shared<CEntityLabel>();
  label->setBillWidth(6000);
  label->setBillHeight(3000);
  for (int k = 0; k < 4; ++k)
    label->BillElements()->Add(automation::Variant(MakeElement("e" + std::to_string(k), 700 * k)));
  return label;
}

// Step `k`: one of each kind of step in turn, a macro among them.
void Step(const CEntityLabelPtr& label, tfcanvas::EditModel& model, int k) {
  const CEntityElementPtr e = label->BillElement(1 + k % 3);
  switch (k % 8) {
    case 0: {
      ElementBounds b = ElementBounds::Of(*e);
      const ElementBounds old = b;
      b.left += 15 * (k + 1);
      b.ApplyTo(*e);
      model.RecordBounds({{e, old, b}}, "move", 0);
      break;
    }
    case 1: {
      tfcanvas::ElementEdit edit(&model, {e}, "text");
      e->setValue("changed " + std::to_string(k));
      break;
    }
    case 2:
      model.SetPageSize(label->BillWidth() + 10, label->BillHeight() + 20, "size");
      break;
    case 3:
      model.Restack({label->BillElement(1)}, true, "front");
      break;
    case 4:
      model.InsertElement(MakeElement("n" + std::to_string(k), 50 * k), 2, "insert");
      break;
    case 5:
      model.RemoveElements({label->BillElement(2)}, "delete");
      break;
    case 6: {
      const auto oldCols = CopyOf(label->ColScales());
      const auto oldRows = CopyOf(label->RowScales());
      label->ColScales()->Add(std::to_string(500 + k));
      model.RecordScales(oldCols, oldRows, {});
      break;
    }
    default:
      // Built on the stack itself, as a host may: trimmed once the stack
      // has told of it.
      model.UndoStack()->beginMacro(QStringLiteral("paste"));
      model.InsertElement(MakeElement("p" + std::to_string(k), 10 * k), 0, "paste");
      model.InsertElement(MakeElement("q" + std::to_string(k), 20 * k), 0, "paste");
      model.UndoStack()->endMacro();
      break;
  }
  // A macro is measured once the stack has told of it.
  QCoreApplication::processEvents();
}

// The label's bytes before each of `n` steps and after the last, with no
// step dropped.
std::vector<std::string> WithoutLimit(int n) {
  const CEntityLabelPtr label = MakeLabel();
  tfcanvas::EditModel model;
  model.setLabel(label);
  std::vector<std::string> bytes;
  for (int k = 0; k < n; ++k) {
    bytes.push_back(Saved(label));
    Step(label, model, k);
  }
  bytes.push_back(Saved(label));
  return bytes;
}

class UndoMemoryTest : public ::testing::Test {
protected:
  void SetUp() override { model_.setLabel(label_); }

  QUndoStack* stack() { return model_.UndoStack(); }

  // Steps `from` to `to` (excluded), each with the label's bytes before it.
  void Push(int from, int to) {
    for (int k = from; k < to; ++k) {
      const int count = stack()->count();
      before_.push_back(Saved(label_));
      Step(label_, model_, k);
      ASSERT_TRUE(stack()->count() == count + 1 || stack()->count() <= count) << "step " << k;
    }
    after_ = Saved(label_);
  }

  // Undoes every kept step, checking each against the bytes before it, and
  // redoes them all again.
  void UndoAndRedoAll() {
    const int kept = stack()->index();
    const int pushed = static_cast<int>(before_.size());
    for (int j = 1; j <= kept; ++j) {
      stack()->undo();
      ASSERT_EQ(Saved(label_), before_[static_cast<std::size_t>(pushed - j)]) << "undo " << j;
    }
    EXPECT_FALSE(stack()->canUndo());
    for (int j = kept; j >= 1; --j) stack()->redo();
    EXPECT_EQ(Saved(label_), after_);
  }

  CEntityLabelPtr label_ = MakeLabel();
  tfcanvas::EditModel model_;
  std::vector<std::string> before_;
  std::string after_;
};

TEST_F(UndoMemoryTest, OldestStepsGoAndEveryKeptStepUndoesToItsBytes) {
  QUndoStack* const bound = stack();
  int indexSignals = 0;
  QObject::connect(stack(), &QUndoStack::indexChanged, [&indexSignals] { ++indexSignals; });
  Push(0, 3);
  ASSERT_EQ(stack()->count(), 3);
  // Room for about three steps; then two rounds of every kind.
  model_.setUndoByteLimit(model_.UndoBytes());
  Push(3, 19);
  // Dropping steps changed nothing in the label.
  std::vector<std::string> bytes = before_;
  bytes.push_back(after_);
  EXPECT_EQ(bytes, WithoutLimit(19));

  EXPECT_EQ(stack(), bound);
  // Each step and each rebuild tell of the index once.
  EXPECT_LE(indexSignals, 2 * 16 + 3);
  const int kept = stack()->count();
  EXPECT_GE(kept, 1);
  EXPECT_LT(kept, 8);
  EXPECT_EQ(stack()->index(), kept);
  EXPECT_LE(model_.UndoBytes(), model_.UndoByteLimit());
  UndoAndRedoAll();

  // After the rebuild the newest step still merges with what follows.
  const CEntityElementPtr e = label_->BillElement(1);
  const int key = model_.NewMergeKey();
  const int before = stack()->count();
  for (int i = 1; i <= 2; ++i) {
    const ElementBounds old = ElementBounds::Of(*e);
    ElementBounds b = old;
    b.top += 30;
    b.ApplyTo(*e);
    model_.RecordBounds({{e, old, b}}, "nudge", key);
  }
  EXPECT_LE(stack()->count(), before + 1);

  model_.setLabel(label_);
  EXPECT_EQ(model_.UndoBytes(), 0u);
}

// The model's own macros (nested ones make one step) keep the limit as
// they close, before any event is processed.
TEST_F(UndoMemoryTest, AMacroOfTheModelIsTrimmedAsItCloses) {
  Push(0, 3);
  model_.setUndoByteLimit(model_.UndoBytes());
  for (int k = 0; k < 3; ++k) {
    before_.push_back(Saved(label_));
    model_.BeginMacro("paste");
    model_.InsertElement(MakeElement("p" + std::to_string(k), 10 * k), 0, "paste");
    {
      const tfcanvas::EditModel::Macro inner(&model_, "paste");
      model_.InsertElement(MakeElement("q" + std::to_string(k), 20 * k), 0, "paste");
      EXPECT_FALSE(stack()->canUndo());
    }
    model_.EndMacro();
    EXPECT_LE(model_.UndoBytes(), model_.UndoByteLimit()) << "macro " << k;
    EXPECT_EQ(stack()->undoText(), "paste");
    EXPECT_EQ(stack()->command(stack()->count() - 1)->childCount(), 2);
  }
  after_ = Saved(label_);
  EXPECT_LT(stack()->count(), 6);
  UndoAndRedoAll();
}

// Lowering the limit with steps undone drops only done steps; the undone
// ones still redo.
TEST_F(UndoMemoryTest, UndoneStepsStayRedoable) {
  Push(0, 8);
  stack()->undo();
  stack()->undo();
  ASSERT_EQ(Saved(label_), before_[6]);
  model_.setUndoByteLimit(1);
  EXPECT_EQ(stack()->count(), 2);
  EXPECT_EQ(stack()->index(), 0);
  EXPECT_FALSE(stack()->canUndo());
  stack()->redo();
  EXPECT_EQ(Saved(label_), before_[7]);
  stack()->redo();
  EXPECT_EQ(Saved(label_), after_);
  stack()->undo();
  EXPECT_EQ(Saved(label_), before_[7]);
}

TEST_F(UndoMemoryTest, TheCleanStateFollowsTheSavedStep) {
  // The step saved is kept: undoing back to it is clean again.
  Push(0, 6);
  stack()->setClean();
  Push(6, 7);
  model_.setUndoByteLimit(1);
  ASSERT_EQ(stack()->count(), 1);
  EXPECT_FALSE(stack()->isClean());
  stack()->undo();
  EXPECT_TRUE(stack()->isClean());
  stack()->redo();

  // The step saved is dropped: no step is the saved label any more.
  model_.setUndoByteLimit(tfcanvas::EditModel::kUndoByteLimit);
  Push(7, 9);
  int cleanSignals = 0;
  QObject::connect(stack(), &QUndoStack::cleanChanged, [&cleanSignals] { ++cleanSignals; });
  model_.setUndoByteLimit(1);
  EXPECT_EQ(cleanSignals, 0);
  EXPECT_EQ(stack()->cleanIndex(), -1);
  while (stack()->canUndo()) {
    EXPECT_FALSE(stack()->isClean());
    stack()->undo();
  }
  EXPECT_FALSE(stack()->isClean());
}

TEST_F(UndoMemoryTest, ANewestStepBeyondTheLimitIsKept) {
  model_.setUndoByteLimit(1);
  for (int k = 0; k < 8; ++k) {
    Push(k, k + 1);
    ASSERT_EQ(stack()->count(), 1) << "step " << k;
    EXPECT_GT(model_.UndoBytes(), model_.UndoByteLimit());
  }
  UndoAndRedoAll();
}

// A step counts what it keeps; merged steps count once, and a gesture back
// to where it began leaves nothing.
TEST_F(UndoMemoryTest, StepsCountWhatTheyKeep) {
  const CEntityElementPtr e = label_->BillElement(1);
  {
    tfcanvas::ElementEdit edit(&model_, {e}, "text");
    e->setValue(std::string(100000, 'x'));
  }
  EXPECT_GT(model_.UndoBytes(), 100000u);
  model_.RemoveElements({e}, "delete");
  EXPECT_GT(model_.UndoBytes(), 200000u);
  model_.setLabel(label_);
  ASSERT_EQ(model_.UndoBytes(), 0u);

  const int key = model_.NewMergeKey();
  const ElementBounds start = ElementBounds::Of(*e);
  std::size_t first = 0;
  for (int i = 1; i <= 50; ++i) {
    const ElementBounds old = ElementBounds::Of(*e);
    ElementBounds b = old;
    b.left = start.left + 15 * i;
    b.ApplyTo(*e);
    model_.RecordBounds({{e, old, b}}, "drag", key);
    if (i == 1) first = model_.UndoBytes();
  }
  EXPECT_EQ(stack()->count(), 1);
  EXPECT_EQ(model_.UndoBytes(), first);
  const ElementBounds old = ElementBounds::Of(*e);
  start.ApplyTo(*e);
  model_.RecordBounds({{e, old, start}}, "drag", key);
  EXPECT_EQ(stack()->count(), 0);
  EXPECT_EQ(model_.UndoBytes(), 0u);
}

}  // namespace
