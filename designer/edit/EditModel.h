#pragma once

#include "tfcanvas_export.h"

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/edit/ElementState.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"

class QUndoStack;

namespace tfcanvas {

class EditCommand;

// Between what a person does and the label: the label, the selection (a set of
// elements with one current element) and the undo stack. Every change is one
// command on the stack; a command keeps only the before and after state of
// what it changed. Views report gestures here and redraw on the signals,
// which tell what a command (or its undo) changed.
//
// Gestures a view has already carried out (a style click) are recorded with
// their before state; the command then only changes the label on undo and
// redo.
class TFCANVAS_EXPORT EditModel : public QObject {
  Q_OBJECT

public:
  // Steps the stack keeps, and the memory they may hold together; beyond
  // either the oldest steps go, never the newest one.
  static constexpr int kUndoLimit = 1000;
  static constexpr std::size_t kUndoByteLimit = std::size_t{64} << 20;

  struct BoundsChange {
    CEntityElementPtr element;
    ElementBounds before, after;
  };
  struct StateChange {
    CEntityElementPtr element;
    ElementState before, after;
  };

  explicit EditModel(QObject* parent = nullptr);
  ~EditModel() override;

  // A new label: the stack and the selection start empty.
  void setLabel(CEntityLabelPtr label);
  const CEntityLabelPtr& Label() const { return label_; }
  // The same stack for the model's whole life: what is bound to it stays.
  QUndoStack* UndoStack() const { return stack_; }

  // Memory the steps on the stack hold, as they estimate it.
  std::size_t UndoBytes() const { return undoBytes_; }
  std::size_t UndoByteLimit() const { return undoByteLimit_; }
  // Takes effect at once: the oldest done steps go until the rest fit.
  void setUndoByteLimit(std::size_t bytes);

  // ---- selection ----
  const std::vector<CEntityElementPtr>& Selection() const { return selection_; }
  const CEntityElementPtr& Current() const { return current_; }
  bool IsSelected(const CEntityElement* element) const;
  // Only `element` (null: nothing) is selected.
  void Select(const CEntityElementPtr& element);
  // Adds `element` or, when it is selected, takes it out.
  void ToggleSelected(const CEntityElementPtr& element);
  void SelectAll();
  void setSelection(std::vector<CEntityElementPtr> elements, CEntityElementPtr current);

  // ---- gestures ----
  // One step of the commands pushed until the matching EndMacro (a paste or
  // a delete of several elements); nested pairs make one step. The memory
  // limit applies to the stack as soon as the outermost one closes.
  void BeginMacro(const std::string& text);
  void EndMacro();
  // A macro closed however the scope is left (a host's handler of a delete
  // may raise).
  class Macro {
  public:
    Macro(EditModel* model, const std::string& text) : model_(model) { model_->BeginMacro(text); }
    ~Macro() { model_->EndMacro(); }
    Macro(const Macro&) = delete;
    Macro& operator=(const Macro&) = delete;

  private:
    EditModel* model_;
  };
  // Inserts at `index` (1-based; 0 or beyond the end appends).
  void InsertElement(const CEntityElementPtr& element, std::int32_t index, const std::string& text);
  // Changes these elements by `change` in one step (one with the step of a
  // recording under way) and has their controls drawn again.
  void ChangeElements(const std::vector<CEntityElementPtr>& elements, const std::string& text,
                      const std::function<void(CEntityElement&)>& change);
  // Removes all of them in one step.
  void RemoveElements(const std::vector<CEntityElementPtr>& elements, const std::string& text);
  // Records moves already shown; steps with the same `mergeKey` (non-zero)
  // pushed one after another become one step.
  void RecordBounds(std::vector<BoundsChange> changes, const std::string& text, int mergeKey);
  void RecordStates(std::vector<StateChange> changes, const std::string& text);
  // Moves and sizes the elements to their `after` bounds (one step, merged
  // as RecordBounds merges) and has their controls placed again. A drag
  // hands each of its steps here, under one key.
  void MoveElements(std::vector<BoundsChange> changes, const std::string& text, int mergeKey);
  // The label already has its new page size.
  void RecordPageSize(std::int32_t oldWidth, std::int32_t oldHeight, const std::string& text);
  // The label was given its new page size behind the model's back: the step
  // goes from the size the model last knew it to have.
  void RecordPageSize(const std::string& text);
  // Changes the page size (nothing when it is the same).
  void SetPageSize(std::int32_t width, std::int32_t height, const std::string& text);
  // The page size while the user drags the page's edge: the label takes it
  // at once; the drag's step is recorded when it ends (RecordPageSize from
  // the size at the press).
  void ResizingPage(std::int32_t width, std::int32_t height);
  // A scale list while the user drags a ruler border (the axis of rows or
  // of columns): the label takes it at once; RecordScales records the drag.
  void StoreScales(bool rows, const CStringsPtr& scales);
  // Brings them to the end of the storage order (the front) or its start.
  void Restack(const std::vector<CEntityElementPtr>& elements, bool toFront,
               const std::string& text);
  // The label already holds its new scale lists (a ruler drag stores each
  // of its moves in it); the elements the drag re-snapped are moved to their
  // `after` bounds here, their controls told as MoveElements tells them.
  // One step with the lists.
  void RecordScales(CStringsPtr oldCols, CStringsPtr oldRows, std::vector<BoundsChange> resnapped);

