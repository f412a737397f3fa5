#include "run/ListeModes.h"

#include <QDir>

namespace korvalen {

bool ListeModes::lire(const QString& dossier) {
    // As the window's list, a folder that does not exist leaves the list as it was.
    if (dossier.isEmpty() || !QDir(dossier).exists()) return false;
    // As the window's list: without QDir::CaseSensitive the pattern takes "FETE.LUM" as well.
    noms_ = QDir(dossier).entryList({QStringLiteral("*.lum")}, QDir::Files | QDir::Hidden, QDir::Name);
    return true;
}

std::optional<QString> ListeModes::nom(int position) const {
    if (position < 0 || position >= noms_.size()) return std::nullopt;
    return noms_[position];
}

int ListeModes::position(const QString& nom) const {
    const int p = static_cast<int>(noms_.indexOf(nom));
    return p >= 0 ? p : static_cast<int>(noms_.indexOf(nom + QStringLiteral(".lum")));
}

}  // namespace korvalen
