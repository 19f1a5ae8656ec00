// Direitos: the user's rights on the register being opened, as the session
// package reports them. Read by the browse and edit forms of both
// generations at every show or record operation. UI thread only.
#pragma once

namespace direitos {

//! The three rights: true means denied.
struct TDireitos {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

//! Reads the three rights of the session (kavro.pkg_kavro.get_NO_INSERT,
//! get_NO_UPDATE, get_NO_DELETE) in a query of its own on "Data_Base"; a value
//! of 1 denies. The query is freed in every case; its errors propagate.
TDireitos LeDireitos();

}  // namespace direitos
