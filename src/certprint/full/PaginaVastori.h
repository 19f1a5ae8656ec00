// The Vastori sanitary certificate's edible page, which the Nerbasco branch
// prints for all its documents in both geometries. UI thread only.
#pragma once

#include "certprint/full/ModeloCompleto.h"

namespace certificado::completo {

//! 18 product lines from line 16 (Description 8, Weight 80, Quantity 103,
//! Volume kind 122) and the data block on lines 35 to 50.
const Geometria& PaginaCertificadoVastoriComestivel();

}  // namespace certificado::completo
