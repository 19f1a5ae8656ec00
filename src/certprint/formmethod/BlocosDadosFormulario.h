// BlocosDadosFormulario: the five data blocks of the certificate form that
// the form-method template prints at its page breaks and at its end instead
// of writing its own: the two guide blocks, the certificate block and the
// two short guide blocks. Each takes the form itself, reads its members and
// public fields, and prints on its RDprint1 (open report), every column
// counted from colunaInicial, which the block leaves as it found it (also
// when the S.I.F. list raises). Under the billing method "METODO_C" the
// guide blocks and the certificate block first take the running values as
// the form's totals. UI thread only.
#pragma once

class TF_CertificadoInspecao;

namespace certificado {

//! The guide block, lines 23 to 34.
void ImprimeDadosGuia(TF_CertificadoInspecao& form);
//! The second guide block: the guide block two or three lines lower from its transfer lines on.
void ImprimeDadosGuia2(TF_CertificadoInspecao& form);
//! The certificate block, lines 22 to 34; the company's data only when
//! IMPRIME_DADOS_CERTIFICADO is 1 (read at the first item it decides).
void ImprimeCertificadoBloco(TF_CertificadoInspecao& form);
//! The short guide block, lines 22 to 36, with the fixed brand.
void ImprimeDadosGuiaCurto(TF_CertificadoInspecao& form);
//! The second short guide block, lines 27 to 40, the brand from the row or the transfer tab.
void ImprimeDadosGuiaCurto2(TF_CertificadoInspecao& form);

}  // namespace certificado
