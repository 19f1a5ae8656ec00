// What the medium transit guides of Halvestro, Lumbrava, Dramen and Dramen
// Para share: the observation memo taken with the first row's certificate
// observation, and their data-block items. UI thread only.
#pragma once

#include <string>

#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

//! Memo1's text, when the first row's OBSERVACAO_CERTIFICADO is not blank,
//! becomes the trimmed join of the memo's trimmed text, a blank and that
//! observation; otherwise it stays.
void MemoComObservacao(Impressao& imp);
//! The guide's observation lines: one per shown line of Memo1, " " + the
//! line widened to largura by Justifica.
void LinhasJustificadas(Impressao& imp, int colunaObs, int colunaTexto, int fonte, int largura);

}  // namespace certificado::medio
