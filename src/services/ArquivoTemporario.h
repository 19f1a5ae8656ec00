// ArquivoTemporario: files that the system writes from database content or
// from a document link, always inside the user's private temporary folder
// (core::Env::TempFolder) under a cleaned base name, so a stored name or a
// link can never place a file anywhere else. Each file is written whole
// through a temporary file renamed into place. UI thread only (the document
// opener asks the Interaction).
#pragma once

#include <optional>
#include <string>
#include <string_view>

//! The base name of nome made safe for the temporary folder: what precedes
//! the last "/" or "\" is dropped, then control characters and ".." are
//! removed and leading dots stripped; the extension stays. A name left empty
//! becomes "arquivo".
std::string NomeArquivoSeguro(const std::string& nome);

//! Writes conteudo as the file NomeArquivoSeguro(nome) of the temporary
//! folder, replacing one of that name; returns its full path. A failure
//! throws core::Exception and leaves no partial file.
std::string GravaArquivoTemporario(const std::string& nome, std::string_view conteudo);

//! Copies origem (a local file, or an http or https address fetched through
//! net::CurrentHttpClient with the certificate verified) into the temporary
//! folder under NomeArquivoSeguro(nome); returns the copy's full path.
//! Nothing comes back (and nothing is written) when origem is another kind
//! of address, does not exist, is not a regular file, answers with a status
//! other than 2xx or cannot be reached.
std::optional<std::string> CopiaParaTemporario(const std::string& origem, const std::string& nome);

//! The document link: copies origem as CopiaParaTemporario does and opens
//! the copy through the Interaction; when it cannot be copied, shows "O
//! arquivo não foi encontrado!" (error) and opens nothing. Returns whether
//! it asked the Interaction to open the copy.
bool AbreCopiaDoDocumento(const std::string& origem, const std::string& nome);
