// TeclaEnter: what Enter does in the forms of the framework. In a data grid
// it moves the selected column on; elsewhere the bases pass the focus on to
// the next control, as a Tab would. UI thread only.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tecla {

//! Enter on ativo when it is a data grid: selects the grid's next column,
//! from the last back to the first (a grid without columns stays as it is),
//! and returns true; the key then goes on to the grid. Returns false for any
//! other control and for none.
bool ProximaColuna(ui::Control* ativo);

//! The Enter of a base's key preview: a data grid moves to its next column
//! and a memo keeps the key (both receive it); on any other control the key
//! is spent and the focus moves to the next control in tab order. Other keys
//! pass untouched.
void EnterAvanca(ui::Form& form, char32_t& key);

}  // namespace tecla
