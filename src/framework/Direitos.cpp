/*
 * Asks the session package for three denial flags in one query and turns them into booleans.
 */
#include "framework/Direitos.h"

#include <memory>

#include "platform/data/Query.h"

namespace direitos {

TDireitos LeDireitos() {
  auto q = std::make_unique<data::Query>("Data_Base");
  // NVL turns an unset flag into 0, so only an explicit 1 denies a right.
  q->SQL().Add(
      "SELECT NVL(kavro.pkg_kavro.get_NO_INSERT,0) NO_INSERT, NVL(kavro.pkg_kavro.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(kavro.pkg_kavro.get_NO_DELETE,0) NO_DELETE from DUAL");
  q->Open();
  TDireitos d;
  d.NO_Insert = q->FieldByName("NO_INSERT").AsInteger() == 1;
  d.NO_Update = q->FieldByName("NO_UPDATE").AsInteger() == 1;
  d.NO_Delete = q->FieldByName("NO_DELETE").AsInteger() == 1;
  return d;
}

}  // namespace direitos
