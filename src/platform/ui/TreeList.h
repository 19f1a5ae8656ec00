// TreeList: a tree view with columns. Each node's text holds its cells
// separated by the control's separator (";" by default); the header's columns
// carry captions, widths and alignments. Nodes have image indexes into the
// control's image list (Images, not owned by the tree) and an
// owned data value (freed with the node), can be added, deleted with their
// children and moved to be the last child of another node, and are walked in
// tree order. The selected node raises OnChange; drag and drop uses a hit test
// over the rows as they would be laid out (RowHeight pixels per shown row,
// Indent pixels per level, then the image and the label). UI thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageList.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

class TreeList;

class TreeNode {
 public:
  TreeNode(TreeList& owner, TreeNode* parent) : owner_(owner), parent_(parent) {}
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;

  TreeList& Owner() const { return owner_; }
  TreeNode* Parent() const { return parent_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  //! Cell col (0-based) of the text, "" beyond the last.
  std::string Cell(int col) const;
  void SetCell(int col, const std::string& value);

  int ImageIndex = -1;
  int SelectedIndex = -1;
  int StateIndex = -1;

  //! The node's own value (a record); replaced or freed with the node.
  void SetData(std::any data) { data_ = std::move(data); }
  bool HasData() const { return data_.has_value(); }
  //! The value as T, nullptr when it holds none or another type.
  template <class T>
  T* Data() { return std::any_cast<T>(&data_); }

  int Count() const { return static_cast<int>(children_.size()); }
  bool HasChildren() const { return !children_.empty(); }
  //! Child i; out of range raises core::Exception.
  TreeNode* Item(int i) const;
  //! Position among its siblings.
  int Index() const;
  //! 0 for a top-level node.
  int Level() const;
  //! The children in order.
  const std::vector<std::unique_ptr<TreeNode>>& Children() const { return children_; }
  TreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  TreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  TreeNode* GetNextSibling() const;
  TreeNode* GetPrevSibling() const;
  //! The next node in tree order (depth first), nullptr after the last.
  TreeNode* GetNext() const;
  //! The next node in tree order among the shown ones (skips collapsed subtrees).
  TreeNode* GetNextVisible() const;
  bool HasAsParent(const TreeNode* n) const;

  bool Expanded() const { return expanded_; }
  void Expand(bool recurse = false);
  void Collapse(bool recurse = false);
  //! Whether every parent is expanded.
  bool IsVisible() const;
  bool Selected() const;

  //! Moves the node (with its children) to be the last child of target.
  //! Raises core::Exception when target is the node or lies below it.
  void MoveToLastChildOf(TreeNode* target);
  //! Deletes the node and its children (the tree's Delete).
  void Delete();

 private:
  friend class TreeList;
  TreeList& owner_;
  TreeNode* parent_;
  std::string text_;
  std::any data_;
  bool expanded_ = true;
  std::vector<std::unique_ptr<TreeNode>> children_;
  //! Where the node was last found among its siblings: a walk in tree order
  //! asks for each node's position, and the hint makes that constant time
  //! while the sibling list does not change.
  mutable size_t index_hint_ = 0;
};

struct TreeListColumn {
  std::string Caption;
  int Width = 100;
  ui::Alignment Alignment = ui::Alignment::LeftJustify;
  ui::Alignment HeaderAlignment = ui::Alignment::LeftJustify;
  bool Visible = true;
};

enum HitTest : unsigned {
  htNowhere = 0x1, htOnItem = 0x2, htOnIcon = 0x4, htOnIndent = 0x8, htOnLabel = 0x10, htOnRight = 0x20,
  htAbove = 0x40, htBelow = 0x80
};

using TreeNodeEvent = std::function<void(Component* sender, TreeNode* node)>;

class TreeList : public Control {
 public:
  explicit TreeList(Component* owner = nullptr);
  ~TreeList() override;
  UI_CLASS_NAME("TTreeList")

  char Separator = ';';
  std::vector<TreeListColumn> Columns;
  int RowHeight = 18;
  int Indent = 19;
  int ImageWidth = 16;
  int CharWidth = 7;
  //! The pictures the nodes' ImageIndex and SelectedIndex name; nullptr for none.
  ImageList* Images = nullptr;

  //! Adds a top-level node after the last one (parent nullptr) or the last child of parent.
  TreeNode* AddChild(TreeNode* parent, const std::string& text);
  //! Adds a node as the last sibling of sibling (nullptr: top level).
  TreeNode* Add(TreeNode* sibling, const std::string& text);
  //! Adds a node as the first child of parent (nullptr: first top-level node).
  TreeNode* AddChildFirst(TreeNode* parent, const std::string& text);
  //! Deletes node and its children; the selection moves to nothing when it was inside.
  void Delete(TreeNode* node);
  void Clear();
  //! Every node.
  int Count() const;
  int TopCount() const { return static_cast<int>(roots_.size()); }
  TreeNode* TopItem(int i) const;
  TreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  //! All nodes in tree order.
  std::vector<TreeNode*> Nodes() const;
  //! The nodes shown (parents expanded), in display order.
  std::vector<TreeNode*> ShownNodes() const;
  void FullExpand();
  void FullCollapse();
  void BeginUpdate() { ++update_count_; }
  void EndUpdate() { if (update_count_ > 0) --update_count_; }
  bool Updating() const { return update_count_ > 0; }

  TreeNode* Selected() const { return selected_; }
  //! Selects node (nullptr: none) and raises OnChange when it changed.
  void SetSelected(TreeNode* node);

  //! The node at the point, or nullptr; the hit-test flags of the point.
  TreeNode* GetNodeAt(int x, int y) const;
  unsigned GetHitTestInfoAt(int x, int y) const;
  //! A point on the label of node (for drag and drop in tests); node must be shown.
  void LabelPoint(const TreeNode* node, int& x, int& y) const;

  TreeNodeEvent OnChange;
  TreeNodeEvent OnDeletion;

  bool DefaultKeyDown(Word key, ShiftState shift) override;

 private:
  friend class TreeNode;
  void Removing(TreeNode* node);
  std::unique_ptr<TreeNode> Detach(TreeNode* node);
  std::vector<std::unique_ptr<TreeNode>> roots_;
  TreeNode* selected_ = nullptr;
  int update_count_ = 0;
};

}  // namespace ui