  // A key for RecordBounds that no earlier gesture used.
  int NewMergeKey() { return ++mergeKeys_; }
  // Nested recording (a style click that opens a dialog) records once.
  int RecordingDepth() const { return recordingDepth_; }
  void EnterRecording() { ++recordingDepth_; }
  void LeaveRecording() { --recordingDepth_; }

  // A view changed these elements (inside a recording): their controls are
  // drawn again.
  void ShowChanged(const std::vector<CEntityElementPtr>& elements) {
    emit ElementsChanged(elements);
  }

  // ---- for the commands ----
  void ApplyBounds(const std::vector<BoundsChange>& changes, bool after);
  void ApplyStates(const std::vector<StateChange>& changes, bool after);
  // An element enters or leaves the label with the key its entry of the
  // collection has (empty for none): a removal hands it back for the
  // insertion that undoes it.
  void InsertAt(const CEntityElementPtr& element, std::int32_t index, const std::string& key = {});
  // 1-based position of `element` in the label; 0 when absent.
  std::int32_t IndexOf(const CEntityElement* element) const;
  std::string RemoveAt(std::int32_t index);
  void ApplyPageSize(std::int32_t width, std::int32_t height);
  // Moving within the storage order: no element leaves the label.
  // The key the entry had (empty for none) comes back to PutAt; a key that
  // another entry has taken meanwhile is not given again.
  std::string TakeAt(std::int32_t index);
  void PutAt(const CEntityElementPtr& element, std::int32_t index, const std::string& key);
  void ShowRestacked(const std::vector<CEntityElementPtr>& elements, bool toFront) {
    emit ElementsRestacked(elements, toFront);
  }
  void ApplyScales(const CStringsPtr& cols, const CStringsPtr& rows);
  // A command's estimate of what it holds went from `before` to `after`.
  void CountUndoBytes(std::size_t before, std::size_t after) {
    undoBytes_ = undoBytes_ - before + after;
  }

signals:
  void ElementsChanged(const std::vector<tfcanvas::CEntityElementPtr>& elements);
  void ElementInserted(const tfcanvas::CEntityElementPtr& element);
  // Before the element leaves the label.
  void ElementRemoving(const tfcanvas::CEntityElementPtr& element);
  void PageSizeChanged();
  // These went to the front (or the back); none given: the storage order
  // changed otherwise, every control is restacked by it.
  void ElementsRestacked(const std::vector<tfcanvas::CEntityElementPtr>& elements, bool toFront);
  void ScalesChanged();
  void SelectionChanged();

private:
  void push(std::shared_ptr<EditCommand> command);
  void trimUndo();
  void notePageSize();

  CEntityLabelPtr label_;
  QUndoStack* stack_ = nullptr;
  std::vector<CEntityElementPtr> selection_;
  CEntityElementPtr current_;
  int mergeKeys_ = 0;
  // The list ElementsChanged last carried, kept for its capacity: each step
  // of a drag of many elements tells them all.
  std::vector<CEntityElementPtr> changedList_;
  int recordingDepth_ = 0;
  std::size_t undoBytes_ = 0;
  std::size_t undoByteLimit_ = kUndoByteLimit;
  bool trimPending_ = false;
  int macroDepth_ = 0;
  // The label's page size as the model last saw it (set, recorded or
  // applied): the before of a change a host made to the label directly.
  std::int32_t pageWidth_ = 0;
  std::int32_t pageHeight_ = 0;
};

}  // namespace tfcanvas
