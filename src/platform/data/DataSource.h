// DataSource: links one dataset to the data-aware controls that show it.
//
// Controls (the ui layer) implement DataLink and register it with the data
// source; the dataset then tells every link of every data source linked to it
// when it opens or closes, changes state, moves to another record or when a
// field or the record changes, and asks the links to write pending edits into
// their fields before a post (UpdateData). While the dataset's controls are
// disabled (DisableControls) nothing is sent; EnableControls sends one
// DataSetChanged. Not thread-safe.
#pragma once

#include <functional>
#include <vector>

namespace data {

class DataSet;
class DataSource;
class Field;

//! The listener a data-aware control implements. Every callback has an empty default.
class DataLink {
 public:
  virtual ~DataLink() = default;
  //! The dataset opened or closed, or the data source got another dataset.
  virtual void ActiveChanged(DataSource&) {}
  //! The dataset's state changed (browse, edit, insert...).
  virtual void StateChanged(DataSource&) {}
  //! field changed on the current record; nullptr: the whole record changed
  //! (a cancel, a post, a new record, the dataset's rows).
  virtual void DataChanged(DataSource&, Field* field) { (void)field; }
  //! The current record moved.
  virtual void Scrolled(DataSource&) {}
  //! Write pending input into the field now (runs before a post).
  virtual void UpdateData(DataSource&) {}
  //! The data source is being destroyed: forget it (do not call it back).
  virtual void SourceDestroyed(DataSource&) {}
};

class DataSource {
 public:
  DataSource() = default;
  explicit DataSource(DataSet* dataSet) { SetDataSet(dataSet); }
  //! Tells every link that the source is going (SourceDestroyed), so no
  //! control keeps a pointer to it.
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  DataSet* GetDataSet() const { return data_set_; }
  //! Links to dataSet (nullptr unlinks); the links hear ActiveChanged.
  void SetDataSet(DataSet* dataSet);
  //! A disabled data source sends nothing to its links.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  //! When true, Edit() puts a browsing dataset into edit state.
  bool AutoEdit = true;

  //! What a control calls before it writes a field: puts the dataset into
  //! edit state when it is browsing and AutoEdit is on. Errors of the
  //! dataset's Edit propagate.
  void Edit();

  void AddLink(DataLink* link);
  void RemoveLink(DataLink* link);

  //! The system's own handlers: the state changed; data changed (field or nullptr).
  std::function<void(DataSource&)> OnStateChange;
  std::function<void(DataSource&, Field*)> OnDataChange;

 private:
  friend class DataSet;
  enum class Event { Active, State, Data, Scroll, UpdateData };
  void Notify(Event e, Field* field);
  DataSet* data_set_ = nullptr;
  bool enabled_ = true;
  std::vector<DataLink*> links_;
};

}  // namespace data
