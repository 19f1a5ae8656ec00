/*
 * Holds a tree of text nodes and answers questions about it as a row layout: which rows are shown,
 * what lies at a point, where a key moves the selection. Ownership runs downwards through
 * unique_ptr lists, from the control's roots_ to each node's children_, while parent_ is a plain
 * pointer back up. Adding, detaching and moving must therefore keep a node's parent_ and the list
 * holding it in step. The shown rows are computed afresh for each hit test or key, so no layout
 * has to be refreshed after a change.
 */
#include "platform/ui/TreeList.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace ui {

// --- TreeNode --------------------------------------------------------------------

std::string TreeNode::Cell(int col) const {
  if (col < 0) return {};
  size_t start = 0;
  // Each pass skips one cell. For "Bolt;2;kg" and column 1, start becomes 5, the next separator is
  // at 6, and the result is "2".
  for (int i = 0; i < col; ++i) {
    size_t p = text_.find(owner_.Separator, start);
    if (p == std::string::npos) return {};
    start = p + 1;
  }
  size_t end = text_.find(owner_.Separator, start);
  return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void TreeNode::SetCell(int col, const std::string& value) {
  if (col < 0) return;
  std::vector<std::string> cells;
  size_t start = 0;
  // Splitting yields at least one cell, even for an empty text, and keeps empty cells so that the
  // later join restores every position.
  while (true) {
    size_t p = text_.find(owner_.Separator, start);
    cells.push_back(text_.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  // Missing cells are filled with empty ones: setting column 3 of "a;b" to "x" gives "a;b;;x". The
  // value must not contain the separator, or it reads back as several cells.
  if (static_cast<size_t>(col) >= cells.size()) cells.resize(static_cast<size_t>(col) + 1);
  cells[static_cast<size_t>(col)] = value;
  std::string t;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) t += owner_.Separator;
    t += cells[i];
  }
  text_ = t;
}

TreeNode* TreeNode::Item(int i) const {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return children_[static_cast<size_t>(i)].get();
}

int TreeNode::Index() const {
  const auto& list = parent_ != nullptr ? parent_->children_ : owner_.roots_;
  // Inserting, moving or deleting siblings does not update the hint, so it is checked against the
  // list first; a stale one costs a scan and is then corrected.
  if (index_hint_ < list.size() && list[index_hint_].get() == this) return static_cast<int>(index_hint_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) {
      index_hint_ = i;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TreeNode::Level() const {
  int l = 0;
  for (TreeNode* p = parent_; p != nullptr; p = p->parent_) ++l;
  return l;
}

TreeNode* TreeNode::GetNextSibling() const {
  const auto& list = parent_ != nullptr ? parent_->children_ : owner_.roots_;
  int i = Index();
  return i >= 0 && static_cast<size_t>(i + 1) < list.size() ? list[static_cast<size_t>(i + 1)].get() : nullptr;
}

TreeNode* TreeNode::GetPrevSibling() const {
  const auto& list = parent_ != nullptr ? parent_->children_ : owner_.roots_;
  int i = Index();
  return i > 0 ? list[static_cast<size_t>(i - 1)].get() : nullptr;
}

TreeNode* TreeNode::GetNext() const {
  if (!children_.empty()) return children_.front().get();
  // Without children, the next node is the next sibling of the nearest ancestor-or-self that has
  // one. If A holds A1 and B follows A, the node after A1 is B.
  for (const TreeNode* n = this; n != nullptr; n = n->parent_)
    if (TreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

TreeNode* TreeNode::GetNextVisible() const {
  // A collapsed node is treated like a leaf, so the walk goes on with its sibling.
  if (expanded_ && !children_.empty()) return children_.front().get();
  for (const TreeNode* n = this; n != nullptr; n = n->parent_)
    if (TreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

bool TreeNode::HasAsParent(const TreeNode* n) const {
  for (TreeNode* p = parent_; p != nullptr; p = p->parent_)
    if (p == n) return true;
  return false;
}

void TreeNode::Expand(bool recurse) {
  expanded_ = true;
  if (recurse)
    for (auto& c : children_) c->Expand(true);
}

void TreeNode::Collapse(bool recurse) {
  expanded_ = false;
  if (recurse)
    for (auto& c : children_) c->Collapse(true);
}

bool TreeNode::IsVisible() const {
  // The node's own expanded_ does not count, so a collapsed node is itself visible, and a
  // top-level node always is.
  for (TreeNode* p = parent_; p != nullptr; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

bool TreeNode::Selected() const { return owner_.Selected() == this; }

void TreeNode::MoveToLastChildOf(TreeNode* target) {
  // Tested before anything is detached, so a refused move leaves the tree unchanged. Without it
  // the subtree would end up owning itself.
  if (target == this || (target != nullptr && target->HasAsParent(this)))
    throw core::Exception("Cannot move a node below itself");
  std::unique_ptr<TreeNode> me = owner_.Detach(this);
  // Detach finds the sibling list through parent_, so the new parent may only be set after it.
  parent_ = target;
  (target != nullptr ? target->children_ : owner_.roots_).push_back(std::move(me));
}

void TreeNode::Delete() { owner_.Delete(this); }

// --- TreeList ----------------------------------------------------------------------

TreeList::TreeList(Component* owner) : Control(owner) { SetColor(clWindow); }

TreeList::~TreeList() {
  // The nodes are freed directly, not through Removing, so no OnDeletion is raised from here.
  selected_ = nullptr;
  roots_.clear();
}

TreeNode* TreeList::AddChild(TreeNode* parent, const std::string& text) {
  auto node = std::make_unique<TreeNode>(*this, parent);
  node->text_ = text;
  TreeNode* raw = node.get();
  (parent != nullptr ? parent->children_ : roots_).push_back(std::move(node));
  return raw;
}

TreeNode* TreeList::Add(TreeNode* sibling, const std::string& text) {
  // The sibling only supplies the parent: the new node goes to the end of the list, not next to
  // it.
  return AddChild(sibling != nullptr ? sibling->parent_ : nullptr, text);
}

TreeNode* TreeList::AddChildFirst(TreeNode* parent, const std::string& text) {
  auto node = std::make_unique<TreeNode>(*this, parent);
  node->text_ = text;
  TreeNode* raw = node.get();
  auto& list = parent != nullptr ? parent->children_ : roots_;
  list.insert(list.begin(), std::move(node));
  return raw;
}

std::unique_ptr<TreeNode> TreeList::Detach(TreeNode* node) {
  auto& list = node->parent_ != nullptr ? node->parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [node](const auto& p) { return p.get() == node; });
  if (it == list.end()) throw core::Exception("The node is not in this tree");
  std::unique_ptr<TreeNode> out = std::move(*it);
  list.erase(it);
  return out;
}

void TreeList::Removing(TreeNode* node) {
  // Children are reported before their parent, and nothing is freed until the whole walk is over,
  // so a handler can still read the node's data.
  for (auto& c : node->children_) Removing(c.get());
  if (OnDeletion && !Destroying()) OnDeletion(this, node);
}

void TreeList::Delete(TreeNode* node) {
  if (node == nullptr) return;
  // Worked out while the nodes exist, because HasAsParent walks up through them.
  bool hadSelection = selected_ != nullptr && (selected_ == node || selected_->HasAsParent(node));
  Removing(node);
  std::unique_ptr<TreeNode> gone = Detach(node);
  gone.reset();
  // OnChange comes after the removal, so its handler sees the tree without the deleted nodes.
  if (hadSelection) SetSelected(nullptr);
}

void TreeList::Clear() {
  for (auto& r : roots_) Removing(r.get());
  roots_.clear();
  if (selected_ != nullptr) SetSelected(nullptr);
}

int TreeList::Count() const { return static_cast<int>(Nodes().size()); }

TreeNode* TreeList::TopItem(int i) const {
  if (i < 0 || i >= TopCount()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return roots_[static_cast<size_t>(i)].get();
}

namespace {

// Tree order by the children lists themselves: GetNext looks a node up among
// its siblings, which a walk over many siblings would repeat for each one.
void Collect(const std::vector<std::unique_ptr<TreeNode>>& list, bool shownOnly, std::vector<TreeNode*>& out) {
  for (const auto& n : list) {
    out.push_back(n.get());
    if (n->HasChildren() && (!shownOnly || n->Expanded())) Collect(n->Children(), shownOnly, out);
  }
}

}  // namespace

std::vector<TreeNode*> TreeList::Nodes() const {
  std::vector<TreeNode*> out;
  Collect(roots_, false, out);
  return out;
}

std::vector<TreeNode*> TreeList::ShownNodes() const {
  std::vector<TreeNode*> out;
  Collect(roots_, true, out);
  return out;
}

void TreeList::FullExpand() {
  for (auto& r : roots_) r->Expand(true);
}

void TreeList::FullCollapse() {
  for (auto& r : roots_) r->Collapse(true);
}

void TreeList::SetSelected(TreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  if (OnChange && !Destroying()) OnChange(this, node);
}

TreeNode* TreeList::GetNodeAt(int x, int y) const {
  unsigned info = GetHitTestInfoAt(x, y);
  // These flags cover a negative x or y and points past the last row. Whatever passes has a row
  // inside ShownNodes, so the index below is in range; a point right of the label still gives its
  // node.
  if (info & (htNowhere | htAbove | htBelow)) return nullptr;
  return ShownNodes()[static_cast<size_t>(y / RowHeight)];
}

unsigned TreeList::GetHitTestInfoAt(int x, int y) const {
  if (y < 0) return htAbove;
  std::vector<TreeNode*> shown = ShownNodes();
  size_t row = static_cast<size_t>(y / RowHeight);
  if (row >= shown.size()) return htNowhere;
  const TreeNode* n = shown[row];
  // With the default sizes, a level 1 node has its indent end at 38 and its icon at 54. A
  // five-character label then ends at 54 + 35 + 4 = 93, so x = 60 is on the label.
  int indent = (n->Level() + 1) * Indent;
  int iconEnd = indent + (n->ImageIndex >= 0 ? ImageWidth : 0);
  int labelEnd = iconEnd + CharWidth * core::Length(n->Cell(0)) + 4;
  if (x < 0) return htNowhere;
  if (x < indent) return htOnIndent;
  if (x < iconEnd) return htOnIcon | htOnItem;
  if (x < labelEnd) return htOnLabel | htOnItem;
  return htOnRight;
}

void TreeList::LabelPoint(const TreeNode* node, int& x, int& y) const {
  std::vector<TreeNode*> shown = ShownNodes();
  auto it = std::find(shown.begin(), shown.end(), node);
  if (it == shown.end()) throw core::Exception("The node is not shown");
  int row = static_cast<int>(it - shown.begin());
  y = row * RowHeight + RowHeight / 2;
  // Two pixels past the icon always hits the label, since GetHitTestInfoAt makes it at least 4
  // pixels wide even for an empty cell.
  x = (node->Level() + 1) * Indent + (node->ImageIndex >= 0 ? ImageWidth : 0) + 2;
}

bool TreeList::DefaultKeyDown(Word key, ShiftState) {
  std::vector<TreeNode*> shown = ShownNodes();
  if (shown.empty()) return false;
  auto it = std::find(shown.begin(), shown.end(), selected_);
  // The index is -1 when nothing is selected or the selected node lies in a collapsed branch. Down
  // then gives min(0, n - 1) and Up gives max(-2, 0), so both select the first row.
  int i = it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
  int n = static_cast<int>(shown.size());
  // A handled key returns true even if the selection was already at the end and stays there.
  switch (key) {
    case VK_DOWN: SetSelected(shown[static_cast<size_t>(std::min(i + 1, n - 1))]); return true;
    case VK_UP: SetSelected(shown[static_cast<size_t>(std::max(i - 1, 0))]); return true;
    case VK_HOME: SetSelected(shown.front()); return true;
    case VK_END: SetSelected(shown.back()); return true;
    default: return false;
  }
}

}  // namespace ui
