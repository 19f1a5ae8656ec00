// oradb-image: builds a fresh database of the system's schema from the schema
// folder and writes its image, which a new database then opens as a copy
// (oradb::ServerOptions::image) instead of running the schema files again.
//
//   oradb-image FILE [--schema DIR]
//
// Writes FILE and its side file FILE-integracao. The test programs and the
// benchmarks open each fresh database from the image the build writes.

#include <iostream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/StandardStreams.h"
#include "platform/oradb/Session.h"
#include "schema/Esquema.h"

namespace {

// The standard streams found closed are opened on /dev/null before anything
// of the process runs (the loader calls the pre-initialisers first), so
// nothing opened later takes their numbers.
[[gnu::section(".preinit_array"), gnu::used]] void (*const kStandardStreamsFirst)(int, char**, char**) =
    [](int, char**, char**) { core::OpenClosedStandardStreams(); };

}  // namespace

int main(int argc, char** argv) {
  oradb::ServerOptions options;
  options.schemaFolder = PROJECT_SOURCE_DIR "/db";
  std::string image;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--schema" && i + 1 < argc) options.schemaFolder = argv[++i];
    else if (image.empty() && !a.empty() && a[0] != '-') image = a;
    else image.clear(), i = argc;
  }
  if (image.empty()) {
    std::cerr << "usage: oradb-image FILE [--schema DIR]\n";
    return 2;
  }
  try {
    schema::AbreServidor(options)->SaveImage(image);
  } catch (const core::Exception& e) {
    std::cerr << "ERROR: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
