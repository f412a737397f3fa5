#pragma once
// The system's reason for a failed file or device operation, in the operator's language.

#include <string>

#include "engine/Texte.h"

namespace korvalen {

/// A wording of our own for the errno values an operator meets with files, folders, the port, the
/// network, olad and the sound server; for any other value, its symbol ("EPROTO") and number in a
/// wording of our own. Never the C library's text, which speaks its locale's language.
Texte raisonSysteme(int erreur);

/// Why `dossier` cannot be listed, or an empty text when it can.
Texte raisonDossier(const std::string& dossier);

}  // namespace korvalen
