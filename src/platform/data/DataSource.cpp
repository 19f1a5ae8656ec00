/*
 * Passes dataset events on to the registered links, then to the two optional handlers. SetDataSet
 * and SetEnabled store the new value first and then go through Notify, so listeners already see
 * it. Links are borrowed pointers, each held once, in the order they were added.
 */
#include "platform/data/DataSource.h"

#include <algorithm>

#include "platform/data/DataSet.h"

namespace data {

DataSource::~DataSource() {
  if (data_set_) data_set_->DetachDataSource(this);
  std::vector<DataLink*> links;
  // Emptying links_ first lets a link call RemoveLink from SourceDestroyed without disturbing this
  // loop.
  links.swap(links_);
  for (DataLink* link : links) link->SourceDestroyed(*this);
}

void DataSource::SetDataSet(DataSet* dataSet) {
  if (data_set_ == dataSet) return;
  if (data_set_) data_set_->DetachDataSource(this);
  data_set_ = dataSet;
  if (data_set_) data_set_->AttachDataSource(this);
  Notify(Event::Active, nullptr);
}

void DataSource::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  // Only enabling is heard: with v false, Notify returns at once.
  Notify(Event::Active, nullptr);
}

void DataSource::Edit() {
  if (AutoEdit && data_set_ && data_set_->State() == dsBrowse) data_set_->Edit();
}

void DataSource::AddLink(DataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void DataSource::RemoveLink(DataLink* link) { std::erase(links_, link); }

void DataSource::Notify(Event e, Field* field) {
  if (!enabled_) return;
  auto links = links_;  // a link may remove itself while it is told
  for (DataLink* l : links) {
    switch (e) {
      case Event::Active: l->ActiveChanged(*this); break;
      case Event::State: l->StateChanged(*this); break;
      case Event::Data: l->DataChanged(*this, field); break;
      case Event::Scroll: l->Scrolled(*this); break;
      case Event::UpdateData: l->UpdateData(*this); break;
    }
  }
  switch (e) {
    // Active counts as a change of both state and data, so both handlers run, with nullptr for the
    // whole record.
    case Event::Active:
      if (OnStateChange) OnStateChange(*this);
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case Event::State:
      if (OnStateChange) OnStateChange(*this);
      break;
    case Event::Data:
    case Event::Scroll:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case Event::UpdateData:
      break;
  }
}

}  // namespace data
